// Leaving and returning to the foreground: the read-page mark, the silence, the held main loop,
// and the page entered again a second after the return, on the frame clock's timers.

#include <memory>
#include <string>

#include "SceneFixture.h"
#include "file/SaveFile.h"
#include "stage/media/Channel.h"
#include "stage/media/Sound.h"
#include "stage/render/Renderer.h"

namespace {

// The text on page 1 is long enough to be still in the middle of typing after 40 frames.
const std::string kTwoPages = R"(<qvscript><scene>
  <node name="intro"><inst><page id="0"><wait/></page></inst></node>
  <node name="s"><inst>
    <page id="0"><wait/></page>
    <page id="1"><content><text data="떠나기 전에 한마디만 더 하고 싶었어요. 들어 줄래요?"/></content><wait/></page>
  </inst></node>
</scene></qvscript>)";

class Activation : public SceneFixture {
protected:
    void SetUp() override {
        startWith(kTwoPages);
        sound = stage::Sound::fromBytes(harness.app().audio(), tone());
        ASSERT_TRUE(sound->playable());
    }
    std::shared_ptr<stage::Channel> playing() { return sound->play(100, 1); }
    // Runs the player by hand, one step and then one render pass per frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            step();
            player().QV_Render_XML();
        }
    }
    stage::Renderer& renderer() { return harness.app().renderer(); }

    std::shared_ptr<stage::Sound> sound;
};

TEST_F(Activation, LeavingWhileTypingSilencesAndReturningEntersThePageAgainASecondLater) {
    ZmPlayer& p = player();
    jump("s", 1);
    frames(40);
    ASSERT_EQ(p.m_pText->iStartAction, 1) << "the text is being typed";
    ASSERT_GT(p.m_pText->iPosAction, 0);
    ZmSoundSlot& bgm = *p.m_pBGM;
    ZmSoundSlot& fx = *p.m_pFX;
    bgm.MyCh = playing();
    fx.MyCh = playing();
    fx.MyCh_C2 = playing();
    // Held here as well, so the channel can still be asked after leaving, whatever becomes of the
    // slot's own pointer.
    const std::shared_ptr<stage::Channel> voice = playing();
    p.m_pVoice->MyCh = voice;
    p.m_pFXUI->MyCh = playing();
    p.m_iVolumeB = 0.5;

    // Leaving treats the channels differently: music plays on at volume 0, effects and voice stop,
    // and the interface sounds continue.
    harness.deactivate();
    EXPECT_FALSE(p.m_bActive);
    EXPECT_TRUE(bgm.MyCh->playing());
    EXPECT_EQ(bgm.MyCh->volume(), 0);
    EXPECT_FALSE(fx.MyCh->playing());
    EXPECT_FALSE(fx.MyCh_C2->playing());
    EXPECT_FALSE(voice->playing());
    EXPECT_TRUE(p.m_pFXUI->MyCh->playing()) << "click sounds are left alone";
    EXPECT_EQ(p.m_pSav->getSkipPage(), 1) << "the page being read is marked";

    harness.advance(3000);
    harness.activate();
    EXPECT_TRUE(p.m_bActive);
    // The music comes back at m_iVolumeB, set to 0.5 above, not at the volume its channel was
    // started with.
    EXPECT_EQ(bgm.MyCh->volume(), 0.5);
    EXPECT_EQ(renderer().quality(), stage::RenderQuality::Best);
    // 960 and 60 more make 1020 ms, so the one-second delay ends between the two checks.
    harness.advance(960);
    EXPECT_EQ(p.m_strScene, "s") << "not before a second has passed";
    harness.advance(60);
    // Entering again is only requested here: the current scene is emptied and the next one filled
    // in. The frames below carry out the jump.
    EXPECT_EQ(p.m_strScene, "");
    EXPECT_EQ(p.m_strSceneNext, "s");
    EXPECT_EQ(p.m_iPageNext, 1);
    EXPECT_EQ(renderer().quality(), stage::RenderQuality::Low);
    frames(2);
    EXPECT_EQ(p.m_strScene, "s");
    EXPECT_EQ(p.m_iPage, 1);
    EXPECT_EQ(p.m_pText->iPosAction, 0) << "the page's text starts over";
}

TEST_F(Activation, AReturnWithoutAScenePendingJumpOrAnotherLeaveEntersNothing) {
    ZmPlayer& p = player();
    jump("s", 1);
    harness.deactivate();
    harness.activate();
    harness.advance(500);
    // The second leave comes 500 ms after the return. The 600 ms that follow pass the first
    // return's full second while the player is inactive, so the page is not entered, yet the
    // quality still drops to Low.
    harness.deactivate();
    harness.advance(600);
    EXPECT_EQ(p.m_strScene, "s");
    EXPECT_EQ(renderer().quality(), stage::RenderQuality::Low);

    harness.activate();
    // An empty scene with a next one set is a jump already on its way. Its page 0 must survive;
    // entering the old page again would put 1 there.
    p.m_strScene = "";
    p.m_strSceneNext = "s";
    p.m_iPageNext = 0;
    harness.advance(1100);
    EXPECT_EQ(p.m_iPageNext, 0);

    // Without a scene the return starts no timer at all, and the quality is not raised.
    p.m_strScene = "";
    harness.deactivate();
    harness.activate();
    EXPECT_EQ(renderer().quality(), stage::RenderQuality::Low);
    EXPECT_EQ(harness.app().timers().pending(), 0u);
}

TEST_F(Activation, TwoReturnsHalfASecondApartEnterThePageTwice) {
    ZmPlayer& p = player();
    jump("s", 0);
    int reentries = 0;
    harness.deactivate();
    harness.activate();
    harness.advance(500);
    // A second return without a leave in between. Each return has its own timer, due 1000 and 1500
    // ms after the first one.
    harness.activate();
    for (int i = 0; i < 120; ++i) {
        harness.runFrames(1);
        if (p.m_strScene.empty()) {
            ++reentries;
            // Carries out the requested jump, so that the scene is set again before the second
            // timer falls due. With the scene still empty that timer would enter nothing.
            step();
        }
    }
    EXPECT_EQ(reentries, 2);
}

}  // namespace
