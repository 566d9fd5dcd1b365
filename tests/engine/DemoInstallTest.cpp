// The demo's resource server folder as the build lays it out, and the demo's install flow on it: the
// demo application on the headless stage against the media server in-process, in temporary folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "ZelmorPlayer.h"
#include "file/Croud.h"
#include "file/ZmCatalogue.h"
#include "media-server/MediaServer.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/Clip.h"
#include "stage/media/ImageLibrary.h"
#include "stage/media/ZipArchive.h"
#include "stage/sys/Clock.h"
#include "support/Harness.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Listing = std::vector<std::pair<std::string, uint64_t>>;

const fs::path kServed = ZELMOR_BINARY_DIR "/demo/server";
const fs::path kDemoApp = ZELMOR_BINARY_DIR "/demo/app";
// Folder of the media files themselves. The two XML lists lie one level above it, so a walk over
// this folder meets media only.
const fs::path kServedMedia = kServed / "r81" / Croud::kFolderToken;
constexpr const char* kDialog = "ZelmorPlayer.ZmPlayer.MyCroudMsg";
constexpr const char* kDownload = "ZelmorPlayer.ZmPlayer.MyCroudMsg.MyDown";

// A file that cannot be opened gives an empty vector rather than an error, and begins() then turns
// it down.
Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size test comes first, so an empty or one-byte file gives false instead of a read past the
// end.
bool begins(const Bytes& bytes, uint8_t first, uint8_t second) {
    return bytes.size() >= 2 && bytes[0] == first && bytes[1] == second;
}

// The served list read by the installer itself: as a cached copy, which it accepts at construction.
std::vector<Croud::Entry> listAsTheInstallerReadsIt(const fs::path& storage) {
    // The list is copied under the name resource.xml into the same folder that is passed to the
    // installer below.
    const fs::path old = storage / "quorvel" / "r81" / "bgm";
    fs::create_directories(old);
    fs::copy_file(kServed / "r81" / "r81_v1_resource.xml", old / "resource.xml");
    stage::ClipLibrary clips;
    clips.loadFolder(fs::path(ZELMOR_SOURCE_DIR) / "res" / "clips");
    stage::VirtualClock clock;
    Croud croud("google", 1, "1", old.generic_string() + "/", (storage / "media").generic_string() + "/",
                std::dynamic_pointer_cast<stage::Clip>(clips.make("MyCroudMsg")), "http://127.0.0.1:9", clock,
                {[] {}, [](const std::string&) {}, nullptr});
    // No update() runs before this, so the state is the one construction left. The check is an
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(croud.action(), 2) << "the list passes the installer's test";
    return croud.entries();
}

TEST(DemoServerFolder, InstallerReadsTheListAndEveryListedSizeIsTheServedFileSize) {
    ASSERT_TRUE(fs::is_directory(kServedMedia)) << "the demo_server target lays out " << kServed;
    TempFolder temp;
    const std::vector<Croud::Entry> entries = listAsTheInstallerReadsIt(temp.path());

    // Names are gathered from the list and from the folder and compared as sets, so both a listed
    // file that is not served and a served file that is not listed fail. For a listed file that is
    // absent, file_size throws, which fails the test earlier.
    std::set<std::string> listed;
    for (const Croud::Entry& entry : entries) {
        listed.insert(entry.name);
        EXPECT_EQ(entry.size, fs::file_size(kServedMedia / entry.name)) << entry.name;
    }
    std::set<std::string> served;
    for (const auto& file : fs::directory_iterator(kServedMedia)) served.insert(file.path().filename().string());
    EXPECT_EQ(listed, served);
    // The retry list must match the main one byte for byte, so the checks above hold for it too.
    EXPECT_EQ(readAll(kServed / "r81" / "r81_v1_resource_retry.xml"), readAll(kServed / "r81" / "r81_v1_resource.xml"));
}

TEST(DemoServerFolder, HoldsTheMusicOfEveryBgmAnArchivePerSceneAndTheStartSceneVoices) {
    pugi::xml_document script;
    ASSERT_TRUE(script.load_file(ZELMOR_SOURCE_DIR "/demo/script.xml"));
    const pugi::xml_node root = script.child("qvscript");
    // Archives are named by the scene's position in the script, counted from 1: the first node
    // needs 1.kqm, the second 2.kqm.
    int scenes = 0;
    for (const pugi::xml_node scene : root.child("scene").children("node")) {
        ++scenes;
        const Bytes archive = readAll(kServedMedia / (std::to_string(scenes) + ".kqm"));
        EXPECT_TRUE(begins(archive, 'P', 'K')) << "scene " << scenes;
        EXPECT_TRUE(stage::ZipArchive::open(std::make_shared<const Bytes>(archive))) << "scene " << scenes;
        for (const pugi::xml_node page : scene.child("inst").children("page")) {
            for (const pugi::xml_node bgm : page.children("bgm")) {
                // The music file is found in two steps: the bgm name picks a layer of this scene,
                // whose object attribute names a node in the script's object table, and that
                // node's frame holds the file name. pugixml gives empty strings for a missing node
                // or attribute, so a broken link ends up as an empty name.
                const std::string object =
                    scene.child("layer").find_child_by_attribute("layer", "name", bgm.attribute("name").value())
                        .attribute("object").value();
                std::string music =
                    root.child("object").find_child_by_attribute("node", "name", object.c_str()).child("frame")
                        .attribute("load").value();
                // This stops the test on such an empty name and guarantees the four characters the
                // next line cuts off, as in theme.mp3 becoming theme.kqm.
                ASSERT_TRUE(music.ends_with(".mp3")) << object;
                music.replace(music.size() - 4, 4, ".kqm");
                // Only the extension differs: the content must still open directly with an MP3
                // frame, so a file that starts with an ID3 tag would fail.
                EXPECT_TRUE(begins(readAll(kServedMedia / music), 0xFF, 0xFB)) << music;
            }
        }
    }
    // The exact count also catches a script whose scene list was not found, where the loop would
    // check nothing.
    EXPECT_EQ(scenes, 15);
}

// The voice gallery plays and exports every clip of the voice table from the extra archive.
TEST(DemoServerFolder, TheExtraArchiveHoldsEveryClipOfTheVoiceTable) {
    auto extra = stage::ZipArchive::open(std::make_shared<const Bytes>(readAll(kServedMedia / "40.kqm")));
    ASSERT_TRUE(extra);
    std::ifstream table(kDemoApp / "res" / "tables" / "voice.txt");
    int clips = 0;
    // The clip name is whatever follows the last ## of a record: in a##b##c.mp3 that mark is at 4,
    // so the name starts at 6 and is c.mp3. A table that cannot be opened gives no records and
    // fails the count at the end.
    for (std::string record; std::getline(table, record);) {
        const std::string clip = record.substr(record.rfind("##") + 2);
        const auto data = extra->member(clip);
        ASSERT_TRUE(data) << clip;
        EXPECT_TRUE(begins(*data, 0xFF, 0xFB)) << clip;
        ++clips;
    }
    EXPECT_EQ(clips, 33);
}

// Each picture goes through two lookups: the catalogue turns the script's file name into a class
// name, and the library must hold that class.
TEST(DemoServerFolder, EveryPictureTheScriptNamesIsACataloguePictureOfTheLibrary) {
    pugi::xml_document script;
    ASSERT_TRUE(script.load_file(ZELMOR_SOURCE_DIR "/demo/script.xml"));
    auto library = stage::ImageLibrary::openFile(ZELMOR_BINARY_DIR "/demo/sheep.kqi");
    ASSERT_TRUE(library);
    const ZmCatalogue catalogue = ZmCatalogue::load(kDemoApp / "res" / "tables");
    int pictures = 0, partial = 0;
    for (const pugi::xml_node object : script.child("qvscript").child("object").children("node")) {
        const std::string file = object.child("frame").attribute("load").value();
        // Objects that load something else, such as music, are passed over and not counted.
        if (!file.ends_with(".png") && !file.ends_with(".jpg")) continue;
        SCOPED_TRACE(file);
        ++pictures;
        const auto libraryClass = catalogue.classFor(file);
        ASSERT_TRUE(libraryClass);
        EXPECT_TRUE(library->hasClass(*libraryClass));
        // The pointer is null for an ordinary picture. A partial one also needs the picture it is
        // based on in the library.
        if (const ZmCatalogue::Partial* part = catalogue.partial(file)) {
            ++partial;
            EXPECT_TRUE(library->hasClass(*catalogue.classFor(part->strBase))) << part->strBase;
        }
    }
    EXPECT_GT(pictures, 5);
    EXPECT_GE(partial, 1) << "the demo shows a partial picture";
}

// Runs the demo as a user would, possibly several times in one test: start() and stop() replace
// the player and server, while the harness and its folders stay, so a later run finds what an
// earlier one installed.
class DemoInstall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(kServedMedia)) << "the demo_server target lays out " << kServed;
        // The player works on a copy of the application in the harness's folders, leaving the
        // build's own output untouched.
        fs::copy(kDemoApp, harness.app().folders().application, fs::copy_options::recursive);
    }
    // Also ends a run that a failed ASSERT cut short. After a test's own stop() it finds nothing
    // left to do.
    void TearDown() override { stop(); }

    fs::path mediaFolder() { return harness.app().folders().documents / "quorvel" / "r81" / "bgm"; }

    // The media server on the demo's folder and a fresh player pointed at it.
    void start() {
        // A new log for each run, so stop() reports the requests of that run alone. It is made
        // before the server, which is handed a reference to it.
        log_ = std::make_unique<std::ostringstream>();
        server_ = std::make_unique<mediaserver::MediaServer>(mediaserver::MediaServerConfig{kServed, 0, 0, {}, {}}, *log_);
        ASSERT_TRUE(server_->start());
        entry_ = std::make_shared<ZelmorPlayer>(harness.app(), harness.app().folders().application / "res",
                                                "http://127.0.0.1:" + std::to_string(server_->port()),
                                                [](const std::string&) {});
        harness.root().addChild(entry_);
        ASSERT_TRUE(entry_->pPlayer) << "the demo package opens";
    }
    // Ends the player and the server; the request paths the server saw, in order.
    std::vector<std::string> stop() {
        // The order matters: the player leaves the stage and is released while its server still
        // exists, then the server goes, and only then is the log read.
        if (entry_) harness.root().removeChild(entry_.get());
        entry_.reset();
        server_.reset();
        std::vector<std::string> paths;
        if (!log_) return paths;
        std::istringstream lines(log_->str());
        // Each log line starts with the method and the path: from "GET /a 200" the path /a is kept
        // and getline drops the rest.
        for (std::string method, path, rest; lines >> method >> path && std::getline(lines, rest);)
            paths.push_back(path);
        log_.reset();
        return paths;
    }

    // Frames until done. While a request is out the virtual clock stands still and only the installer
    // is polled, as the main loop polls it, so however slow the loopback server is the installer's
    // time-out never fires; the wall-clock limit only keeps a broken test from hanging.
    template <typename Done>
    bool framesUntil(Done done, int limit = 3000) {
        // The limit counts frames only. Polls while waiting do not use it up, so the wall-clock
        // deadline is what bounds them.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        for (int i = 0; i < limit && std::chrono::steady_clock::now() < deadline;) {
            if (done()) return true;
            if (installer().waiting()) {
                installer().update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            harness.runFrames(1);
            ++i;
            // Remembers that the offer was on show in any frame run here, even if it is gone by
            // the end. It is never cleared here, so a test resets it before the run it asks about.
            if (harness.node(kDownload).visible() && harness.node(kDialog).visible()) offered = true;
        }
        // Asked once more because the last frame allowed may be the one that met the condition.
        return done();
    }
    // Usable only between start() and stop(), since it reaches through the current player.
    Croud& installer() { return *entry_->pPlayer->m_pCroud; }
    bool ready() { return installer().action() == 9; }
    bool offerShown() { return harness.node(kDialog).visible() && harness.node(kDownload).visible(); }

    // The files of the media folder with their sizes, by name.
    Listing installed() {
        // Directory order is unspecified, so the list is sorted to compare equal to byName() of
        // the installer's entries.
        Listing files;
        for (const auto& file : fs::directory_iterator(mediaFolder()))
            files.emplace_back(file.path().filename().string(), fs::file_size(file.path()));
        std::sort(files.begin(), files.end());
        return files;
    }
    static Listing byName(const std::vector<Croud::Entry>& entries) {
        Listing files;
        for (const Croud::Entry& entry : entries) files.emplace_back(entry.name, entry.size);
        std::sort(files.begin(), files.end());
        return files;
    }

    // Declared before the player and server, so it is destroyed after them; the player is built on
    // its app.
    stage::test::Harness harness;
    bool offered = false;

private:
    std::unique_ptr<std::ostringstream> log_;
    std::unique_ptr<mediaserver::MediaServer> server_;
    std::shared_ptr<ZelmorPlayer> entry_;
};

// Three runs over the same folders: an empty start, a complete installation, and one with a single
// file removed.
TEST_F(DemoInstall, FirstRunAsksAndInstallsNextStartsAtOnceAndADeletedFileIsFetchedAlone) {
    start();
    ASSERT_TRUE(framesUntil([&] { return offerShown(); })) << "the first run offers the download";
    harness.tap(kDownload);
    const auto tapped = std::chrono::steady_clock::now();
    ASSERT_TRUE(framesUntil([&] { return ready(); }));
    const auto installMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tapped).count();
    RecordProperty("install_ms", static_cast<int>(installMs));
    // Taken before stop(), because the installer and its entries go with the player.
    const Listing listed = byName(installer().entries());
    harness.runFrames(300);  // into the start scene, which opens its archives and music
    std::vector<std::string> requests = stop();

    std::vector<std::string> expected = {"/r81/r81_v1_resource.xml"};
    for (const auto& [name, size] : listed) expected.push_back("/r81/zelmorhd/" + name);
    // Sorting leaves the order of the downloads open, yet a file requested twice still fails
    // because the vectors would differ in length.
    std::sort(requests.begin(), requests.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requests, expected) << "the list and each media file once";
    EXPECT_EQ(installed(), listed);
    int plain = 0;
    for (const auto& [name, size] : installed()) {
        const Bytes bytes = readAll(mediaFolder() / name);
        // A file counts as plain when its first two bytes are still those of an MP3 frame or a zip
        // archive, the same marks the served copies are tested for.
        if (name.ends_with(".kqm") && (begins(bytes, 0xFF, 0xFB) || begins(bytes, 'P', 'K'))) ++plain;
    }
    EXPECT_LE(plain, 1) << "music and voices lie scrambled but for the one opened last";

    // Still true from the first run, so it must be cleared for the check below to speak of this
    // run.
    offered = false;
    start();
    ASSERT_TRUE(framesUntil([&] { return ready(); }));
    EXPECT_FALSE(offered) << "the next run starts from the installed media";
    EXPECT_EQ(stop(), std::vector<std::string>{}) << "and asks the server nothing";

    fs::remove(mediaFolder() / "4.kqm");
    start();
    ASSERT_TRUE(framesUntil([&] { return offerShown(); })) << "a missing file is offered again";
    harness.tap(kDownload);
    ASSERT_TRUE(framesUntil([&] { return ready(); }));
    // The exact match shows that not even the list is requested again, only the missing file.
    EXPECT_EQ(stop(), std::vector<std::string>{"/r81/zelmorhd/4.kqm"});
    EXPECT_EQ(installed(), listed);
}

}  // namespace
