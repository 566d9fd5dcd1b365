#pragma once
// A started player whose scene work the test steps frame by frame, past the media gate: the scene
// machine, the reserve timers and the executor in the main loop's order, the renderer left out so
// that the test plays its part. Draws come from `draw`; the title voice plays on the virtual audio.

#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "StartupFixture.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "support/Mp3Fixture.h"

class SceneFixture : public StartupFixture {
protected:
    using Members = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

    ZmPlayer& startWith(const std::string& script) {
        writePackage(application() / "test.zm", script);
        start();
        ZmPlayer& p = player();
        p.m_pAudio = &harness.app().audio();
        p.m_fnRandom = [this] { return draw; };
        return p;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            harness.runFrames(1);
            ZmPlayer& p = player();
            p.getNowTime();
            p.QV_Set_XML(p.m_strSceneNext);
            if (p.m_bScenePlay) {
                p.m_pUtill->QV_Global_Reserve();
                p.QV_Inst_XML();
            }
        }
    }

    // The jump protocol, then the two frames a scene change takes without a fade.
    void jump(const std::string& scene, double page) {
        ZmPlayer& p = player();
        p.m_strScene = "";
        p.m_strSceneNext = scene;
        p.m_iPageNext = page;
        step(2);
    }

    // What the renderer does when a text has finished.
    void finishText() {
        player().m_pText->iStartAction = 0;
        player().m_bMulti = true;
    }

    std::filesystem::path mediaFolder() { return player().m_pSDPath; }

    // A stored archive written with libzip.
    void writeZip(const std::filesystem::path& file, const Members& members) {
        std::filesystem::create_directories(file.parent_path());
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, data] : members) {
            zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    }

    static std::vector<uint8_t> tone() { return encodeToneMp3({.seconds = 0.2}); }

    double draw = 0;
};
