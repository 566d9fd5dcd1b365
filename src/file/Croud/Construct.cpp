// Construction, the list requests and the arrival of a list.

#include <cstdlib>
#include <ctime>
#include <iostream>

#include "file/Croud.h"
#include "file/Croud/Messages.h"
#include "stage/display/Clip.h"
#include "stage/net/NetworkInterfaces.h"
#include "stage/net/UrlCredentials.h"
#include "stage/sys/Clock.h"
#include "stage/sys/Files.h"

namespace {

// Ends in "?" because today() is appended as the query: 5 March 2024 asks for
// "...resource.xml?b202435".
constexpr const char* kListPath = "/r81/r81_v1_resource.xml?";
constexpr const char* kRetryListPath = "/r81/r81_v1_resource_retry.xml";
// Kept in m_strPath, not with the media in m_strSD.
constexpr const char* kCachedList = "resource.xml";
// A list of a few thousand entries is tens of kilobytes; anything near this is not a list.
constexpr int64_t kMaxListBytes = int64_t{4} * 1024 * 1024;

// std::tm counts years from 1900 and months from 0, hence the two corrections.
std::string today() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) return Croud::dayStamp(1970, 1, 1);
    return Croud::dayStamp(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday);
}

// Request paths begin with "/", so a slash left here would double it.
std::string withoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// The host part of "scheme://user@host:port/path".
std::string hostOf(const std::string& url) {
    const auto schemeEnd = url.find("://");
    std::string authority = url.substr(schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') return authority.substr(1, authority.find(']') - 1);
    return authority.substr(0, authority.find(':'));
}

bool isLoopbackHost(const std::string& host) {
    // Compares text only; no name is resolved.
    return host == "localhost" || host.starts_with("127.") || host == "::1";
}

}  // namespace

// Ends in one of three ways: a usable cached list goes straight to the check, no network leaves a
// message with m_iAction at 0, and otherwise the list is requested. The dialog may be null; the
// installer then runs without messages.
Croud::Croud(std::string strMarket, int iXMLVersion, std::string strVersion, std::string strPath, std::string strSD,
             std::shared_ptr<stage::Clip> pCroudMsg, std::string strServer, stage::Clock& clock, Platform platform)
    : m_strMarket(std::move(strMarket)),
      m_iXMLVersion(iXMLVersion),
      m_strVersion(std::move(strVersion)),
      m_strPath(std::move(strPath)),
      m_strSD(std::move(strSD)),
      m_pCroudMsg(std::move(pCroudMsg)),
      m_strServer(withoutTrailingSlashes(std::move(strServer))),
      m_clock(clock),
      m_platform(std::move(platform)) {
    // Must come before checkNetwork() below, which uses the pointer without testing it.
    if (!m_platform.network) m_platform.network = std::make_shared<stage::SystemNetworkInterfaces>();
    if (m_pCroudMsg) {
        m_pCroudMsg->setVisible(false);
        m_pCroudMsg->setPosition(640, 360);
    }
    connectButtons();
    disarm();
    // A download or list copy cut off by the end of an earlier run.
    stage::files::removeStrayTemporaries(m_strSD);
    stage::files::removeStrayTemporaries(m_strPath);

    // The size is tested before the read, so an oversized file is never loaded. A missing or
    // oversized copy simply counts as no cached list.
    const auto cachedSize = stage::files::size(oldFile(kCachedList));
    const auto cached = cachedSize && *cachedSize <= kMaxListBytes ? stage::files::readWhole(oldFile(kCachedList))
                                                                   : std::nullopt;
    if (cached) {
        ListRead list = readList(*cached);
        // Stricter than complete_xml(): the cached copy must also carry the expected version and
        // folder. A copy of a retry list with another folder therefore fails here and the list is
        // requested again.
        if (list.wellFormed && list.checkOk && list.folder == kFolderToken && list.version == m_iXMLVersion &&
            list.entriesValid) {
            m_iAction = 1;
            useList(std::move(list));
            return;
        }
    }
    // Reached only without a usable cached list, so a start with a good copy needs no network for
    // the list.
    if (!checkNetwork()) {
        errorMsg(0, std::string(croudmsg::kNoNetwork), true, false, false);
        return;
    }
    requestList(kListPath + today());
}

Croud::~Croud() = default;

std::string Croud::serverAddress(const std::optional<std::string>& commandLine) {
    // A value given on the command line wins even when it is empty, while an empty environment
    // variable is passed over.
    if (commandLine) return *commandLine;
    if (const char* variable = std::getenv(kServerVariable); variable != nullptr && *variable != '\0')
        return variable;
    return kDefaultServer;
}

bool Croud::checkNetwork() const {
    return m_platform.network->isAnyInterfaceUp(isLoopbackHost(hostOf(m_strServer)));
}

// maxBodyBytes is the one limit that stays in force: 4 MiB for a list, the listed size for a media
// file.
stage::HttpOptions Croud::requestOptions(bool reportProgress, int64_t maxBodyBytes) {
    stage::HttpOptions options;
    // The installer's own time-out watches every request; no limit of the network layer may come
    // first (large files take long, a slow connection is not yet a lost one).
    options.timeoutMs = 0;
    options.connectTimeoutMs = 0;
    options.stallTimeoutMs = 0;
    options.reportProgress = reportProgress;
    options.maxBodyBytes = maxBodyBytes;
    return options;
}

void Croud::requestList(const std::string& path) {
    m_xmlLoader = m_http.get(m_strServer + path,
                             {{},
                              [this](stage::HttpResponse&& response) { complete_xml(std::move(response)); },
                              [this](const stage::HttpError& error) { ioerror_xml(error); }},
                             requestOptions(false, kMaxListBytes));
    // Armed on each list request, so the retry gets its own full 12 seconds.
    arm();
}

void Croud::complete_xml(stage::HttpResponse&& response) {
    disarm();
    // The reply is kept before it is judged. That is why the constructor tests the copy again at
    // the next start. A failed write costs only the copy, and this run goes on with the reply in
    // memory.
    if (!stage::files::writeWhole(oldFile(kCachedList), response.body))
        trace("resource list: could not keep a copy in " + m_strPath);
    ListRead list = readList(response.body);
    if (!list.wellFormed || !list.checkOk) {
        errorMsg(0, std::string(croudmsg::kServerProblem), true, false, false);
        return;
    }
    // m_bSecond limits this to one retry. If the second list names another folder too, it goes on
    // to the plain-name test instead of being requested again.
    if (list.folder != kFolderToken && !m_bSecond) {
        m_bSecond = true;
        requestList(kRetryListPath);
        return;
    }
    // The retry list's folder is taken whatever it is, but only as one path component.
    if (!isPlainName(list.folder) || !list.entriesValid) {
        trace("resource list: refused, folder \"" + list.folder + "\" or an entry is not a plain name");
        errorMsg(0, std::string(croudmsg::kServerProblem), true, false, false);
        return;
    }
    useList(std::move(list));
}

void Croud::ioerror_xml(const stage::HttpError& error) {
    trace("resource list: " + error.reason);
    // In state 0 there is no accepted list to work with, so the message ends the attempt. In other
    // states the check runs again on the list already held.
    if (m_iAction == 0) {
        errorMsg(0, std::string(croudmsg::kServerProblem), true, false, false);
        return;
    }
    m_iAction = 2;
    m_iActionSub = 0;
}

// Accepts a list and leaves the work to update(). When the list came from the network, this runs
// inside the poll, so the same update() call goes on to check().
void Croud::useList(ListRead list) {
    m_pEntries = std::move(list.entries);
    m_strFolder = std::move(list.folder);
    m_iDownFileCount = static_cast<int64_t>(m_pEntries.size());
    m_iAction = 2;
    m_iActionSub = 0;
}

// The list and the media downloads share this one timer, and arming starts its count afresh.
void Croud::arm() {
    m_dCroudLast = m_clock.nowMs();
    m_bCroudReq = true;
}

void Croud::disarm() { m_bCroudReq = false; }

void Croud::trace(const std::string& line) const {
    // Messages can quote the server's address, so the line passes through this filter before it
    // reaches either output.
    const std::string safe = stage::withoutUrlCredentials(line);
    if (m_platform.trace) {
        m_platform.trace(safe);
    } else {
        std::cerr << safe << '\n';
    }
}
