/*
 * Turns a scenario script, two folders of MP3 files and an image library into a served folder with
 * its resource lists. layOut collects scene clips and file names first, then replaces the old
 * folder, writes the media, and builds the XML last from the sizes on disk. The order in which it
 * gathers names, music, scene archives, extra archive and library, becomes the order of the list.
 * The helpers hand errors back as text, where an empty string means success, or as an empty
 * optional.
 */
#include "demo-serve-layout/ServeLayout.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "file/Croud.h"

namespace servelayout {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

constexpr const char* kExtraArchive = "40.kqm";
constexpr const char* kLibrary = "sheep.kqi";
constexpr int kListVersion = 1;
// 1 January 1980, the earliest time a ZIP entry can hold; fixed so the same voices give the same archive.
constexpr time_t kFixedTime = 315532800;
// An archive without members is its end record alone; libzip writes no file for one.
constexpr std::array<char, 22> kEmptyZip = {'P', 'K', 5, 6};

// Lets every early return in writeArchive drop the open archive without writing its pending
// members.
struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::optional<Bytes> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return data;
}

bool writeFile(const fs::path& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    // Flushing here makes errors of buffered writes show in the result; a file that did not open
    // also ends up false.
    return static_cast<bool>(out.flush());
}

// An MP3 begins with an ID3 tag or a frame sync (eleven set bits). Only FF FB is scrambled at rest;
// the player plays the others plain, so they are served as they are.
bool looksLikeMp3(const Bytes& data) {
    if (data.size() >= 3 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') return true;
    // The casts matter where char is signed, since 0xFF would otherwise compare as -1. The mask
    // keeps the top three bits of the second byte: FB gives E0 and passes, while D8, as in a JPEG,
    // gives C0 and fails.
    return data.size() >= 2 && static_cast<uint8_t>(data[0]) == 0xFF && (static_cast<uint8_t>(data[1]) & 0xE0) == 0xE0;
}

// Returns an error text, or an empty string once `data` holds the file; on failure `data` is left
// as it was.
std::string readMp3(const fs::path& path, Bytes& data) {
    auto read = readFile(path);
    if (!read) return "cannot read " + path.string();
    if (!looksLikeMp3(*read)) return path.string() + " does not begin with an ID3 tag or an MP3 frame sync";
    data = std::move(*read);
    return {};
}

// Lists regular files directly in the folder; the ending is matched by case, so "a.MP3" is passed
// over. `error` is written only on failure, so callers must pass it in empty and test it
// afterwards, as an empty list alone is no error.
std::vector<std::string> filesEndingIn(const fs::path& folder, std::string_view ending, std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        error = "cannot read folder " + folder.string() + ": " + ec.message();
        return names;
    }
    for (const fs::directory_entry& file : it) {
        const std::string name = file.path().filename().string();
        if (file.is_regular_file(ec) && name.ends_with(ending)) names.push_back(name);
    }
    // Directory order is unspecified, so sorting is what keeps the list and the archive members in
    // the same order from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string writeArchive(const fs::path& out, const fs::path& voices, const std::vector<std::string>& members) {
    // A scene without clips still gets a file, so each scene number has its archive. The bytes the
    // constant leaves unset are zero, which makes the record's counts and sizes zero.
    if (members.empty())
        return writeFile(out, kEmptyZip.data(), kEmptyZip.size()) ? "" : "cannot write " + out.string();
    // libzip only borrows these buffers and reads them in zip_close, so they must outlive the
    // archive. Declaring them before it ensures that, and the vector must not be resized once
    // sources point into it.
    std::vector<Bytes> data(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        if (std::string error = readMp3(voices / members[i], data[i]); !error.empty()) return error;
    int code = 0;
    std::unique_ptr<zip_t, ArchiveDiscarder> archive(zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) return "cannot create " + out.string();
    for (std::size_t i = 0; i < members.size(); ++i) {
        zip_source_t* source = zip_source_buffer(archive.get(), data[i].data(), data[i].size(), 0);
        if (!source) return "cannot add " + members[i];
        const zip_int64_t index = zip_file_add(archive.get(), members[i].c_str(), source, ZIP_FL_ENC_RAW);
        // A successful add hands the source to the archive; only after a failed one is it still
        // ours to free.
        if (index < 0) {
            zip_source_free(source);
            return "cannot add " + members[i] + ": " + zip_strerror(archive.get());
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive.get(), at, ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(archive.get(), at, kFixedTime, 0) != 0)
            return "cannot store " + members[i] + ": " + zip_strerror(archive.get());
    }
    // A failed close leaves the handle open, so the discarder still has to run on this return.
    if (zip_close(archive.get()) != 0) return "cannot write " + out.string() + ": " + zip_strerror(archive.get());
    archive.release();  // closed, so nothing is left to discard
    return {};
}

Outcome failed(std::string why) { return {std::move(why), {}}; }

bool isSpeakerChar(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Strips the "@", cuts at the first ";" and splits at the first "=": "@anna=12;x" gives
// "anna_12.mp3". "@anna=012" and "@anna=0" are refused for the leading zero, and a second "="
// stays in the id, where the digit test refuses it.
std::optional<std::string> voiceClipOf(std::string_view comment) {
    if (!comment.starts_with('@')) return std::nullopt;
    comment.remove_prefix(1);
    // Without a ";" find returns npos, and substr then keeps the whole text.
    comment = comment.substr(0, comment.find(';'));
    const auto equals = comment.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view speaker = comment.substr(0, equals);
    const std::string_view id = comment.substr(equals + 1);
    if (speaker.empty() || !std::all_of(speaker.begin(), speaker.end(), isSpeakerChar)) return std::nullopt;
    if (id.empty() || id.front() == '0' || !std::all_of(id.begin(), id.end(), isDigit)) return std::nullopt;
    return std::string(speaker) + "_" + std::string(id) + ".mp3";
}

// Splits at the first "_ex_". In "anna_ex_3.mp3" the mark is at 4 and the number at 8, one
// character long. Unlike the ids of voiceClipOf, the number may start with a zero.
bool isExtraVoice(std::string_view fileName) {
    constexpr std::string_view kMark = "_ex_";
    constexpr std::string_view kSuffix = ".mp3";
    const auto mark = fileName.find(kMark);
    if (mark == std::string_view::npos || mark == 0 || !fileName.ends_with(kSuffix)) return false;
    const std::string_view speaker = fileName.substr(0, mark);
    const auto numberAt = mark + kMark.size();
    // Refuses an empty number, as in "anna_ex_.mp3" where 8 + 4 equals the length 12, and keeps
    // the length computed below from wrapping.
    if (numberAt + kSuffix.size() >= fileName.size()) return false;
    const std::string_view number = fileName.substr(numberAt, fileName.size() - kSuffix.size() - numberAt);
    return std::all_of(speaker.begin(), speaker.end(), isSpeakerChar) &&
           std::all_of(number.begin(), number.end(), isDigit);
}

// Each "node" under the first "scene" element counts as one scene. pugixml returns empty handles
// for missing children and attributes, so a scene without pages or comments simply yields no
// clips. nullopt means that the script could not be loaded, not that it has no scenes.
std::optional<std::vector<std::vector<std::string>>> sceneVoices(const fs::path& script, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(script.c_str());
    if (!parsed) {
        error = "cannot read the script " + script.string() + ": " + parsed.description();
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> scenes;
    for (const pugi::xml_node scene : document.document_element().child("scene").children("node")) {
        std::vector<std::string> clips;
        for (const pugi::xml_node page : scene.child("inst").children("page")) {
            const auto clip = voiceClipOf(page.attribute("comment").value());
            // Keeps the order of first use. The duplicate test is needed because zip_file_add
            // without an overwrite flag fails on a name already in the archive.
            if (clip && std::find(clips.begin(), clips.end(), *clip) == clips.end()) clips.push_back(*clip);
        }
        // Empty lists are kept too, since the position in this vector becomes the archive number.
        scenes.push_back(std::move(clips));
    }
    return scenes;
}

std::string resourceListXml(const std::vector<ListedFile>& files) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("resource");
    root.append_attribute("check") = "ok";
    root.append_attribute("ver") = kListVersion;
    root.append_attribute("path720") = Croud::kFolderToken;
    pugi::xml_node group = root.append_child("file");
    group.append_attribute("res") = 720;
    for (const ListedFile& file : files) {
        pugi::xml_node entry = group.append_child("file");
        // pugixml copies attribute text, so neither the name nor the temporary size string has to
        // outlive the call.
        entry.append_attribute("name") = file.name.c_str();
        entry.append_attribute("size") = std::to_string(file.size).c_str();
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

// The script and both folder listings are read before the old layout is removed, so a failure
// there leaves it in place. A failure further down returns at once and leaves what has been
// written so far.
Outcome layOut(const Inputs& inputs, const fs::path& out) {
    std::string error;
    const auto scenes = sceneVoices(inputs.script, error);
    if (!scenes) return failed(error);
    const std::vector<std::string> music = filesEndingIn(inputs.music, ".mp3", error);
    if (!error.empty()) return failed(error);
    std::vector<std::string> extra = filesEndingIn(inputs.voices, ".mp3", error);
    if (!error.empty()) return failed(error);
    // The voice folder may hold scene clips as well; those go into the scene archives through the
    // script.
    std::erase_if(extra, [](const std::string& name) { return !isExtraVoice(name); });
    // 39 scenes use 1.kqm to 39.kqm; a fortieth would take the name of the extra archive.
    if (scenes->size() >= 40)
        return failed("the script has 40 scenes or more, so a scene archive would be " + std::string(kExtraArchive));

    const fs::path r81 = out / "r81";
    const fs::path media = r81 / Croud::kFolderToken;
    std::error_code ec;
    fs::remove_all(r81, ec);
    // create_directories also returns false when the folder already exists, but after the removal
    // it has to create one, so false counts as failure.
    if (ec || !fs::create_directories(media, ec)) return failed("cannot make " + media.string());

    std::vector<std::string> names;
    for (const std::string& name : music) {
        Bytes data;
        if (error = readMp3(inputs.music / name, data); !error.empty()) return failed(error);
        // filesEndingIn guarantees the four-character ending, so "theme.mp3" becomes "theme.kqm".
        const std::string listed = name.substr(0, name.size() - 4) + ".kqm";
        if (!writeFile(media / listed, data.data(), data.size())) return failed("cannot write " + listed);
        names.push_back(listed);
    }
    for (std::size_t scene = 0; scene < scenes->size(); ++scene) {
        const std::string listed = std::to_string(scene + 1) + ".kqm";
        if (error = writeArchive(media / listed, inputs.voices, (*scenes)[scene]); !error.empty()) return failed(error);
        names.push_back(listed);
    }
    if (error = writeArchive(media / kExtraArchive, inputs.voices, extra); !error.empty()) return failed(error);
    names.push_back(kExtraArchive);
    if (!fs::copy_file(inputs.library, media / kLibrary, ec)) return failed("cannot copy " + inputs.library.string());
    names.push_back(kLibrary);

    Outcome outcome;
    // Sizes are taken from the finished files, because an archive is larger than the sum of its
    // clips.
    for (const std::string& name : names) outcome.files.push_back({name, fs::file_size(media / name)});
    const std::string list = resourceListXml(outcome.files);
    for (const char* file : {"r81_v1_resource.xml", "r81_v1_resource_retry.xml"})
        if (!writeFile(r81 / file, list.data(), list.size())) return failed("cannot write " + std::string(file));
    return outcome;
}

}  // namespace servelayout
