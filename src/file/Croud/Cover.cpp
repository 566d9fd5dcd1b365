// Scrambling at rest: music and voice files lie scrambled in the media folder except the one asked
// for last. Only a prefix is touched, and the same toggle scrambles and unscrambles.

#include <algorithm>
#include <fstream>

#include "file/Croud.h"
#include "file/Croud/Messages.h"
#include "stage/sys/Files.h"

namespace {

enum class Form { None, Plain, Scrambled };

struct Marker {
    Form form = Form::None;
    uint8_t other = 0;  // the first byte of the other form of the same kind
};

// MP3: FF FB plain, FB FB scrambled. ZIP: "PK" plain, "KK" scrambled.
Marker markerOf(uint8_t first, uint8_t second) {
    if (first == 0xFF && second == 0xFB) return {Form::Plain, 0xFB};
    if (first == 0xFB && second == 0xFB) return {Form::Scrambled, 0xFF};
    if (first == 0x50 && second == 0x4B) return {Form::Plain, 0x4B};
    if (first == 0x4B && second == 0x4B) return {Form::Scrambled, 0x50};
    return {};
}

void toggle(std::vector<char>& prefix, uint8_t otherFirst) {
    uint8_t key = Croud::kCoverStart;
    for (std::size_t at = Croud::kCoverStride; at < prefix.size(); at += Croud::kCoverStride) {
        prefix[at] = static_cast<char>(static_cast<uint8_t>(prefix[at]) ^ key);
        key = static_cast<uint8_t>(key + Croud::kCoverStep);
    }
    prefix[0] = static_cast<char>(otherFirst);
}

}  // namespace

bool Croud::setFileCover(const std::string& path) {
    if (!path.empty() && !stage::files::exists(path)) return false;
    for (const Entry& entry : m_pEntries) {
        if (!entry.name.ends_with("kqm")) continue;
        const std::string file = mediaFile(entry.name);
        if (!stage::files::exists(file)) continue;
        if (!cover(file, file == path)) {
            trace("media: could not open " + file + " for update");
            errorMsg(0, std::string(croudmsg::kInitFailure), true, false, false);
            return false;
        }
    }
    return true;
}

bool Croud::cover(const std::string& file, bool wantPlain) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!stream) return false;
    char head[2] = {};
    if (!stream.read(head, 2)) return true;
    const Marker marker = markerOf(static_cast<uint8_t>(head[0]), static_cast<uint8_t>(head[1]));
    if (marker.form == Form::None || (marker.form == Form::Plain) == wantPlain) return true;

    stream.seekg(0, std::ios::end);
    const auto length = static_cast<uint64_t>(std::max<std::streamoff>(stream.tellg(), 0));
    std::vector<char> prefix(static_cast<std::size_t>(std::min(length, kCoverPrefix)));
    stream.seekg(0);
    if (!stream.read(prefix.data(), static_cast<std::streamsize>(prefix.size()))) return false;
    toggle(prefix, marker.other);
    stream.seekp(0);
    stream.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    stream.flush();
    return static_cast<bool>(stream);
}
