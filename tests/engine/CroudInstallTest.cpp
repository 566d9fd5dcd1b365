#include "CroudFixture.h"

#include <httplib.h>

#include <algorithm>
#include <thread>

#include "stage/sys/Files.h"

namespace {

using namespace crouds;
using namespace std::chrono_literals;

const std::string kNoNetwork =
    "네트워크가 연결되어있지않습니다.\n게임플레이를 위해서는 업데이트 정보를 다운로드 해야합니다.\n(게임 "
    "최초설치시나 업데이트후 최초실행시)";
const std::string kNoAnswer =
    "네트워크가 응답하지 않습니다.\nWifi가 제대로 작동하나 확인해 보시고 잠시뒤에 다시 시도해 보세요.";
const std::string kServerProblem =
    "네트워크가 도중에 끊겼거나.\n서버에 문제가 발생하였습니다.\n잠시후에 다시 시도해 주세요.";
const std::string kOffer =
    "미디어 파일을 SD카드(내장메모리)로 다운로드합니다.(약110mb)\nWifi로 받는것을 권장. 3G/4G에서는 별도의 "
    "통신요금이 부과될 수 있습니다.";
const std::string kPreparing = "실행 준비중입니다. 잠시만 기다려 주세요.";
const std::string kMoving = "이전 버전에서 다운받은 미디어 파일을 옮기는 중입니다.";
const std::string kUpdateNotice =
    "새로운 업데이트가 올라왔습니다.\n구입하신 마켓에서 업데이트를 해주세요.\n업데이트가 안된다면 삭제후 "
    "무료재설치를해주세요.";
const std::string kDownloadNetwork = "네트워크가 연결되어있지않습니다.\n네트윅설정을 확인하시고 다시 시도해 주세요.";

std::string sizeOf(const Bytes& bytes) { return std::to_string(bytes.size()); }

bool scrambled(const fs::path& file) {
    const Bytes bytes = readFile(file);
    return bytes.size() >= 2 && (bytes[0] == 0xFB || bytes[0] == 0x4B) && bytes[1] == bytes[0];
}

// Names of the media folder's files, temporary ones included.
std::vector<std::string> namesIn(const fs::path& folder) { return stage::files::listFolder(folder); }

class CroudInstall : public CroudFixture {
protected:
    // Three files on the server: a music file, a voice archive and the image library.
    void serveThreeFiles() {
        music = mp3(300'000, 11);
        voices = zip(2'000'000, 12);
        library = randomBytes(150'000, 13);
        serveMedia("bgm01.kqm", music);
        serveMedia("1.kqm", voices);
        serveMedia("sheep.kqi", library);
        serveList(listXml({{"bgm01.kqm", sizeOf(music)}, {"1.kqm", sizeOf(voices)}, {"sheep.kqi", sizeOf(library)}}));
    }
    bool offerShown() { return pollUntilAction(3) && text() == kOffer && buttons() == "ED"; }

    Bytes music, voices, library;
};

TEST_F(CroudInstall, FirstInstallAsksThenDownloadsEveryFileAndEndsReadyWithMusicAndVoicesScrambled) {
    serveThreeFiles();
    startServer();
    makeCroud();
    EXPECT_FALSE(shown()) << "nothing to say while the list is on its way";
    ASSERT_TRUE(offerShown()) << text();

    click("MyDown");
    EXPECT_EQ(text(), "미디어파일 다운로드 중\n\n초기화중.");
    EXPECT_EQ(buttons(), "");
    ASSERT_TRUE(pollUntil([&] { return ready; })) << text();

    EXPECT_FALSE(shown());
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), kPreparing) != seen.end());
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& line) {
        return line.starts_with("미디어파일 다운로드 중\n\n다운로드(2/3) ");
    })) << "the voice archive is large enough to show its progress";
    EXPECT_TRUE(scrambled(mediaFolder() / "bgm01.kqm"));
    EXPECT_TRUE(scrambled(mediaFolder() / "1.kqm"));
    EXPECT_EQ(readFile(mediaFolder() / "sheep.kqi"), library);
    EXPECT_EQ(namesIn(mediaFolder()), (std::vector<std::string>{"1.kqm", "bgm01.kqm", "sheep.kqi"}));
    EXPECT_EQ(readFile(oldFolder() / "resource.xml"), readFile(served() / "r81" / "r81_v1_resource.xml"));

    ASSERT_TRUE(croud->setFileCover(mediaText() + "1.kqm"));
    EXPECT_EQ(readFile(mediaFolder() / "1.kqm"), voices);
    EXPECT_TRUE(scrambled(mediaFolder() / "bgm01.kqm"));
    EXPECT_TRUE(croud->update()) << "ready stays ready";

    const std::string log = stopServer();
    EXPECT_NE(log.find("/r81/r81_v1_resource.xml"), std::string::npos);
    EXPECT_EQ(log.find("retry"), std::string::npos);
}

TEST_F(CroudInstall, FilesAlreadyPresentAreNotFetchedAndProgressCountsListPositions) {
    serveThreeFiles();
    const Bytes late = mp3(3'000'000, 14);
    serveMedia("bgm02.kqm", late);
    serveList(listXml({{"bgm01.kqm", sizeOf(music)},
                       {"1.kqm", sizeOf(voices)},
                       {"sheep.kqi", sizeOf(library)},
                       {"bgm02.kqm", sizeOf(late)}}));
    writeFile(mediaFolder() / "bgm01.kqm", music);
    writeFile(mediaFolder() / "1.kqm", voices);
    writeFile(mediaFolder() / "sheep.kqi", Bytes(10, 0));  // wrong size: fetched again
    startServer();
    makeCroud();
    ASSERT_TRUE(offerShown());
    click("MyDown");
    ASSERT_TRUE(pollUntil([&] { return ready; })) << text();

    EXPECT_EQ(readFile(mediaFolder() / "sheep.kqi"), library);
    for (const std::string& line : seen) {
        if (!line.starts_with("미디어파일 다운로드 중\n\n다운로드(")) continue;
        EXPECT_TRUE(line.find("(3/4) ") != std::string::npos || line.find("(4/4) ") != std::string::npos) << line;
    }
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), "미디어파일 다운로드 중\n\n다운로드(3/4) 설치중") != seen.end());
    const std::string log = stopServer();
    EXPECT_EQ(log.find("bgm01.kqm"), std::string::npos);
    EXPECT_EQ(log.find("/1.kqm"), std::string::npos);
}

TEST_F(CroudInstall, ValidCachedListIsCheckedWithoutAskingTheNetwork) {
    const Bytes music = mp3(1000);
    writeFile(mediaFolder() / "bgm01.kqm", music);
    writeFile(mediaFolder() / ".bgm01.kqm.tmp9213", mp3(600));  // a download cut off by an earlier run
    cacheList(listXml({{"bgm01.kqm", sizeOf(music)}}));
    writeText(oldFolder() / ".resource.xml.tmp55", "<resource");
    network_->up = false;
    makeCroud();
    EXPECT_EQ(namesIn(mediaFolder()), std::vector<std::string>{"bgm01.kqm"});
    EXPECT_EQ(namesIn(oldFolder()), std::vector<std::string>{"resource.xml"});

    EXPECT_FALSE(croud->update());
    EXPECT_EQ(text(), kPreparing);
    EXPECT_EQ(buttons(), "");
    EXPECT_TRUE(croud->update());
    EXPECT_FALSE(shown());
    EXPECT_TRUE(scrambled(mediaFolder() / "bgm01.kqm"));
}

TEST_F(CroudInstall, CachedListFailingItsTestIsNotUsed) {
    const std::vector<std::pair<const char*, std::string>> lists = {
        {"version 2", listXml({{"bgm01.kqm", "1000"}}, Croud::kFolderToken, "ok", "2")},
        {"check not ok", listXml({{"bgm01.kqm", "1000"}}, Croud::kFolderToken, "no")},
        {"another folder", listXml({{"bgm01.kqm", "1000"}}, "otherfld")},
        {"malformed", "<resource check=\"ok\" ver=\"1\" path720=\"zelmorhd\"><file res=\"720\">"},
        {"traversal name", listXml({{"../bgm01.kqm", "1000"}})},
        {"size not a number", listXml({{"bgm01.kqm", "1e3"}})},
        {"over 4 MiB", listXml({{"bgm01.kqm", "1000"}}) + std::string(4 * 1024 * 1024, ' ')},
    };
    for (const auto& [what, xml] : lists) {
        SCOPED_TRACE(what);
        cacheList(xml);
        network_->up = false;
        makeCroud();
        EXPECT_FALSE(croud->update());
        EXPECT_EQ(text(), kNoNetwork) << "without a usable cached list the installer needs the network";
        EXPECT_EQ(buttons(), "E");
        click("MyExit");
    }
    EXPECT_EQ(quits, static_cast<int>(lists.size()));
}

TEST_F(CroudInstall, UpdateNoticeOnlyForThisMarketAndVersion) {
    const Bytes music = mp3(100);
    writeFile(mediaFolder() / "bgm01.kqm", music);
    network_->up = false;
    const std::vector<std::pair<std::string, bool>> versions = {
        {"<node market=\"google\" name=\"1\" service=\"msg\"/>", true},
        {"<node market=\"onestore\" name=\"1\" service=\"msg\"/>", false},
        {"<node market=\"google\" name=\"2\" service=\"msg\"/>", false},
        {"<node market=\"google\" name=\"1\" service=\"none\"/>", false},
    };
    for (const auto& [nodes, notice] : versions) {
        SCOPED_TRACE(nodes);
        cacheList(listXml({{"bgm01.kqm", sizeOf(music)}}, Croud::kFolderToken, "ok", "1", nodes));
        makeCroud();
        EXPECT_FALSE(croud->update());
        if (notice) {
            EXPECT_EQ(text(), kUpdateNotice);
            EXPECT_EQ(buttons(), "O");
            EXPECT_FALSE(croud->update()) << "waits for OK";
            click("MyOk");
            EXPECT_FALSE(shown());
            EXPECT_FALSE(croud->update());
        }
        EXPECT_EQ(text(), kPreparing);
        EXPECT_TRUE(croud->update());
    }
}

TEST_F(CroudInstall, ReceivedListThatCannotBeUsedShowsTheServerProblem) {
    struct Case {
        const char* what;
        std::string list;
        int status = 0;
    };
    const std::vector<Case> cases = {
        {"not found", "", 404},
        {"server error", listXml({{"bgm01.kqm", "10"}}), 500},
        {"check not ok", listXml({{"bgm01.kqm", "10"}}, Croud::kFolderToken, "fail")},
        {"malformed", "<resource check=\"ok\"><file res=\"720\"><file name=\"a\""},
        {"parent name", listXml({{"../x", "10"}})},
        {"name with a folder", listXml({{"a/b", "10"}})},
        {"backslash", listXml({{"a\\b.kqm", "10"}})},
        {"dot dot", listXml({{"..", "10"}})},
        {"empty name", listXml({{"", "10"}})},
        {"drive letter", listXml({{"C:x.kqm", "10"}})},
        {"negative size", listXml({{"bgm01.kqm", "-10"}})},
        {"over 4 MiB", listXml({{"bgm01.kqm", "10"}}) + std::string(4 * 1024 * 1024, ' ')},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(served());
        fs::remove_all(oldFolder());
        if (!test.list.empty()) serveList(test.list);
        writeText(servedMedia() / "x", "served");
        writeText(servedMedia() / "b", "served");
        const auto before = snapshot(root());
        mediaserver::MediaServerConfig faults;
        if (test.status != 0) faults.statuses["/r81/r81_v1_resource.xml"] = test.status;
        startServer(faults);
        makeCroud();
        ASSERT_TRUE(pollUntil([&] { return shown(); })) << text();
        EXPECT_EQ(text(), kServerProblem);
        EXPECT_EQ(buttons(), "E");
        EXPECT_EQ(croud->action(), 0);
        pollFor(100ms);
        EXPECT_EQ(text(), kServerProblem);

        auto after = snapshot(root());
        after.erase("storage/quorvel/r81/bgm/resource.xml");
        EXPECT_EQ(after, before) << "only the list's copy may be written";
        EXPECT_FALSE(fs::exists(mediaFolder()) && !fs::is_empty(mediaFolder()));
        stopServer();
    }
}

TEST_F(CroudInstall, RefusedConnectionShowsTheServerProblem) {
    makeCroud();  // nobody listens on the default test port
    ASSERT_TRUE(pollUntil([&] { return shown(); }));
    EXPECT_EQ(text(), kServerProblem);
    EXPECT_FALSE(fs::exists(mediaFolder()));
}

TEST_F(CroudInstall, AListThatNeverEndsShowsTheServerProblem) {
    httplib::Server endless;
    endless.Get(R"(/r81/.*)", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/xml", [](std::size_t, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, ' ');
            return sink.write(block.data(), block.size());
        });
    });
    const int port = endless.bind_to_any_port("127.0.0.1");
    std::thread thread([&endless] { endless.listen_after_bind(); });
    while (!endless.is_running()) std::this_thread::sleep_for(1ms);
    serverUrl = "http://127.0.0.1:" + std::to_string(port);
    makeCroud();
    const bool shownInTime = pollUntil([&] { return shown(); });
    croud.reset();
    endless.stop();
    thread.join();
    ASSERT_TRUE(shownInTime);
    EXPECT_EQ(text(), kServerProblem);
    EXPECT_FALSE(fs::exists(mediaFolder()));
}

TEST_F(CroudInstall, NoNetworkAtStartShowsItsMessageAndSendsNothing) {
    serveThreeFiles();
    startServer();
    network_->up = false;
    makeCroud();
    EXPECT_EQ(text(), kNoNetwork);
    pollFor(100ms);
    EXPECT_EQ(text(), kNoNetwork);
    EXPECT_TRUE(network_->askedWithLoopback) << "the server is on loopback";
    EXPECT_EQ(stopServer(), "");
}

TEST_F(CroudInstall, LoopbackCountsAsANetworkOnlyForALoopbackServer) {
    cacheList(listXml({}));
    serverUrl = "http://user:secret@media.example:8081";
    makeCroud();  // the cached list is taken, so nothing is requested
    EXPECT_TRUE(croud->checkNetwork());
    EXPECT_FALSE(network_->askedWithLoopback);
}

TEST_F(CroudInstall, NoNetworkWhenDownloadIsPressedLeavesOnlyExit) {
    serveThreeFiles();
    startServer();
    makeCroud();
    ASSERT_TRUE(offerShown());
    network_->up = false;
    click("MyDown");
    EXPECT_EQ(text(), kDownloadNetwork);
    EXPECT_EQ(buttons(), "E");
    pollFor(50ms);
    EXPECT_EQ(croud->action(), 3);
    EXPECT_FALSE(fs::exists(mediaFolder()));
}

TEST_F(CroudInstall, ListTooSlowShowsTheNoAnswerMessageAndALateListIsStillTaken) {
    serveThreeFiles();
    mediaserver::MediaServerConfig faults;
    faults.delayMs = kHeld;
    startServer(faults);
    makeCroud();
    croud->update();
    clock.advance(Croud::kRequestTimeoutMs);
    croud->update();
    EXPECT_FALSE(shown()) << "12000 ms exactly is not yet too long";
    clock.advance(1);
    croud->update();
    EXPECT_EQ(text(), kNoAnswer);
    EXPECT_EQ(buttons(), "E");
    EXPECT_EQ(croud->action(), 0);
    releaseServer();
    ASSERT_TRUE(offerShown()) << "the list that came late is checked as usual: " << text();
}

TEST(CroudRequests, NoLimitOfTheNetworkLayerComesBeforeTheInstallersTimeOut) {
    for (const bool progress : {false, true}) {
        const stage::HttpOptions options = Croud::requestOptions(progress, 1000);
        EXPECT_EQ(options.reportProgress, progress);
        for (const int64_t limit : {options.timeoutMs, options.connectTimeoutMs, options.stallTimeoutMs})
            EXPECT_TRUE(limit == 0 || limit > Croud::kRequestTimeoutMs) << limit;
        EXPECT_NE(options.connectTimeoutMs, stage::HttpOptions{}.connectTimeoutMs) << "the 10 s default";
    }
}

TEST_F(CroudInstall, StalledDownloadIsCancelledAndTheOfferComesBack) {
    serveThreeFiles();
    cacheList(readText(served() / "r81" / "r81_v1_resource.xml"));
    mediaserver::MediaServerConfig faults;
    faults.delayMs = kHeld;
    startServer(faults);
    makeCroud();
    ASSERT_TRUE(offerShown());
    click("MyDown");
    croud->update();
    EXPECT_EQ(croud->action(), 6);
    clock.advance(Croud::kRequestTimeoutMs + 1);
    croud->update();
    EXPECT_EQ(croud->action(), 3);
    EXPECT_EQ(text(), kOffer);
    releaseServer();
    pollFor(1200ms);
    EXPECT_EQ(croud->action(), 3) << "the late answer is not taken";
    EXPECT_EQ(text(), kOffer);
    EXPECT_TRUE(namesIn(mediaFolder()).empty());
}

TEST_F(CroudInstall, FailedDownloadShowsTheServerProblemAndLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        int status = 0;
        int64_t cut = -1;
        int64_t extra = 0;  // bytes added to the served file, against the listed size
    };
    const std::vector<Case> cases = {
        {"not found", 404},
        {"server error", 500},
        {"cut body", 0, 700'000},
        {"longer than listed", 0, -1, 1},
        {"shorter than listed", 0, -1, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(served());
        fs::remove_all(mediaFolder());
        serveThreeFiles();
        if (test.extra != 0) serveMedia("1.kqm", zip(voices.size() + test.extra, 12));
        const Bytes stale(5, 7);
        writeFile(mediaFolder() / "1.kqm", stale);
        mediaserver::MediaServerConfig faults;
        if (test.status != 0) faults.statuses["/r81/zelmorhd/1.kqm"] = test.status;
        if (test.cut >= 0) faults.cuts["/r81/zelmorhd/1.kqm"] = test.cut;
        startServer(faults);
        makeCroud();
        ASSERT_TRUE(offerShown());
        click("MyDown");
        ASSERT_TRUE(pollUntil([&] { return croud->action() == 0; })) << text();
        EXPECT_EQ(text(), kServerProblem);
        EXPECT_EQ(buttons(), "E");
        EXPECT_EQ(readFile(mediaFolder() / "1.kqm"), stale) << "the old file stands, not a part of the new one";
        EXPECT_EQ(namesIn(mediaFolder()), (std::vector<std::string>{"1.kqm", "bgm01.kqm"}));
        pollFor(50ms);
        EXPECT_EQ(croud->action(), 0);
        stopServer();
    }
}

TEST_F(CroudInstall, FileThatCannotBeWrittenShowsTheWriteFailure) {
    serveThreeFiles();
    fs::create_directories(mediaFolder() / "bgm01.kqm" / "taken");
    startServer();
    makeCroud();
    ASSERT_TRUE(offerShown());
    click("MyDown");
    ASSERT_TRUE(pollUntil([&] { return text().find("파일오류") != std::string::npos; })) << text();
    EXPECT_TRUE(text().starts_with("미디어파일 다운로드 중\n\n다운로드(1/3) 파일오류\n\n*. 리소스 파일을 작성하는데 "
                                   "실패하였습니다."));
    EXPECT_EQ(buttons(), "E");
    pollFor(50ms);
    EXPECT_EQ(croud->action(), 6) << "stays where it is";
    EXPECT_EQ(namesIn(mediaFolder()), std::vector<std::string>{"bgm01.kqm"});
}

TEST_F(CroudInstall, NotEnoughSpaceShowsTheMegabytesNeeded) {
    const uint64_t huge = uint64_t{1} << 61;
    cacheList(listXml({{"bgm01.kqm", std::to_string(huge)}, {"1.kqm", "10"}}));
    makeCroud();
    EXPECT_FALSE(croud->update());
    EXPECT_EQ(text(), "용량이 부족합니다.\n최소한 " + std::to_string((huge + 10) / 1024 / 1024 + 1) +
                          "메가이상의 여유용량을 확보해주세요.");
    EXPECT_EQ(buttons(), "E");
    EXPECT_EQ(croud->action(), 0);
}

TEST_F(CroudInstall, OtherFolderAsksForTheRetryListOnceAndTakesItWhateverItsFolder) {
    const Bytes music = mp3(5000);
    const std::string folder = "Media v2";  // not the folder token's form
    serveList(listXml({{"bgm01.kqm", sizeOf(music)}}, "oldfoldr"));
    serveRetryList(listXml({{"bgm01.kqm", sizeOf(music)}}, folder));
    writeFile(servedMedia(folder) / "bgm01.kqm", music);
    startServer();
    makeCroud();
    ASSERT_TRUE(pollUntilAction(3)) << text();
    EXPECT_EQ(readFile(oldFolder() / "resource.xml"), readFile(served() / "r81" / "r81_v1_resource_retry.xml"));
    click("MyDown");
    ASSERT_TRUE(pollUntil([&] { return ready; })) << text();
    EXPECT_TRUE(scrambled(mediaFolder() / "bgm01.kqm"));
    const std::string log = stopServer();
    EXPECT_NE(log.find("/r81/Media v2/bgm01.kqm"), std::string::npos) << log;
    std::size_t retries = 0;
    for (auto at = log.find("r81_v1_resource_retry.xml"); at != std::string::npos;
         at = log.find("r81_v1_resource_retry.xml", at + 1))
        ++retries;
    EXPECT_EQ(retries, 1u);
}

TEST_F(CroudInstall, RetryListWhoseFolderIsNotOnePathComponentIsRefused) {
    for (const std::string folder : {"../../up", "a/b", "..", "", "c:x"}) {
        SCOPED_TRACE(folder);
        fs::remove_all(served());
        serveList(listXml({{"bgm01.kqm", "10"}}, "oldfoldr"));
        serveRetryList(listXml({{"bgm01.kqm", "10"}}, folder));
        startServer();
        makeCroud();
        ASSERT_TRUE(pollUntil([&] { return shown(); }));
        EXPECT_EQ(text(), kServerProblem);
        EXPECT_EQ(croud->action(), 0);
        stopServer();
    }
}

TEST_F(CroudInstall, OlderVersionsCopiesAreMovedInAndTheRestIsFetched) {
    const Bytes music = mp3(4000, 21), voices = zip(6000, 22), second = mp3(3000, 23), library = randomBytes(2000, 24);
    cacheList(listXml({{"bgm01.kqm", sizeOf(music)},
                       {"sheep.kqi", sizeOf(library)},
                       {"1.kqm", sizeOf(voices)},
                       {"bgm02.kqm", sizeOf(second)}}));
    writeFile(oldFolder() / "bgm01.mp3", music);    // an older version's copy in private storage
    writeFile(mediaFolder() / "bgm02.mp3", second);  // an older version's copy in the media folder
    writeFile(oldFolder() / "sheep.kqi", library);   // a same-name copy in private storage
    serveMedia("1.kqm", voices);
    startServer();
    makeCroud();

    EXPECT_FALSE(croud->update());
    EXPECT_EQ(text(), kMoving);
    EXPECT_EQ(buttons(), "");
    EXPECT_FALSE(croud->update());
    EXPECT_EQ(croud->action(), 3);
    EXPECT_EQ(readFile(mediaFolder() / "bgm01.kqm"), music);
    EXPECT_EQ(readFile(mediaFolder() / "bgm02.kqm"), second);
    EXPECT_FALSE(fs::exists(oldFolder() / "bgm01.mp3"));
    EXPECT_FALSE(fs::exists(mediaFolder() / "bgm02.mp3"));

    click("MyDown");
    ASSERT_TRUE(pollUntil([&] { return ready; })) << text();
    EXPECT_EQ(readFile(mediaFolder() / "sheep.kqi"), library);
    EXPECT_FALSE(fs::exists(oldFolder() / "sheep.kqi"));
    EXPECT_EQ(namesIn(mediaFolder()), (std::vector<std::string>{"1.kqm", "bgm01.kqm", "bgm02.kqm", "sheep.kqi"}));
    EXPECT_EQ(namesIn(oldFolder()), std::vector<std::string>{"resource.xml"});
    ASSERT_TRUE(croud->setFileCover(mediaText() + "1.kqm"));
    EXPECT_EQ(readFile(mediaFolder() / "1.kqm"), voices);
    const std::string log = stopServer();
    EXPECT_EQ(log.find("sheep.kqi"), std::string::npos);
    EXPECT_EQ(log.find("bgm0"), std::string::npos);
}

TEST(CroudNames, OnlyOnePlainComponentIsAName) {
    const std::vector<std::pair<std::string, bool>> names = {
        {"1.kqm", true},     {"sheep.kqi", true}, {"배경음악.kqm", true}, {"a..b.kqm", true},
        {"", false},         {".", false},        {"..", false},          {"../x", false},
        {"a/b", false},      {"/abs.kqm", false}, {"a\\b.kqm", false},    {"C:x.kqm", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, plain] : names) EXPECT_EQ(Croud::isPlainName(name), plain) << name;
}

TEST(CroudNames, DayStampHasNoLeadingZeros) {
    EXPECT_EQ(Croud::dayStamp(2026, 1, 15), "b2026115");
    EXPECT_EQ(Croud::dayStamp(2026, 11, 5), "b2026115");
    EXPECT_EQ(Croud::dayStamp(2026, 3, 5), "b202635");
    EXPECT_EQ(Croud::dayStamp(2026, 12, 31), "b20261231");
}

TEST(CroudNames, ServerAddressComesFromTheCommandLineThenTheEnvironment) {
    unsetenv(Croud::kServerVariable);
    EXPECT_EQ(Croud::serverAddress(std::nullopt), "http://127.0.0.1:8081");
    setenv(Croud::kServerVariable, "http://127.0.0.1:9000", 1);
    EXPECT_EQ(Croud::serverAddress(std::nullopt), "http://127.0.0.1:9000");
    EXPECT_EQ(Croud::serverAddress("http://127.0.0.1:7000"), "http://127.0.0.1:7000");
    unsetenv(Croud::kServerVariable);
}

}  // namespace
