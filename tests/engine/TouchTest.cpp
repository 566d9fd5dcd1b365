/*
 * Checks how touches become gestures and what an accepted one does to a waiting text. The
 * classifier is fed plain numbers from a table; the other tests send presses, releases and taps
 * through the harness to a started player and read its touch flags, m_iInst and the text state.
 * Advancing takes two flags, one from a press on the catcher and one from a completed tap, and
 * whichever comes second acts. Several tests touch more than once on one player, so frames are run
 * between touches to let time pass: a tap less than 200 ms after the last one is a double tap.
 */
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "file/ZmUI.h"
#include "stage/app/StageInput.h"

namespace {

using Gesture = ZmPlayer::Gesture;

// The first rule that matches wins, so (150, 90) is a vertical swipe although it is also past the
// horizontal limit, and a 3000 ms touch 10 ms after the last is a hold, not a double tap. The
// limits are strict: 80, 100 and 2000 are still taps and 81, 101 and 2001 are not, while a double
// tap needs less than 200.
TEST(TouchGesture, ClassifiesInTheOrderVerticalHorizontalHoldDoubleTap) {
    const struct {
        double offsetX, offsetY;  // start minus end
        int64_t held, sinceLast;
        Gesture gesture;
    } cases[] = {
        {0, 80, 100, 1000, Gesture::Tap},          {0, 81, 100, 1000, Gesture::SwipeUp},
        {0, -81, 100, 1000, Gesture::SwipeDown},   {100, 0, 100, 1000, Gesture::Tap},
        {101, 0, 100, 1000, Gesture::SwipeLeft},   {-101, 0, 100, 1000, Gesture::SwipeRight},
        {150, 90, 100, 1000, Gesture::SwipeUp},    {0, 0, 2000, 1000, Gesture::Tap},
        {0, 0, 2001, 1000, Gesture::Hold},         {60, 0, 2500, 1000, Gesture::Hold},
        {0, 0, 100, 199, Gesture::DoubleTap},      {0, 0, 100, 200, Gesture::Tap},
        {0, 90, 3000, 10, Gesture::SwipeUp},       {0, 0, 3000, 10, Gesture::Hold},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZmPlayer::touchGesture(c.offsetX, c.offsetY, c.held, c.sinceLast), c.gesture)
            << c.offsetX << " " << c.offsetY << " " << c.held << " " << c.sinceLast;
    }
}

class Touch : public StartupFixture {
protected:
    void SetUp() override {
        writePackage(application() / "test.zm");
        start();
        // Touches are refused while the scene is "intro", so the tests need another scene name
        // before the first press.
        player().m_strScene = "play";
        harness.runFrames(1);
    }
    // With type 0 the completed tap raises m_iInst; with type 1 it moves the text on by one
    // position and clears iTagWait.
    void showCatcher(double type) {
        player().m_pEvent->setVisible(true);
        player().m_iEvent_Type = type;
    }
};

TEST_F(Touch, OnlyTouchesInThePlayAreaOutsideTheIntroWithInputOnAreAccepted) {
    const struct {
        double y;
        const char* scene;
        double active;
        bool accepted;
    } cases[] = {
        {169, "play", 1, false}, {170, "play", 1, true}, {500, "intro", 1, false}, {500, "play", 0, false},
    };
    for (const auto& c : cases) {
        player().m_strScene = c.scene;
        player().m_iTouch_Active = c.active;
        // Set again for each case, so that its being off after the press can only come from that
        // press.
        player().m_bSkipMode = true;
        harness.press(640, c.y);
        EXPECT_EQ(player().m_iTouch_Mode == 1, c.accepted) << c.y << " " << c.scene;
        // Only an accepted touch ends fast-forward.
        EXPECT_EQ(player().m_bSkipMode, !c.accepted) << c.y << " " << c.scene;
        harness.release(640, c.y);
        EXPECT_EQ(player().m_iTouch_Mode, 0);
        harness.runFrames(20);
    }
}

TEST_F(Touch, ACatcherTapNeedsThePressAndTheTapInEitherOrder) {
    ZmPlayer& p = player();
    // The press first, then the tap: acted on at the release.
    showCatcher(0);
    harness.press(640, 500);
    EXPECT_EQ(p.m_iInst, 0);
    harness.runFrames(3);
    harness.release(640, 500);
    EXPECT_EQ(p.m_iInst, 1);
    EXPECT_FALSE(p.m_pEvent->visible());
    EXPECT_FALSE(p.m_iTouch_Confirm || p.m_iTouch_One);

    // A tap that reached the scene with no catcher up leaves its flag; the next press on the
    // catcher acts at once.
    harness.runFrames(20);
    harness.tap(640, 500);
    EXPECT_TRUE(p.m_iTouch_One);
    EXPECT_EQ(p.m_iInst, 1);
    harness.runFrames(20);
    showCatcher(1);
    // Both values are planted before the press, so the step from 4 to 5 and the cleared wait show
    // that it acted without a release.
    p.m_pText->iPosAction = 4;
    p.m_pText->iTagWait = 1;
    harness.press(640, 500);
    EXPECT_EQ(p.m_pText->iPosAction, 5);
    EXPECT_EQ(p.m_pText->iTagWait, 0);
    EXPECT_FALSE(p.m_pEvent->visible());
    harness.release(640, 500);
}

TEST_F(Touch, ATapWhileTheSystemMenuIsOpenNeverAdvancesAndKeepsBothFlags) {
    ZmPlayer& p = player();
    showCatcher(0);
    // Puts the menu under the tap at x 700; the catcher is up as well but must not win.
    p.m_pUI->m_pMenu->find("MySystem")->setX(690);
    harness.tap(700, 500);  // on the menu: the menu object keeps the tap
    EXPECT_EQ(p.m_iInst, 0);
    EXPECT_FALSE(p.m_iTouch_One);
    EXPECT_TRUE(p.m_pEvent->visible());
    // A catcher press that finds both flags set while the menu is open leaves them set.
    p.m_iTouch_One = true;
    p.onConfirm();
    EXPECT_EQ(p.m_iInst, 0);
    EXPECT_TRUE(p.m_iTouch_Confirm && p.m_iTouch_One);
    EXPECT_TRUE(p.m_pEvent->visible());
}

TEST_F(Touch, ALostReleaseEndsTheTouch) {
    for (const char* how : {"cancel", "deactivate", "letterbox"}) {
        const bool classified = std::string(how) == "letterbox";
        showCatcher(0);
        // The end time of the last classified touch; a cancelled press has to leave it alone.
        const int64_t lastEnd = player().m_iTouch_TimePast;
        harness.press(640, 500);
        harness.advance(100);
        ASSERT_EQ(player().m_iTouch_Mode, 1) << how;
        if (std::string(how) == "cancel") {
            harness.app().deliver({stage::InputKind::Cancel, 0, 0, stage::Key::Back, {}});
        } else if (classified) {
            // The press at 640 and a release left of 0 lie more than 100 apart, so this is
            // classified as a swipe and m_iInst stays 0.
            harness.release(-20, 500);  // below the stage, in the window's bar
        } else {
            harness.deactivate();
            harness.activate();
        }
        EXPECT_EQ(player().m_iTouch_Mode, 0) << how;
        // A press the platform cancelled is no gesture: no tap passes the wait.
        EXPECT_EQ(player().m_iTouch_TimePast, classified ? harness.nowMs() : lastEnd) << how;
        EXPECT_EQ(player().m_iInst, 0) << how;
        // A touch still counted as down would now be past the 2000 ms hold limit, so fast-forward
        // staying off shows that it has really ended.
        harness.advance(2500);
        EXPECT_FALSE(player().m_bSkipMode) << how;
        player().m_pEvent->setVisible(false);
        // The press on the catcher may have left this flag set, and the next round must not start
        // with half of the pair.
        player().m_iTouch_Confirm = false;
    }
}

TEST_F(Touch, TheRippleShowsAtTheReleaseUnlessItStandsThereAlready) {
    ZmPlayer& p = player();
    harness.tap(400, 300);
    EXPECT_TRUE(p.m_pCursor->visible());
    EXPECT_EQ(p.m_pCursor->x(), 400);
    EXPECT_EQ(p.m_pCursor->y(), 300);
    EXPECT_NEAR(p.m_pCursor->alpha(), 0.5, 1e-9);
    // Marks the ripple: showing it afresh would put the alpha back to 0.5.
    p.m_pCursor->setAlpha(0.2);
    harness.runFrames(20);
    harness.tap(400, 300);
    EXPECT_NEAR(p.m_pCursor->alpha(), 0.2, 1e-9);
}

TEST_F(Touch, TheHotspotScanTurnsTheListSoOverlappingSpotsTakeTurns) {
    ZmPlayer& p = player();
    // Positions are centres, so the point (640, 400) lies in both A and B; a hit turns the list
    // and the other one is found next.
    p.m_pEventObject = {{"a.png", "A", 640, 400, 200, 200}, {"b.png", "B", 650, 400, 200, 200},
                        {"c.png", "C", 100, 200, 20, 20}};
    p.m_iPointer_X = 640;
    p.m_iPointer_Y = 400;
    EXPECT_EQ(p.checkEventObject(), "A");
    EXPECT_EQ(p.checkEventObject(), "B");
    EXPECT_EQ(p.checkEventObject(), "A");
    // On the edge: the test is strict, and a miss leaves the order as it was.
    p.m_iPointer_X = 110;
    p.m_iPointer_Y = 200;
    const std::vector<std::string> before = {p.m_pEventObject[0].strID, p.m_pEventObject[1].strID,
                                             p.m_pEventObject[2].strID};
    // C is 20 wide around x 100, so x 110 is exactly on its edge and does not count as inside.
    EXPECT_EQ(p.checkEventObject(), std::nullopt);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(p.m_pEventObject[i].strID, before[i]);
    p.deleteEventObject("B");
    ASSERT_EQ(p.m_pEventObject.size(), 2u);
    p.deleteEventObjectAll();
    EXPECT_TRUE(p.m_pEventObject.empty());
}

TEST_F(Touch, AHotspotTapLeavesTheWaitAndHidesTheCatcher) {
    ZmPlayer& p = player();
    showCatcher(0);
    p.m_pEventObject = {{"a.png", "A", 640, 500, 100, 100}};
    harness.tap(640, 500);
    // The same tap without a hotspot would raise m_iInst to 1; here the hotspot takes it.
    EXPECT_EQ(p.m_iInst, 0);
    EXPECT_FALSE(p.m_pEvent->visible());
}

}  // namespace
