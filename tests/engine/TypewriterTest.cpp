/*
 * Runs texts through the typewriter frame by frame and checks where they stop, what releases them
 * and what the masks and the click cursor show meanwhile. A test sets up a text with attributes,
 * lets frames pass until it waits or has finished, and taps the catcher to go on. iPosAction is
 * the index in the new text, where "#p" has become a line feed, and iStartAction is 1 until the
 * text is finished. The tests with several rounds bring each text to its end before setting up the
 * next.
 */
#include <functional>
#include <string>

#include "TextBoxFixture.h"
#include "file/ZmSoundSlot.h"

namespace {

using Typewriter = TextBoxFixture;

TEST_F(Typewriter, EventMode0WaitsForATapAtTheLineBreakAndAtTheEnd) {
    // The text becomes "ab", a line feed, "cd" and a closing line feed, so the first stop is at
    // index 2 and the second at the end.
    setUp("speed=\"1\" event=\"0\"", "ab#pcd");
    ASSERT_TRUE(untilWaiting());
    ASSERT_TRUE(player().m_pEvent->visible());
    EXPECT_EQ(text().iPosAction, 2);  // on the line feed
    EXPECT_TRUE(text().MyMouse->visible());
    EXPECT_EQ(player().m_iEvent_Type, 1);
    // Event mode 0 has no timeout: the position must not move however many frames pass without a
    // tap.
    frames(30);
    EXPECT_EQ(text().iPosAction, 2);
    tapCatcher();
    EXPECT_FALSE(text().MyMouse->visible());
    ASSERT_TRUE(untilWaiting());
    ASSERT_TRUE(player().m_pEvent->visible()) << "the end waits for a second tap";
    EXPECT_EQ(text().iStartAction, 1);
    tapCatcher();
    ASSERT_TRUE(untilWaiting());
    EXPECT_EQ(text().iStartAction, 0);
    EXPECT_TRUE(player().m_bMulti);
    EXPECT_FALSE(text().MyRoot->visible());
}

// Frames and taps a text needs by event mode: mode 1 pauses at the inner stop and taps at the
// end; mode 2 never waits for a tap; any other mode waits for a tap at every stop without the
// click cursor; fast-forward passes every stop.
TEST_F(Typewriter, EventModesDecideWhichStopsNeedATap) {
    const struct {
        const char* attributes;
        bool skip;
        int taps;
        bool cursor;  // shown while waiting for a tap
        // "ab#pcd#pef" has two inner stops and the end. Mode 1 pauses 1000 ms at each inner stop,
        // hence at least 2 * 1000; mode 2 adds 2500 at the end, hence at least 4500. The upper
        // limits leave room for the typing itself.
        int64_t minMs, maxMs;  // from set-up to finished
    } cases[] = {
        {"speed=\"1\" event=\"0\"", false, 3, true, 0, 2000},
        {"speed=\"1\" event=\"1\"", false, 1, true, 2 * 1000, 3500},
        {"speed=\"1\" event=\"2\"", false, 0, false, 2 * 1000 + 2500, 6500},
        {"speed=\"1\" event=\"3\"", false, 3, false, 0, 2000},
        {"speed=\"1\" event=\"-1\"", false, 3, false, 0, 2000},
        {"speed=\"1\" event=\"0\"", true, 0, false, 0, 1000},
    };
    for (const auto& c : cases) {
        // Has to be set before the text is, and on every round, because the player is shared by
        // the cases.
        player().m_bSkipMode = c.skip;
        setUp(c.attributes, "ab#pcd#pef");
        const int64_t start = harness.nowMs();
        int taps = 0;
        // The guard bounds the loop, so a text that never finishes fails the check below instead
        // of hanging the test.
        for (int guard = 0; guard < 20 && text().iStartAction == 1; ++guard) {
            ASSERT_TRUE(untilWaiting());
            // untilWaiting also returns true once the text has finished, so the visible catcher is
            // what tells a wait for a tap from the end.
            if (player().m_pEvent->visible()) {
                ++taps;
                EXPECT_EQ(text().MyMouse->visible(), c.cursor) << c.attributes;
                tapCatcher();
            }
        }
        EXPECT_EQ(text().iStartAction, 0) << c.attributes;
        EXPECT_EQ(taps, c.taps) << c.attributes << (c.skip ? " skip" : "");
        const int64_t took = harness.nowMs() - start;
        EXPECT_GE(took, c.minMs) << c.attributes;
        EXPECT_LE(took, c.maxMs) << c.attributes;
    }
}

TEST_F(Typewriter, AutoModeWaitsAtTheEndUntilASecondAfterTheVoice) {
    // With no speaker pending, setUp starts no voice of its own; the file name set afterwards
    // stands for a voice that is still playing.
    player().m_pVoice->strChar.clear();
    setUp("speed=\"0\" event=\"2\"", "ab");
    player().m_pVoice->strFile = "g_1.mp3";
    harness.advance(1000);
    for (int i = 0; i < 20 && !text().iStopTime; ++i) frame();
    ASSERT_TRUE(text().iStopTime);
    // While a voice is named the stop time lies more than 100000 ms ahead, which marks the pause
    // as open-ended. Without the voice's end it would practically never run out.
    EXPECT_GT(*text().iStopTime - player().m_dNowTime, 100000);
    frames(200);
    EXPECT_EQ(text().iStartAction, 1);
    // What the voice's end does.
    player().m_pVoice->strFile.clear();
    text().iStopTime = player().m_dNowTime + 1000;
    // 900 of the 1000 ms have passed, so the text must still be waiting; the 200 added below bring
    // it to 1100, past the stop time.
    harness.advance(900);
    frame();
    EXPECT_EQ(text().iAction, 1);
    harness.advance(200);
    frames(30);
    EXPECT_EQ(text().iStartAction, 0);
}

TEST_F(Typewriter, FastForwardTypesALinePerFrameAndPassesEveryStop) {
    setUp("speed=\"2\" event=\"0\"", "abcdef#pghijkl#pmn");
    ASSERT_TRUE(untilWaiting());
    ASSERT_TRUE(player().m_pEvent->visible());
    // "abcdef" takes indices 0 to 5, so the first line feed is at 6 and the next one, after
    // "ghijkl", at 13.
    EXPECT_EQ(text().iPosAction, 6);
    // Switched on while waiting: the main loop's step releases the wait.
    player().m_bSkipMode = true;
    // Does by hand what releasing the wait does: stepping over the line feed to 7 and hiding the
    // catcher. Without the step the text would still stand on the stop.
    text().iPosAction += 1;
    player().m_pEvent->setVisible(false);
    frame();
    EXPECT_EQ(text().iPosAction, 13) << "the next line in one frame";
    ASSERT_TRUE(untilWaiting(60));
    EXPECT_EQ(text().iStartAction, 0);
}

TEST_F(Typewriter, TheMasksUncoverTheTypedLineAndTheCompletedLines) {
    setUp("y=\"400\" speed=\"2\" event=\"0\"", "abc#pde");
    // The distance between two lines: the font size plus 10, used for the height of both masks.
    const double pitch = player().m_iNormalFontsize + 10;
    const stage::Node& body = *text().MyText_Body->mask();
    const stage::Node& line = *text().MyText_Line->mask();
    const double top = text().MyText->y();
    for (int i = 0; i < 40 && text().iPosAction < 2; ++i) frame();
    frame();  // the masks follow the position at the start of a frame
    // "ab" typed on the first line.
    text().MyTest->setText("ab");
    // The typed part is measured in a separate field, so the expected mask width follows the font
    // and is no fixed number.
    const double typed = text().MyTest->width();
    text().MyTest->setText("");
    EXPECT_NEAR(line.width(), typed, 0.01);
    EXPECT_NEAR(line.x(), text().MyText->x(), 0.01);
    EXPECT_NEAR(line.y(), top, 0.01);
    EXPECT_NEAR(line.height(), pitch, 0.01);
    // The body mask uncovers completed lines, and there are none yet.
    EXPECT_NEAR(body.height(), 0, 0.01);
    ASSERT_TRUE(untilWaiting());
    tapCatcher();
    // Index 3 is the line feed and "de" starts at 4, so position 5 means one letter of the second
    // line is typed: the body mask then covers the first line and the line mask stands one pitch
    // lower.
    for (int i = 0; i < 40 && text().iPosAction < 5; ++i) frame();
    frame();
    EXPECT_NEAR(body.y(), top, 0.01);
    EXPECT_NEAR(body.height(), pitch, 0.01);
    EXPECT_NEAR(line.y(), top + pitch, 0.01);
    // The fields lay their lines out at the masks' pitch.
    EXPECT_NEAR(text().MyText_Body->lineMetrics(1).y - text().MyText_Body->lineMetrics(0).y, pitch, 0.01);
}

// An alignment outside the three keeps the previous one; the fields and masks stand where it puts
// them in the new text area, so the text shows.
TEST_F(Typewriter, AnUnknownAlignmentKeepsThePreviousOneAndTheTextShows) {
    for (const std::string previous : {"left", "center", "right"}) {
        // Fast-forward brings the first text to its end without taps; its only purpose is to leave
        // the alignment behind.
        player().m_bSkipMode = true;
        setUp("align=\"" + previous + "\"", "ab");
        ASSERT_TRUE(untilWaiting());
        ASSERT_EQ(text().iStartAction, 0);
        player().m_bSkipMode = false;

        setUp("x=\"100\" align=\"justify\" speed=\"2\" event=\"0\"", "abc#pde");
        EXPECT_EQ(text().strAlign, previous);
        EXPECT_EQ(text().MyText_Body->defaultFormat().align, text().MyText_Line->defaultFormat().align);
        const stage::TextField& area = *text().MyText;
        // Left runs from the area's x to the stage's right edge at 1280, center reaches 10 beyond
        // the area on both sides, and right runs from 0 to the area's right edge. For an area at x
        // 100 the left fields are 1180 wide.
        const double x = previous == "left" ? area.x() : previous == "center" ? area.x() - 10 : 0;
        const double width = previous == "left"     ? 1280 - area.x()
                             : previous == "center" ? area.width() + 20
                                                    : area.x() + area.width();
        ASSERT_TRUE(untilWaiting());
        ASSERT_EQ(text().iPosAction, 3) << previous;
        for (const auto& field : {text().MyText_Body, text().MyText_Line}) {
            EXPECT_NEAR(field->x(), x, 0.01) << previous;
            EXPECT_NEAR(field->y(), area.y(), 0.01) << previous;
            EXPECT_NEAR(field->width(), width, 0.01) << previous;
        }
        // At the line feed the first line is complete.
        const stage::Node& body = *text().MyText_Body->mask();
        EXPECT_NEAR(body.x(), x, 0.01) << previous;
        EXPECT_NEAR(body.y(), area.y(), 0.01) << previous;
        EXPECT_NEAR(body.width(), width, 0.01) << previous;
        EXPECT_NEAR(body.height(), player().m_iNormalFontsize + 10, 0.01) << previous;
        // One tap for the line feed and one for the end, so that the next alignment starts with no
        // text running.
        tapCatcher();
        ASSERT_TRUE(untilWaiting());
        tapCatcher();
        ASSERT_TRUE(untilWaiting());
        ASSERT_EQ(text().iStartAction, 0);
    }
}

// Mode "add": the earlier text stays on show and the new one types on the lines after it, with the
// click cursor on the line being typed.
TEST_F(Typewriter, AnAddedTextTypesOnTheLinesAfterTheEarlierOne) {
    player().m_bSkipMode = true;
    setUp("", "ab");
    ASSERT_TRUE(untilWaiting());
    ASSERT_EQ(text().iStartAction, 0);
    player().m_bSkipMode = false;

    setUp("mode=\"add\" speed=\"2\" event=\"0\"", "cd#pef");
    const double pitch = player().m_iNormalFontsize + 10;
    const double top = text().MyText->y();
    const stage::Node& body = *text().MyText_Body->mask();
    const stage::Node& line = *text().MyText_Line->mask();
    // Both fields hold the whole text from the start, earlier line included; what is seen of it is
    // decided by the masks alone.
    for (const auto& field : {text().MyText_Body, text().MyText_Line}) EXPECT_EQ(field->text(), "ab\ncd\nef\n");
    EXPECT_NEAR(body.height(), pitch, 0.01) << "the earlier line shows from the start";
    EXPECT_LE(line.width(), 1);
    EXPECT_EQ(text().MyText_Body->lineMetrics(1).y - text().MyText_Body->lineMetrics(0).y, pitch);

    const auto typedWidth = [&](const char* typed) {
        text().MyTest->setText(typed);
        const double width = text().MyTest->width();
        text().MyTest->setText("");
        return width;
    };
    const auto cursorOn = [&](int lineIndex) {
        const stage::Clip& cursor = *text().MyMouse;
        EXPECT_TRUE(cursor.visible());
        EXPECT_GE(cursor.y(), top + lineIndex * pitch) << lineIndex;
        EXPECT_LT(cursor.y(), top + (lineIndex + 1) * pitch) << lineIndex;
        EXPECT_GT(cursor.x(), text().MyText->x() + typedWidth("cd") - 1) << lineIndex;
    };
    // The position counts from the start of the added text, so 1 means that "c" is typed, although
    // "ab" and its line feed come before it in the fields.
    for (int i = 0; i < 40 && text().iPosAction < 1; ++i) frame();
    frame();  // the masks follow the position at the start of a frame
    EXPECT_NEAR(body.height(), pitch, 0.01);
    EXPECT_NEAR(line.y(), top + pitch, 0.01);
    EXPECT_NEAR(line.width(), typedWidth("c"), 0.01);

    ASSERT_TRUE(untilWaiting());
    ASSERT_EQ(text().iPosAction, 2);
    EXPECT_NEAR(body.height(), 2 * pitch, 0.01) << "the earlier line and the one typed";
    cursorOn(1);

    tapCatcher();
    ASSERT_TRUE(untilWaiting());
    ASSERT_EQ(text().iPosAction, 5);
    EXPECT_NEAR(body.height(), 3 * pitch, 0.01) << "at the end every line is complete";
    cursorOn(2);

    tapCatcher();
    ASSERT_TRUE(untilWaiting());
    setUp("speed=\"2\" event=\"0\"", "gh");
    EXPECT_EQ(text().MyText_Body->text(), "gh\n") << "a new text starts afresh";
    EXPECT_NEAR(body.height(), 0, 0.01);
}

TEST_F(Typewriter, AWaitingCursorFollowsTheBoxAndTheTextSize) {
    struct Case {
        const char* name;
        std::function<void(ZmPlayer&, ZmTextState&)> change;
        double dx, dy;
    };
    // The changes are not undone, but each case compares with a position read just before its own
    // change. A font size 4 larger moves the cursor by half of that, 2 to the right and 2 down.
    const Case cases[] = {
        {"the box moves right", [](ZmPlayer&, ZmTextState& t) { t.MyText->setX(t.MyText->x() + 40); }, 40, 0},
        {"the box moves down", [](ZmPlayer&, ZmTextState& t) { t.MyText->setY(t.MyText->y() + 30); }, 0, 30},
        {"the text grows", [](ZmPlayer& p, ZmTextState&) { p.m_iNormalFontsize += 4; }, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp("speed=\"1\" event=\"0\"", "ab");
        ASSERT_TRUE(untilWaiting());
        const stage::Clip& cursor = *text().MyMouse;
        ASSERT_TRUE(cursor.visible());
        frames(3);
        const double x = cursor.x(), y = cursor.y();
        c.change(player(), text());
        // One frame must be enough: the cursor is placed anew while it waits, not just when the
        // wait begins.
        frame();
        EXPECT_DOUBLE_EQ(cursor.x() - x, c.dx);
        EXPECT_DOUBLE_EQ(cursor.y() - y, c.dy);
        tapCatcher();
        ASSERT_TRUE(untilWaiting());
    }
}

}  // namespace
