/*
 * Plays a small script with one choice and follows its single ZmSelectState from set-up to the
 * jump. In that state iAction goes from 0 while the backdrop fades in, to 1 while waiting, to 2
 * once confirmed and to 3 while the box leaves; iStartAction drops to 0 when the choice has acted.
 * Tests move it on with whole frames, since both the fade and the time-out follow the clock, and
 * pick cases by taps or by direct calls. Cases and the page attribute of a goto count from 1,
 * while m_iPage counts from 0.
 */
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "file/ZmUI.h"

namespace {

// Scene "s" holds the choice on page 1 (0-based 0); scene "t" is a jump target with three pages.
std::string script(const std::string& choice) {
    return "<qvscript><scene><node name=\"intro\"><inst><page id=\"0\"><wait/></page></inst></node>"
           "<node name=\"s\"><layer><layer name=\"choice\"/></layer><inst><page id=\"0\">" + choice +
           "<wait/></page></inst></node>"
           "<node name=\"t\"><inst><page id=\"0\"><wait/></page><page id=\"1\"><wait/></page>"
           "<page id=\"2\"><wait/></page></inst></node></scene></qvscript>";
}

std::string choiceOf(const std::string& attributes, const std::vector<std::string>& cases) {
    std::string xml = "<switch name=\"choice\" " + attributes + ">";
    // A case's position in the list is its number, starting at 1, and spacers and the time-out
    // case are counted too.
    for (const std::string& c : cases) xml += c;
    return xml + "</switch>";
}

class ChoiceBox : public SceneFixture {
protected:
    ZmPlayer& play(const std::string& choice) {
        // Starts the player afresh, so a test may call this in a loop; references from an earlier
        // round should be fetched again.
        ZmPlayer& p = startWith(script(choice));
        jump("s", 0);
        // The media are taken as installed: neither the loading sign nor the installer covers the stage.
        p.m_pLoading->setVisible(false);
        p.find("MyCroudMsg")->setVisible(false);
        return p;
    }
    // A whole frame as the main loop runs it: scene machine, executor, renderer.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            step();
            // A step can end the scene's play, so the flag is asked after it and not before.
            if (player().m_bScenePlay) player().QV_Render_XML();
        }
    }
    void advance(int64_t ms) {
        // Stops at the first frame that reaches the end, so the time run can be slightly more than
        // asked for.
        const int64_t end = harness.nowMs() + ms;
        while (harness.nowMs() < end) frame();
    }
    // Frames until the choice has acted; false after the limit.
    bool untilActed(int limit = 120) {
        // The limit turns a choice that never acts into a failed check instead of an endless loop.
        for (int i = 0; i < limit && box().iStartAction == 1; ++i) frame();
        return box().iStartAction == 0;
    }
    ZmSelectState& box() { return *player().m_pSelect; }
    // The position of MySystem is what makes the menu count as open: 690 is open and 1280 is out
    // of the way.
    void setMenuX(double x) { player().m_pUI->m_pMenu->find("MySystem")->setX(x); }
};

TEST_F(ChoiceBox, LaysOutTheTitleAndTheCasesDownwardsWithSpacersAndAHiddenTimeoutCase) {
    ZmPlayer& p = play(choiceOf(R"(title="어디로 갈까?" x="10" y="20")",
                                {R"(<case title="하나"/>)", R"(<case title=""/>)", R"(<case title="둘"/>)",
                                 R"(<case title="#t=5;"/>)"}));
    EXPECT_EQ(p.m_pLayer[10], p.m_pSelect) << "the switch's named slot";
    ZmSelectState& s = box();
    EXPECT_EQ(s.strNode, "switch");
    EXPECT_EQ(s.iStartAction, 1);
    EXPECT_EQ(s.MyHead->text(), "어디로 갈까?");
    EXPECT_TRUE(s.MyHead->visible());
    // Title and backdrop both follow the switch's x and y: 10 + 90 gives 100, and 20 + 60 gives
    // 80.
    EXPECT_DOUBLE_EQ(s.MyHead->x(), 100);
    EXPECT_DOUBLE_EQ(s.MyHead->y(), 80);
    EXPECT_DOUBLE_EQ(s.MyHead->width(), 1100);
    EXPECT_DOUBLE_EQ(s.MyBack->x(), 10);
    EXPECT_DOUBLE_EQ(s.MyBack->y(), 20);

    // The box's y, 120 down to the title text, the height of that text, and a gap of 29.
    const double first = 20 + 120 + s.MyHead->height() + 29;
    EXPECT_DOUBLE_EQ(s.MySelect[1]->y(), first);
    // The spacer takes a fixed 114 although it shows nothing, and there is a gap of 69 before it
    // and after it. Text heights are read from the fields, so the sums hold whatever the font
    // measures.
    const double third = first + s.MySelect[1]->height() + 69 + 114 + 69;
    EXPECT_DOUBLE_EQ(s.MySelect[3]->y(), third);
    EXPECT_DOUBLE_EQ(s.MySelect[4]->y(), third + s.MySelect[3]->height() + 69) << "the time-out case keeps its place";
    for (int n : {1, 3}) {
        EXPECT_TRUE(s.MySelect[n]->visible()) << n;
        EXPECT_TRUE(s.MyButton[n]->visible()) << n;
        EXPECT_DOUBLE_EQ(s.MySelect[n]->x(), 270) << n;
        EXPECT_DOUBLE_EQ(s.MySelect[n]->width(), 760) << n;
        EXPECT_DOUBLE_EQ(s.MyButton[n]->x(), 419) << n;
        EXPECT_DOUBLE_EQ(s.MyButton[n]->y(), s.MySelect[n]->y() - 15) << n;
    }
    EXPECT_EQ(s.MySelect[3]->text(), "둘");
    EXPECT_EQ(s.MySelect[3]->defaultFormat().color, 0xFFFFFFu);
    EXPECT_EQ(s.MyHead->defaultFormat().color, 0x000000u);
    // Row 2 is the spacer, row 4 the time-out case, and the others have no case at all.
    for (int n : {2, 4, 5, 6, 7}) {
        EXPECT_FALSE(s.MySelect[n]->visible()) << n;
        EXPECT_FALSE(s.MyButton[n]->visible()) << n;
    }
    EXPECT_EQ(s.iTimeout_ID, 4);
    EXPECT_DOUBLE_EQ(s.iTimeout_Time, 5);
}

TEST_F(ChoiceBox, WithoutATitleTheCasesStartHigherAndAShorterChoiceHidesTheRest) {
    ZmPlayer& p = play(choiceOf("", {R"(<case title="하나"/>)", R"(<case title="둘"/>)"}));
    ZmSelectState& s = box();
    EXPECT_FALSE(s.MyHead->visible());
    // With no title, a fixed 30 stands in for its height, and the box's y is 0 without the
    // attribute.
    EXPECT_DOUBLE_EQ(s.MySelect[1]->y(), 120 + 30 + 29);
    for (int n = 3; n <= ZmSelectState::kCases; ++n) EXPECT_FALSE(s.MySelect[n]->visible()) << n;
    EXPECT_EQ(p.m_pLayer[10], p.m_pSelect);
}

TEST_F(ChoiceBox, TheTimeoutTimeIsTheNumberBeforeTheLastSemicolon) {
    struct Case {
        const char* title;
        double seconds;
    };
    // "#t=1;2;" leaves "1;2" before the last semicolon, which is not a number, so the time is 0. A
    // missing semicolon gives 0 as well, yet in each case the entry is still recognised as the
    // time-out case.
    for (const Case& c : {Case{"#t=5;", 5}, Case{"#t=0.5;", 0.5}, Case{"#t=1;2;", 0}, Case{"#t=3", 0}, Case{"#t=abc;", 0}}) {
        play(choiceOf("", {R"(<case title="하나"/>)", std::string("<case title=\"") + c.title + "\"/>"}));
        EXPECT_EQ(box().iTimeout_ID, 2) << c.title;
        EXPECT_DOUBLE_EQ(box().iTimeout_Time, c.seconds) << c.title;
    }
}

TEST_F(ChoiceBox, AFirstTapHighlightsAndASecondTapOnTheSameCaseConfirmsAndJumps) {
    ZmPlayer& p = play(choiceOf(R"(title="어디로 갈까?")",
                                {R"(<case title="하나"><goto scene="t" page="1"/></case>)",
                                 R"(<case title="둘"><goto scene="t" page="3"/></case>)",
                                 R"(<case title="셋"><goto scene="t" page="2"/></case>)"}));
    // Thirty frames are enough for the fade to end and the box to start waiting.
    frame(30);
    ZmSelectState& s = box();
    EXPECT_EQ(s.iAction, 1);
    EXPECT_DOUBLE_EQ(s.MyBack->alpha(), 1);
    EXPECT_FALSE(s.MyCursor->visible());
    EXPECT_FALSE(p.m_bMulti) << "nothing else starts while the box is up";

    harness.tap("ZelmorPlayer.ZmPlayer.MySelect.MySelect2");
    EXPECT_TRUE(s.MyCursor->visible());
    EXPECT_DOUBLE_EQ(s.MyCursor->x(), 200);
    // Cursor rows are 110 apart, so row 2 at 331 puts row 3 at 441. Text and button of a row work
    // alike: these taps go to the text, the later ones to the button.
    EXPECT_DOUBLE_EQ(s.MyCursor->y(), 331);
    harness.tap("ZelmorPlayer.ZmPlayer.MySelect.MySelect3");
    EXPECT_DOUBLE_EQ(s.MyCursor->y(), 441);
    frame(5);
    EXPECT_EQ(s.iAction, 1) << "moving the cursor confirms nothing";

    // The cursor stands on row 3, so the first tap only moves it back to row 2 and the second one
    // confirms.
    harness.tap("ZelmorPlayer.ZmPlayer.MySelect.MyButton2");
    frame(5);
    harness.tap("ZelmorPlayer.ZmPlayer.MySelect.MyButton2");
    EXPECT_EQ(s.iAction, 2);
    frame();
    EXPECT_EQ(s.iAction, 3);
    EXPECT_TRUE(s.MyRoot->visible());
    EXPECT_FALSE(p.m_bMulti);
    ASSERT_TRUE(untilActed());
    EXPECT_FALSE(s.MyRoot->visible());
    EXPECT_DOUBLE_EQ(s.MyBack->alpha(), 0);
    EXPECT_EQ(s.iInitAction, -1);
    EXPECT_TRUE(p.m_bMulti);
    // Acting only queues the jump; the scene machine needs further frames to enter "t", where page
    // 3 is m_iPage 2.
    frame(2);
    EXPECT_EQ(p.m_strScene, "t") << "the case's jump was taken up by the scene machine";
    EXPECT_EQ(p.m_iPage, 2);
}

TEST_F(ChoiceBox, WithoutATitleTheCursorRowsStartLower) {
    play(choiceOf("", {R"(<case title="하나"/>)", R"(<case title="둘"/>)"}));
    player().QV_Select_Click("1");
    // The rows keep their distance of 110 but stand 128 higher than with a title: 331 becomes 203
    // for row 1's successor only if compared by row, so row 1 goes from 221 to 203.
    EXPECT_DOUBLE_EQ(box().MyCursor->y(), 203);
    player().QV_Select_Click("2");
    EXPECT_DOUBLE_EQ(box().MyCursor->y(), 313);
}

TEST_F(ChoiceBox, TheCursorIsHiddenAtEverySetUpSoTheFirstTapOnANewChoiceNeverConfirms) {
    // The case has no action, so the cursor does not move on and the next frame sets the same
    // choice up again. strCurrent still says "1" then, which means the hidden cursor is what keeps
    // the next tap from counting as a second one.
    play(choiceOf("", {R"(<case title="하나"/>)"}));
    player().QV_Select_Click("1");
    player().QV_Select_Click("1");
    ASSERT_TRUE(untilActed());
    frame();
    ASSERT_EQ(box().iStartAction, 1) << "the same choice came up again";
    EXPECT_EQ(box().strCurrent, "1");
    EXPECT_FALSE(box().MyCursor->visible());
    player().QV_Select_Click("1");
    EXPECT_EQ(box().iAction, 0);
}

TEST_F(ChoiceBox, ATapWhileNoChoiceRunsPicksNothing) {
    play(choiceOf("", {R"(<case title="하나"><goto scene="다음 쪽"/></case>)"}));
    player().QV_Select_Click("1");
    player().QV_Select_Click("1");
    ASSERT_TRUE(untilActed());
    // A value the taps would overwrite if they picked anything. Two taps are needed, since one
    // alone would just highlight.
    box().iAction = 4;
    player().QV_Select_Click("1");
    player().QV_Select_Click("1");
    EXPECT_EQ(box().iAction, 4);
}

TEST_F(ChoiceBox, TheTimeoutCaseActsAfterItsTimeWithTheCountHeldWhileTheMenuOrTheDialogIsOpen) {
    for (const bool dialog : {false, true}) {
        ZmPlayer& p = play(choiceOf("", {R"(<case title="하나"/>)", R"(<case title="둘"/>)",
                                         R"(<case title="#t=5;"><goto scene="t" page="2"/></case>)"}));
        // Four of the five seconds pass, then two more with the count held. Another 700 ms makes
        // about 4.7 s, still too early, and the last 400 ms brings it to about 5.1 s, past the
        // limit.
        advance(4000);
        EXPECT_EQ(box().iAction, 1) << dialog;
        if (dialog) p.m_pUI->m_pExit->setVisible(true); else setMenuX(690);
        advance(2000);
        EXPECT_EQ(box().iAction, 1) << "the count stands still; " << dialog;
        if (dialog) p.m_pUI->m_pExit->setVisible(false); else setMenuX(1280);
        advance(700);
        EXPECT_EQ(box().iAction, 1) << dialog;
        advance(400);
        EXPECT_NE(box().iAction, 1) << dialog;
        ASSERT_TRUE(untilActed()) << dialog;
        frame(2);
        EXPECT_EQ(p.m_strScene, "t") << dialog;
        EXPECT_EQ(p.m_iPage, 1) << dialog;
    }
}

TEST_F(ChoiceBox, AJumpThatLeavesTheCursorBringsTheSameChoiceBack) {
    struct Case {
        const char* action;
        bool again;
    };
    // No action, or a jump to the choice's own page, leaves m_iInst where it was, so the choice
    // comes back. The next-page jump and a jump to an unknown scene both move on by one
    // instruction.
    for (const Case& c : {Case{"", true}, Case{R"(<goto scene="s" page="1"/>)", true},
                          Case{R"(<goto scene="다음 쪽"/>)", false}, Case{R"(<goto scene="없는 장면"/>)", false}}) {
        ZmPlayer& p = play(choiceOf("", {std::string("<case title=\"하나\">") + c.action + "</case>"}));
        const double at = p.m_iInst;
        p.QV_Select_Click("1");
        p.QV_Select_Click("1");
        ASSERT_TRUE(untilActed()) << c.action;
        // The flag has to be read before the next frame, because a choice that comes back clears
        // it again.
        EXPECT_TRUE(p.m_bMulti) << c.action << ": the choice has acted";
        frame();
        EXPECT_EQ(p.m_strScene, "s") << c.action;
        EXPECT_EQ(p.m_iInst, c.again ? at : at + 1) << c.action;
        EXPECT_EQ(box().iStartAction, c.again ? 1 : 0) << c.action;
        if (c.again) {
            EXPECT_EQ(box().iInitAction, at) << c.action;
            EXPECT_EQ(box().iAction, 0) << c.action;
            EXPECT_FALSE(p.m_bMulti) << c.action;
        }
    }
}

TEST_F(ChoiceBox, TheBackdropFadesInOverThreeHundredMilliseconds) {
    play(choiceOf("", {R"(<case title="하나"/>)"}));
    ZmSelectState& s = box();
    frame();
    EXPECT_TRUE(s.MyRoot->visible());
    // Less than 0.2 means under 60 ms of the fade have passed. Another 150 ms brings it to about
    // half, and the further 170 ms takes it past 300, where waiting begins. The case text is
    // opaque from the first frame, as only the backdrop fades.
    EXPECT_LT(s.MyBack->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(s.MySelect[1]->alpha(), 1);
    advance(150);
    EXPECT_GT(s.MyBack->alpha(), 0.4);
    EXPECT_LT(s.MyBack->alpha(), 0.7);
    EXPECT_EQ(s.iAction, 0);
    advance(170);
    EXPECT_DOUBLE_EQ(s.MyBack->alpha(), 1);
    EXPECT_EQ(s.iAction, 1);
}

}  // namespace
