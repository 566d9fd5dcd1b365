// The one poll, the check of the media folder against the list, and older versions' copies.

#include "file/Croud.h"
#include "file/Croud/Messages.h"
#include "stage/net/HttpClient.h"
#include "stage/sys/Clock.h"
#include "stage/sys/Files.h"

namespace files = stage::files;

namespace {

// The name older versions kept a file under: ".mp3" in place of a final ".kqm".
std::optional<std::string> olderName(const std::string& name) {
    // "a.kqm" gives "a.mp3". A name with another ending gives nothing, and check() then has no
    // older copy to look for.
    constexpr std::string_view kScrambled = ".kqm";
    if (!name.ends_with(kScrambled)) return std::nullopt;
    return name.substr(0, name.size() - kScrambled.size()) + ".mp3";
}

// Free space where the media go; the media folder may not exist yet.
std::optional<uint64_t> freeSpaceFor(const std::string& folder) {
    // Climbs from the folder to the nearest ancestor that exists: with only "/a" present, "/a/b/c"
    // is measured at "/a". The comparison with parent_path() ends the loop at the root, which is
    // its own parent; a relative path can run empty and is then measured at ".".
    std::filesystem::path at(folder);
    while (!at.empty() && !files::exists(at) && at != at.parent_path()) at = at.parent_path();
    return files::freeSpace(at.empty() ? std::filesystem::path(".") : at);
}

}  // namespace

// The poll comes first, so a reply's callback has already changed m_iAction when the tests below
// read it. These are separate ifs rather than a switch, so one call can pass through several
// states, such as 2 to 7 to 8. States 3 and 6 have no branch here: a button, a callback or the
// time-out moves them on.
bool Croud::update() {
    m_http.poll();
    if (m_bCroudReq && m_clock.nowMs() - m_dCroudLast > kRequestTimeoutMs) {
        if (m_iAction == 0) {
            // The list request stays out: a list that still comes is taken as usual.
            errorMsg(0, std::string(croudmsg::kNoAnswer), true, false, false);
            return false;
        }
        // A silent download is dropped and the media folder checked again in this same call. Files
        // already complete pass by size, so the next offer covers only the rest.
        m_urlLoader.cancel();
        disarm();
        m_iAction = 2;
        m_iActionSub = 0;
    }
    if (m_iAction == 2) {
        if (m_iActionSub == 0) {
            check();
        } else {
            afterMoving();
        }
    }
    if (m_iAction == 5) pickNextFile();
    if (m_iAction == 7) {
        errorMsg(0, std::string(croudmsg::kPreparing), false, false, false);
        m_iAction = 8;
        // Leaving here puts the message up one call before state 8 starts rewriting files.
        return false;
    }
    if (m_iAction == 8) {
        // The empty path equals no media file, so this pass scrambles all of them.
        if (setFileCover("")) {
            m_iAction = 9;
            hideMsg();
            disarm();
        } else {
            // No branch handles 999, so update() keeps answering false and the message from
            // setFileCover() stays up.
            m_iAction = 999;
        }
    }
    return m_iAction == 9;
}

void Croud::check() {
    m_iDownFileCount = static_cast<int64_t>(m_pEntries.size());
    std::vector<const Entry*> neededEntries;
    for (const Entry& entry : m_pEntries) {
        const std::string media = mediaFile(entry.name);
        // Size alone decides. A file of the wrong size under its listed name is fetched again
        // without looking for an older copy.
        if (const auto present = files::size(media)) {
            if (*present != entry.size) neededEntries.push_back(&entry);
            continue;
        }
        const auto older = olderName(entry.name);
        if (!older) {
            neededEntries.push_back(&entry);
            continue;
        }
        if (const auto old = files::size(oldFile(*older))) {
            // The first usable older copy ends this pass and discards the list so far; the next
            // update() runs afterMoving(). m_bOldTried stops an endless loop: a copy that could
            // not be moved counts as needed the second time.
            if (*old == entry.size && !m_bOldTried) {
                errorMsg(0, std::string(croudmsg::kMoving), false, false, false);
                m_iActionSub = 1;
                return;
            }
            neededEntries.push_back(&entry);
            continue;
        }
        if (files::exists(mediaFile(*older))) {
            if (files::moveNoOverwrite(mediaFile(*older), media)) continue;
            trace("media: could not rename " + *older + " to " + entry.name);
        }
        neededEntries.push_back(&entry);
    }
    endCheck(neededEntries);
}

// The pass after the moving message: older versions' copies of the listed size come in under their
// listed names, then the check runs again and fetches whatever is still missing.
void Croud::afterMoving() {
    for (const Entry& entry : m_pEntries) {
        const std::string media = mediaFile(entry.name);
        const auto older = olderName(entry.name);
        // A missing older copy has no size, which compares unequal to the listed one, so it is
        // skipped here too.
        if (files::exists(media) || !older || files::size(oldFile(*older)) != entry.size) continue;
        if (!files::moveNoOverwrite(oldFile(*older), media))
            trace("media: could not move " + *older + " in from " + m_strPath);
    }
    // Must be set before check(), or a failed move would send it back to the moving message.
    m_bOldTried = true;
    hideMsg();
    m_iActionSub = 0;
    check();
}

void Croud::endCheck(const std::vector<const Entry*>& neededEntries) {
    // An empty list of needed files leads to state 7, or to the update notice first, where state 6
    // waits for onClickOk().
    if (neededEntries.empty()) {
        if (updateNoticeWanted()) {
            errorMsg(0, std::string(croudmsg::kUpdateNotice), false, true, false);
            m_iAction = 6;
        } else {
            m_iAction = 7;
        }
        return;
    }
    // The sum stops at UINT64_MAX instead of wrapping round to a small number that would pass the
    // space test.
    uint64_t requirement = 0;
    for (const Entry* entry : neededEntries)
        requirement = entry->size > UINT64_MAX - requirement ? UINT64_MAX : requirement + entry->size;
    // When the free space can't be read, the test is skipped and the download is still offered.
    if (const auto free = freeSpaceFor(m_strSD); free && *free < requirement) {
        // The division rounds down, so one is added: 10.5 MB needed shows as 11, and exactly 10 MB
        // also shows as 11.
        const uint64_t megabytes = requirement / 1024 / 1024 + 1;
        errorMsg(0, std::string(croudmsg::kSpaceHead) + std::to_string(megabytes) + std::string(croudmsg::kSpaceTail),
                 true, false, false);
        m_iAction = 0;
        return;
    }
    m_iAction = 3;
    errorMsg(0, std::string(croudmsg::kDownloadOffer), true, false, true);
}

bool Croud::updateNoticeWanted() const {
    // The first node matching both version and market decides, and later ones are not read. A
    // missing element or attribute reads as empty in pugixml, so a list without a "version" part
    // gives no notice.
    for (const pugi::xml_node node : m_pXML.document_element().child("version").children("node")) {
        if (m_strVersion == node.attribute("name").value() && m_strMarket == node.attribute("market").value())
            return std::string_view(node.attribute("service").value()) == "msg";
    }
    return false;
}
