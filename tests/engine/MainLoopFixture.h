#pragma once
// A full player (display tree, installer, menu object) on fresh folders and a virtual clock, driven
// one update() at a time. The installer becomes ready from a cached resource list without any
// network; the image library is packed from a one-picture folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LibPack.h"
#include "file/Croud.h"
#include "file/ZmFile.h"
#include "file/ZmPlayer.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/picture/Codec.h"
#include "stage/picture/Picture.h"
#include "stage/sys/Clock.h"
#include "support/FakeNetwork.h"
#include "support/TempFolder.h"
#include "zm-pack/ZmPack.h"

class MainLoopFixture : public ::testing::Test {
protected:
    using Path = std::filesystem::path;

    MainLoopFixture() { clips.loadFolder(Path(ZELMOR_SOURCE_DIR) / "res" / "clips"); }

    Path mediaFolder() const { return temp.path() / "documents" / "quorvel" / "r81" / "bgm"; }
    Path library() const { return mediaFolder() / "sheep.kqi"; }

    static void writeBytes(const Path& file, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A library with the one class "c_back_p", 8 x 8.
    void writeLibrary() {
        const Path pictures = temp.path() / "pictures";
        writeBytes(pictures / "back.png", stage::encodePng(*stage::Picture::create(8, 8, 0xFF336699)));
        std::filesystem::create_directories(mediaFolder());
        const libpack::PackOutcome packed = libpack::packFolder(library(), pictures);
        ASSERT_TRUE(packed.ok()) << packed.error;
    }

    // The cached resource list the installer accepts at once; it lists the library when one lies in
    // the media folder, so the installer finds nothing to fetch.
    void cacheList() {
        std::string files;
        if (std::filesystem::exists(library())) {
            files = "<file name=\"sheep.kqi\" size=\"" + std::to_string(std::filesystem::file_size(library())) + "\"/>";
        }
        const std::string xml = std::string("<resource check=\"ok\" ver=\"1\" path720=\"") + Croud::kFolderToken +
                                "\"><file res=\"720\">" + files + "</file></resource>";
        writeBytes(temp.path() / "storage" / "quorvel" / "r81" / "bgm" / "resource.xml", {xml.begin(), xml.end()});
    }

    // The installer sees no network, so without a cached list it never gets ready and sends nothing.
    void makePlayer() {
        const stage::Folders folders{temp.path() / "app", temp.path() / "storage", temp.path() / "documents"};
        ZmPlayer::Platform platform{clips, clock, "http://127.0.0.1:9", [this] { ++quits; },
                                    [this](const std::string& line) { traces.push_back(line); }};
        platform.network = std::make_shared<FakeNetwork>(false);
        platform.debugTrace = true;
        player = std::make_shared<ZmPlayer>(folders, std::move(platform));
    }

    // Media ready with a good library, then frames until the gate opens. Halted, so the scene
    // machine stays out of these frames; the rest of the frame step runs as in play.
    void startPlaying() {
        writeLibrary();
        cacheList();
        makePlayer();
        player->m_iState = 2;
        for (int i = 0; i < 10 && player->m_dNowTime == 0; ++i) frame();
        ASSERT_NE(player->m_dNowTime, 0) << "the gate never opened";
    }

    // Media ready with a good library and the script in the package: the scene machine starts
    // "intro" on the first frame past the gate.
    void startScript(const std::string& script) {
        writeLibrary();
        cacheList();
        makePlayer();
        const zmpack::ZmPackResult pack = zmpack::packZm({{"script.xml", {script.begin(), script.end()}}});
        ASSERT_TRUE(pack.ok()) << pack.error;
        const Path file = temp.path() / "app" / "test.zm";
        writeBytes(file, pack.bytes);
        auto package = std::make_shared<ZmFile>(1);
        ASSERT_TRUE(package->loadQvn(file.string(), 0));
        player->load(package);
    }

    void frame(int64_t ms = 16) {
        clock.advance(ms);
        player->update();
    }

    // A touch accepted by the recogniser and held since now.
    void beginHold() {
        player->m_iTouch_Mode = 1;
        player->m_iTouch_TimeNow = clock.nowMs();
    }

    // The click catcher shown for a wait of the given type.
    void showCatcher(double type) {
        player->m_iEvent_Type = type;
        player->m_pEvent->setVisible(true);
        player->m_pText->MyMouse->setVisible(true);
        player->m_pText->iTagWait = 1;
        player->m_iTouch_Confirm = true;
        player->m_iTouch_One = true;
    }

    TempFolder temp;
    stage::ClipLibrary clips;
    stage::VirtualClock clock{1000};
    std::shared_ptr<ZmPlayer> player;
    std::vector<std::string> traces;
    int quits = 0;
};
