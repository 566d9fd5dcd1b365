// The main loop: the media gate and its order, the fades, fast-forward on a held touch, the memory
// check and the frame clock. The clock is sampled right before the scene machine runs, so a frame
// that never sampled it did no scene work.

#include <algorithm>

#include "MainLoopFixture.h"
#include "file/ZmImageLayer.h"
#include "file/ZmUI.h"
#include "stage/display/Button.h"
#include "stage/display/TextField.h"
#include "stage/media/ImageLibrary.h"

namespace {

// One blocked state of the gate. The cases also fix its order: a music load or missing media stop
// it before the library is tried, while an inactive player stops it only afterwards, with the
// library already loaded.
struct GateCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool list;          // a cached list the installer accepts
    bool library;       // a good image library in the media folder
    bool musicLoading;
    bool active;
    bool libraryTried;  // the gate got as far as the library load
};

class MainLoopGate : public MainLoopFixture, public ::testing::WithParamInterface<GateCase> {};

// Sets up work for each later step, namely a sign to fade, a held touch and a catcher to release,
// so that a gate that let a frame through would change one of the values checked.
TEST_P(MainLoopGate, HoldsSceneWorkAndLaterStepsUntilEveryConditionHolds) {
    const GateCase& c = GetParam();
    if (c.library) writeLibrary();
    if (c.list) cacheList();
    makePlayer();
    player->m_bBgmLoad = c.musicLoading;
    player->m_bActive = c.active;
    player->m_pLoading->setVisible(true);
    player->m_pLoading->setAlpha(2);
    beginHold();
    showCatcher(0);

    for (int i = 0; i < 10; ++i) frame(16);
    // Fifteen frames of 16 ms come to only 240 ms, too short for a hold. The jump takes the touch
    // past 2000 ms, so fast-forward would begin if the frames got that far.
    clock.advance(2100);
    for (int i = 0; i < 5; ++i) frame(16);

    EXPECT_EQ(player->m_bPakStart, c.libraryTried);
    EXPECT_EQ(player->m_dNowTime, 0) << "the clock was sampled, so the scene machine ran";
    EXPECT_EQ(player->m_iInst, 0);
    EXPECT_FALSE(player->m_bSkipMode);
    EXPECT_TRUE(player->m_pEvent->visible());
    EXPECT_EQ(player->m_pLoading->alpha(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainLoopGate,
    ::testing::Values(GateCase{"MusicLoading", true, true, true, true, false},
                      GateCase{"MediaNotReady", false, false, false, true, false},
                      GateCase{"LibraryMissing", true, false, false, true, true},
                      GateCase{"Inactive", true, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoopFixture, OpensWhenTheMediaAreReadyAndTheLibraryLoaded) {
    startPlaying();
    ASSERT_TRUE(player->m_pPakClass);
    EXPECT_TRUE(player->m_pPakClass->hasClass("c_back_p"));
    EXPECT_EQ(player->m_dNowTime, clock.nowMs());
    frame(16);
    EXPECT_EQ(player->m_dFrameTime, 16);
    EXPECT_EQ(player->m_dNowTime, clock.nowMs());
}

// A missing and a damaged library have to end alike: one load attempt, no retry in later frames,
// and a dialog that offers only the exit.
TEST_F(MainLoopFixture, LibraryFailureShowsTheInstallerMessageOnce) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        // The trace list outlives each player, so the first pass must not count towards the
        // second.
        traces.clear();
        std::filesystem::remove_all(temp.path() / "documents");
        // Has to come before cacheList, which lists the file with its size if it exists. The
        // installer then has nothing to fetch, and the failure comes from loading the library.
        if (damaged) writeBytes(library(), std::vector<uint8_t>(300, 0x5A));
        cacheList();
        makePlayer();
        for (int i = 0; i < 20; ++i) frame();

        EXPECT_FALSE(player->m_pPakClass);
        EXPECT_EQ(player->m_dNowTime, 0);
        auto* dialog = dynamic_cast<stage::Container*>(player->child("MyCroudMsg"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->visible());
        EXPECT_NE(dialog->childAs<stage::TextField>("MyText")->text().find("이미지 파일을 읽지 못했습니다"),
                  std::string::npos);
        EXPECT_TRUE(dialog->child("MyExit")->visible());
        EXPECT_FALSE(dialog->child("MyOk")->visible());
        EXPECT_FALSE(dialog->child("MyDown")->visible());
        const auto tries = std::count_if(traces.begin(), traces.end(), [](const std::string& line) {
            return line.find("image library") != std::string::npos;
        });
        EXPECT_EQ(tries, 1);
    }
}

TEST_F(MainLoopFixture, RippleHidesWhileTheMediaAreNotReady) {
    // No list is cached and the network is off, so the media never become ready.
    makePlayer();
    player->m_pCursor->setVisible(true);
    player->m_pCursor->setAlpha(0.5);
    frame();
    EXPECT_FALSE(player->m_pCursor->visible());
}

// Both signs fade by the previous frame's time, and only when it was shorter than 100 ms.
TEST_F(MainLoopFixture, SignsFadeOnlyAfterShortFrames) {
    startPlaying();
    for (const int64_t ms : {16, 99, 100, 150}) {
        SCOPED_TRACE(ms);
        // This frame only sets the frame time that the next one fades by. The signs are set up
        // after it, so a single fade is measured.
        frame(ms);
        player->m_pCursor->setVisible(true);
        player->m_pCursor->setAlpha(0.5);
        player->m_pLoading->setVisible(true);
        player->m_pLoading->setAlpha(2);
        frame(16);
        // After a 99 ms frame the ripple drops from 0.5 to 0.401 and the loading sign from 2 to
        // 1.802. After 100 ms neither moves.
        const double step = ms < 100 ? static_cast<double>(ms) : 0.0;
        EXPECT_DOUBLE_EQ(player->m_pCursor->alpha(), 0.5 - step / 1000);
        EXPECT_DOUBLE_EQ(player->m_pLoading->alpha(), 2 - step / 500);
        EXPECT_TRUE(player->m_pCursor->visible());
        EXPECT_TRUE(player->m_pLoading->visible());
    }
}

TEST_F(MainLoopFixture, SignsHideOnceAlmostTransparent) {
    startPlaying();
    frame(16);
    player->m_pCursor->setVisible(true);
    player->m_pCursor->setAlpha(0.5);
    player->m_pLoading->setVisible(true);
    player->m_pLoading->setAlpha(2);
    int rippleFrames = 0;
    int loadingFrames = 0;
    for (int i = 1; i <= 100; ++i) {
        frame(16);
        // Keeps the last frame in which the sign was visible, so one that hid and came back would
        // raise the number.
        if (player->m_pCursor->visible()) rippleFrames = i;
        if (player->m_pLoading->visible()) loadingFrames = i;
    }
    EXPECT_EQ(rippleFrames, 30);   // 0.5 - 31 * 0.016 < 0.01
    EXPECT_EQ(loadingFrames, 62);  // 2 - 63 * 0.032 < 0.01
}

TEST_F(MainLoopFixture, MusicLoadFreezesTheLoadingSignButNotTheRipple) {
    startPlaying();
    // Leaves a frame time of 20 ms. The clock is not sampled during a music load, so the ripple
    // goes on fading by 20 ms a frame although the frames take 300, and five of them bring it to
    // 0.4.
    frame(20);
    player->m_bBgmLoad = true;
    player->m_pCursor->setVisible(true);
    player->m_pCursor->setAlpha(0.5);
    player->m_pLoading->setVisible(true);
    player->m_pLoading->setAlpha(2);
    const int64_t sampled = player->m_dNowTime;
    for (int i = 0; i < 5; ++i) frame(300);
    EXPECT_DOUBLE_EQ(player->m_pCursor->alpha(), 0.5 - 5 * 0.020);
    EXPECT_EQ(player->m_pLoading->alpha(), 2);
    EXPECT_EQ(player->m_dNowTime, sampled);
}

// What one release moves on, by the type of wait: type 0 advances the instruction cursor, type 1
// the typing position of the text.
struct SkipCase {
    double eventType;
    double inst;     // m_iInst after one release
    int64_t typing;  // iPosAction after one release
};

class MainLoopSkip : public MainLoopFixture, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(MainLoopSkip, HeldTouchReleasesOneCatcherWaitPerFrame) {
    const SkipCase& c = GetParam();
    // The player is halted here, so no scene work touches m_iInst and each change of it comes from
    // a release.
    startPlaying();
    beginHold();
    showCatcher(c.eventType);
    frame(2000);
    EXPECT_FALSE(player->m_bSkipMode) << "exactly 2000 ms is not a hold";
    EXPECT_TRUE(player->m_pEvent->visible());

    // The hold is now 2001 ms long. The same frame turns fast-forward on and makes the first
    // release.
    frame(1);
    EXPECT_TRUE(player->m_bSkipMode);
    EXPECT_TRUE(player->m_pSkipMode->visible());
    EXPECT_EQ(player->m_iInst, c.inst);
    EXPECT_EQ(player->m_pText->iPosAction, c.typing);
    EXPECT_EQ(player->m_pText->iTagWait, 0);
    EXPECT_FALSE(player->m_pText->MyMouse->visible());
    EXPECT_FALSE(player->m_pEvent->visible());
    EXPECT_FALSE(player->m_iTouch_Confirm);
    EXPECT_FALSE(player->m_iTouch_One);

    frame(16);  // no catcher shown: nothing to release
    EXPECT_EQ(player->m_iInst, c.inst);
    EXPECT_EQ(player->m_pText->iPosAction, c.typing);

    // Two releases in total, hence twice the values of the case: the cursor stands at 2 for type 0
    // and the typing position at 2 for type 1.
    showCatcher(c.eventType);
    frame(16);
    EXPECT_EQ(player->m_iInst, 2 * c.inst);
    EXPECT_EQ(player->m_pText->iPosAction, 2 * c.typing);

    // The lift leaves fast-forward on; only the next accepted touch ends it.
    player->m_iTouch_Mode = 0;
    // Fast-forward is still on, but without a held touch the catcher stays up and the counts do
    // not move.
    showCatcher(c.eventType);
    frame(16);
    EXPECT_TRUE(player->m_bSkipMode);
    EXPECT_TRUE(player->m_pSkipMode->visible());
    EXPECT_TRUE(player->m_pEvent->visible());
    EXPECT_EQ(player->m_iInst, 2 * c.inst);
}

INSTANTIATE_TEST_SUITE_P(EventTypes, MainLoopSkip,
                         ::testing::Values(SkipCase{0, 1, 0}, SkipCase{1, 0, 1}));

TEST_F(MainLoopFixture, HeldTouchDoesNotSkipWhileTheSystemMenuIsOpen) {
    startPlaying();
    player->m_pUI->m_pMenu->find("MySystem")->setPosition(690, 0);
    beginHold();
    showCatcher(0);
    // Well past the 2000 ms limit, so only the open menu can be what keeps fast-forward off.
    frame(2500);
    EXPECT_FALSE(player->m_bSkipMode);
    EXPECT_FALSE(player->m_pSkipMode->visible());
    EXPECT_TRUE(player->m_pEvent->visible());
    EXPECT_EQ(player->m_iInst, 0);
}

// Halted after a scene ran out of pages: the scene step stops, the rest of the frame does not.
TEST_F(MainLoopFixture, HaltedPlayerStillSamplesTheClockAndSkips) {
    startPlaying();
    beginHold();
    showCatcher(0);
    // One long frame still makes a single release, so the cursor goes to 1 however far the hold
    // has run over.
    frame(2500);
    EXPECT_EQ(player->m_dNowTime, clock.nowMs());
    EXPECT_EQ(player->m_iInst, 1);
}

TEST_F(MainLoopFixture, MemoryCheckEmptiesThePictureCachesOnlyAboveTheLimit) {
    startPlaying();
    int64_t inUse = 0;
    int reads = 0;
    // The reader refers to local variables of this test, so no frame may run on the player after
    // the test body ends.
    player->m_fnMemory = [&] {
        ++reads;
        return inUse;
    };
    // Fills the picture cache. If it held nothing, the 0 bytes expected at the end would prove
    // nothing.
    ASSERT_TRUE(player->m_pPakClass->newPicture("c_back_p"));
    const size_t cached = player->m_pPakClass->cachedBytes();
    ASSERT_GT(cached, 0u);

    frame();
    EXPECT_EQ(reads, 0) << "no check was asked for";

    // The limit itself is still allowed: the check runs and clears its request, but the cache
    // stays. One byte more empties it.
    inUse = ZmPlayer::kMemoryLimit;
    player->m_bGCCheck = true;
    frame();
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(player->m_bGCCheck);
    EXPECT_EQ(player->m_pPakClass->cachedBytes(), cached);

    inUse = ZmPlayer::kMemoryLimit + 1;
    player->m_bGCCheck = true;
    frame();
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(player->m_bGCCheck);
    EXPECT_EQ(player->m_pPakClass->cachedBytes(), 0u);
}

TEST_F(MainLoopFixture, EveryClockSampleMeasuresFromTheLastOne) {
    startPlaying();
    frame(16);
    clock.advance(5);
    // Asking for the time counts as a sample and moves the starting point, so the next frame
    // measures 16 ms and not 21.
    EXPECT_EQ(player->getNowTime(), clock.nowMs());
    EXPECT_EQ(player->m_dFrameTime, 5);
    frame(16);
    EXPECT_EQ(player->m_dFrameTime, 16);
}

// While a scene plays: the scene machine, then the executor, then the renderer. The executor's
// image ends in the frame it starts in, while the jump behind it waits for that image until the
// next frame, and the scene machine takes the jump up one frame later still.
TEST_F(MainLoopFixture, APlayingSceneRunsTheSceneMachineThenTheExecutorThenTheRenderer) {
    startScript(R"(<qvscript><scene>
        <node name="intro"><layer><layer name="a" object="o_a"/></layer>
          <inst><page id="0"><image name="a"/><goto scene="next"/></page></inst></node>
        <node name="next"><inst><page id="0"><wait/></page></inst></node>
      </scene></qvscript>)");
    // The installer and the gate take some frames first. Stopping at the first playing frame
    // matters, because the checks below describe exactly that one.
    for (int i = 0; i < 10 && !player->m_bScenePlay; ++i) frame();
    ASSERT_TRUE(player->m_bScenePlay) << "the scene never started";

    ASSERT_GT(player->m_pLayer.size(), 10u);
    // The cast gives null for an empty layer or another kind of record, so the next check covers
    // both.
    const auto image = std::dynamic_pointer_cast<ZmImageLayer>(player->m_pLayer[10]);
    ASSERT_TRUE(image) << "the executor ran in the frame the scene began";
    EXPECT_EQ(image->iStartAction, 0) << "the renderer ran after it";
    EXPECT_DOUBLE_EQ(image->MyImg->alpha(), 1);
    EXPECT_EQ(player->m_iInst, 1) << "the jump waited for the image";
    EXPECT_EQ(player->m_strSceneNext, "intro");

    // The scene machine has already had its turn when the executor sets the jump, so m_strScene
    // stays empty until the following frame.
    frame();
    EXPECT_EQ(player->m_strSceneNext, "next");
    EXPECT_EQ(player->m_strScene, "") << "the scene machine ran before the jump was set";
    frame();
    EXPECT_EQ(player->m_strScene, "next");
}

}  // namespace
