#pragma once
// A started player whose scene work the test steps frame by frame, past the media gate: the scene
// machine, the reserve timers and the executor in the main loop's order, the renderer left out so
// that the test plays its part. Draws come from `draw`; the title voice plays on the virtual audio.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "StartupFixture.h"
#include "StoredZip.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "support/Mp3Fixture.h"

class SceneFixture : public StartupFixture {
protected:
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

    static std::vector<uint8_t> tone() { return encodeToneMp3({.seconds = 0.2}); }

    double draw = 0;
};
