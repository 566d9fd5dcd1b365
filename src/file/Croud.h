#pragma once
// The media installer: makes sure every media file of the resource list lies complete in the media
// folder before play, asking before it downloads and downloading one file at a time; afterwards it
// keeps the music and voice files scrambled at rest and makes one of them plain on request.
//
// Polled: update() is the one call that moves it (network events included) and answers true once the
// media are ready. It holds no reference to the player.
//
// Sources, by theme, in Croud/: Construct.cpp (construction, list requests and arrivals), Check.cpp
// (update, the check, the older copies), Download.cpp (picking and fetching media files), Dialog.cpp
// (messages and buttons), Cover.cpp (scrambling at rest), ResourceList.cpp (reading a list).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "stage/net/HttpClient.h"

namespace stage {
class Clip;
class Clock;
class NetworkInterfaces;
}  // namespace stage

class Croud {
public:
    // What the installer needs from around it besides the clock.
    struct Platform {
        std::function<void()> quit;                        // the Exit button
        std::function<void(const std::string&)> trace;     // stderr when empty
        std::shared_ptr<const stage::NetworkInterfaces> network;  // the system's when null
    };

    // One media entry of the resource list.
    struct Entry {
        std::string name;
        uint64_t size = 0;
    };

    static constexpr const char* kDefaultServer = "http://127.0.0.1:8081";
    static constexpr const char* kServerVariable = "ZELMOR_SERVER";
    static constexpr const char* kFolderToken = "zelmorhd";
    static constexpr int64_t kRequestTimeoutMs = 12000;

    // Scrambling at rest. Never change these: files scrambled by one build are made plain by the next.
    // It hides the files from casual players; it protects nothing.
    static constexpr uint64_t kCoverStride = 97;
    static constexpr uint8_t kCoverStart = 0xA7;
    static constexpr uint8_t kCoverStep = 0x1D;
    static constexpr uint64_t kCoverPrefix = 500 * 1024;

    // The folders are texts ending in "/"; strSD is exactly the text the player opens media files by.
    Croud(std::string strMarket, int iXMLVersion, std::string strVersion, std::string strPath, std::string strSD,
          std::shared_ptr<stage::Clip> pCroudMsg, std::string strServer, stage::Clock& clock,
          Platform platform = {});
    Croud(const Croud&) = delete;
    Croud& operator=(const Croud&) = delete;
    ~Croud();

    bool update();
    bool setFileCover(const std::string& path);
    // Whether a network interface is up; loopback counts only when the server is on loopback.
    bool checkNetwork() const;
    void errorMsg(int iID, const std::string& strMsg, bool bExit, bool bOk, bool bDown);

    void onClickDown();
    void onClickOk();
    void onClickExit();

    // The server's address: the command-line value, else $ZELMOR_SERVER, else the loopback default.
    static std::string serverAddress(const std::optional<std::string>& commandLine);
    // "b" + year + month + day, in decimal without leading zeros.
    static std::string dayStamp(int year, int month, int day);
    // One plain path component: not empty, not "." or "..", no "/", "\", ":" or NUL.
    static bool isPlainName(const std::string& name);
    // The network layer's limits for the installer's requests: none that comes before its own time-out.
    static stage::HttpOptions requestOptions(bool reportProgress, int64_t maxBodyBytes);

    // For tests and the player's diagnostics.
    int action() const { return m_iAction; }
    bool waiting() const { return m_bCroudReq; }  // a request is out and the time-out watches it
    const std::vector<Entry>& entries() const { return m_pEntries; }

private:
    // The resource list as read, before it is accepted.
    struct ListRead {
        bool wellFormed = false;
        bool checkOk = false;
        std::string folder;       // path720
        double version = 0;       // ver
        bool entriesValid = false;  // every name plain, every size a whole number
        std::vector<Entry> entries;
    };

    // Construct.cpp
    void requestList(const std::string& path);
    void complete_xml(stage::HttpResponse&& response);
    void ioerror_xml(const stage::HttpError& error);
    void useList(ListRead list);
    ListRead readList(const std::vector<uint8_t>& bytes);

    // Check.cpp
    void check();
    void afterMoving();
    void endCheck(const std::vector<const Entry*>& neededEntries);
    bool updateNoticeWanted() const;

    // Download.cpp
    void pickNextFile();
    void requestFile(std::size_t position);
    void complete_download(stage::HttpResponse&& response);
    void ioerror_download(const stage::HttpError& error);
    void progress_download(int64_t loaded, int64_t total);
    bool presentWithSize(const Entry& entry) const;
    void mediaFailed(const std::string& why);

    // Dialog.cpp
    void showMsg(const std::string& strMsg, bool bExit, bool bOk, bool bDown);
    void hideMsg();
    void connectButtons();
    std::string progressText(const std::string& tail) const;

    // Cover.cpp
    bool cover(const std::string& file, bool wantPlain);

    void arm();
    void disarm();
    void trace(const std::string& line) const;
    std::string mediaFile(const std::string& name) const { return m_strSD + name; }
    std::string oldFile(const std::string& name) const { return m_strPath + name; }

    std::string m_strMarket;
    int m_iXMLVersion;
    std::string m_strVersion;
    std::string m_strPath;
    std::string m_strSD;
    std::shared_ptr<stage::Clip> m_pCroudMsg;
    std::string m_strServer;
    stage::Clock& m_clock;
    Platform m_platform;

    int m_iAction = 0;
    int m_iActionSub = 0;
    bool m_bCroudReq = false;
    int64_t m_dCroudLast = 0;
    pugi::xml_document m_pXML;
    std::vector<Entry> m_pEntries;  // the media list of m_pXML, checked
    std::string m_strFolder;
    int64_t m_iDownFileCount = 0;
    std::size_t m_iDownFileID = 0;
    bool m_bSecond = false;
    bool m_bOldTried = false;  // older versions' copies were moved in once; what is left is fetched

    stage::HttpClient m_http;
    stage::HttpRequest m_xmlLoader;
    stage::HttpRequest m_urlLoader;
};
