// Picking the next missing file and fetching it; a file counts only when its whole listed length came.

#include <cmath>

#include "file/Croud.h"
#include "file/Croud/Messages.h"
#include "stage/sys/Clock.h"
#include "stage/sys/Files.h"

namespace files = stage::files;

namespace {

// Works byte by byte: "a b" becomes "a%20b" and the byte 0xED becomes "%ED". A "/" is encoded too,
// so a name stays one segment of the URL. The cast to unsigned matters where char is signed: a
// negative value shifted right would index outside kHex.
std::string percentEncoded(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace

// A missing file has no size and so never equals the listed one, even when that is 0.
bool Croud::presentWithSize(const Entry& entry) const { return files::size(mediaFile(entry.name)) == entry.size; }

// Takes the first entry in list order that is not complete, and starts one request at most. Copies
// found in m_strPath are brought in on the way without using the network.
void Croud::pickNextFile() {
    for (std::size_t position = 0; position < m_pEntries.size(); ++position) {
        const Entry& entry = m_pEntries[position];
        const std::string media = mediaFile(entry.name);
        if (presentWithSize(entry)) continue;
        // Looks under the listed name itself, where check() looks for the ".mp3" one.
        if (!files::exists(media) && files::size(oldFile(entry.name)) == entry.size) {
            // The old copy is deleted only after the new one shows the listed size, so a failed
            // copy loses nothing and the file is downloaded instead.
            if (files::copyOverwrite(oldFile(entry.name), media) && presentWithSize(entry)) {
                if (!files::remove(oldFile(entry.name))) trace("media: could not delete the old copy of " + entry.name);
                continue;
            }
            trace("media: could not copy " + entry.name + " in from " + m_strPath);
        }
        requestFile(position);
        return;
    }
    m_iAction = 7;
}

void Croud::requestFile(std::size_t position) {
    // The callbacks find their entry through this index, so it must hold the new position before
    // the request goes out.
    m_iDownFileID = position;
    m_urlLoader = m_http.get(m_strServer + "/r81/" + percentEncoded(m_strFolder) + "/" +
                                 percentEncoded(m_pEntries[position].name),
                             {[this](int64_t loaded, int64_t total) { progress_download(loaded, total); },
                              [this](stage::HttpResponse&& response) { complete_download(std::move(response)); },
                              [this](const stage::HttpError& error) { ioerror_download(error); }},
                             requestOptions(true, static_cast<int64_t>(m_pEntries[position].size)));
    arm();
    // update() does nothing in state 6 itself; the callbacks or the time-out take it from here.
    m_iAction = 6;
}

void Croud::progress_download(int64_t loaded, int64_t total) {
    const auto listed = static_cast<int64_t>(m_pEntries[m_iDownFileID].size);
    // Stops a wrong file early instead of after the whole transfer. A total of 0 or less means the
    // length is unknown, and then only the bytes received so far are compared.
    if (loaded > listed || (total > 0 && total != listed)) {
        mediaFailed("the server sends " + std::to_string(total > 0 ? total : loaded) + " bytes of " +
                    m_pEntries[m_iDownFileID].name + ", listed with " + std::to_string(listed));
        return;
    }
    // 1999 of 4000 bytes gives 49.975, shown as 49%. From 95 on, or with an unknown total, the
    // installing text stands in for the number. The cast comes before the multiplication, so large
    // counts can't overflow int64_t.
    const long double share = total > 0 ? std::floor(static_cast<long double>(loaded) * 100 / total) : 100;
    showMsg(progressText(share < 95 ? std::to_string(static_cast<int>(share)) + "%" : std::string(croudmsg::kInstalling)),
            false, false, false);
    // Each report restarts the time-out, so the 12 seconds limit silence and not the whole
    // download.
    m_dCroudLast = m_clock.nowMs();
}

void Croud::complete_download(stage::HttpResponse&& response) {
    showMsg(progressText(std::string(croudmsg::kInstalling)), false, false, false);
    const Entry& entry = m_pEntries[m_iDownFileID];
    // Tested before writing, so a short body never replaces a file in the media folder.
    if (response.body.size() != entry.size) {
        mediaFailed("received " + std::to_string(response.body.size()) + " bytes of " + entry.name + ", listed with " +
                    std::to_string(entry.size));
        return;
    }
    if (!files::writeWhole(mediaFile(entry.name), response.body)) {
        trace("media: could not write " + mediaFile(entry.name));
        // The state stays at 6 with the timer off, so nothing more is fetched and the message
        // stands.
        errorMsg(0, progressText(std::string(croudmsg::kWriteFailure)), true, false, false);
        return;
    }
    // Goes on from the current position: pickNextFile() had found the earlier entries complete
    // before it chose this one.
    for (std::size_t position = m_iDownFileID + 1; position < m_pEntries.size(); ++position) {
        if (!presentWithSize(m_pEntries[position])) {
            requestFile(position);
            return;
        }
    }
    hideMsg();
    disarm();
    m_iAction = 7;
}

void Croud::ioerror_download(const stage::HttpError& error) { mediaFailed(error.reason); }

void Croud::mediaFailed(const std::string& why) {
    trace("media: " + why);
    // Needed when progress_download() gives up partway, as the transfer is then still running.
    m_urlLoader.cancel();
    errorMsg(0, std::string(croudmsg::kServerProblem), true, false, false);
    // With the timer off, state 0 does nothing in update(), so the failed file is not retried by
    // itself.
    m_iAction = 0;
}
