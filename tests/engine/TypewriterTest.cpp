#include <string>

#include "TextBoxFixture.h"
#include "file/ZmSoundSlot.h"

namespace {

using Typewriter = TextBoxFixture;

TEST_F(Typewriter, EventMode0WaitsForATapAtTheLineBreakAndAtTheEnd) {
    setUp("speed=\"1\" event=\"0\"", "ab#pcd");
    ASSERT_TRUE(untilWaiting());
    ASSERT_TRUE(player().m_pEvent->visible());
    EXPECT_EQ(text().iPosAction, 2);  // on the line feed
    EXPECT_TRUE(text().MyMouse->visible());
    EXPECT_EQ(player().m_iEvent_Type, 1);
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
// end; mode 2 never waits for a tap; fast-forward passes every stop.
TEST_F(Typewriter, EventModesDecideWhichStopsNeedATap) {
    const struct {
        const char* attributes;
        bool skip;
        int taps;
        int64_t minMs, maxMs;  // from set-up to finished
    } cases[] = {
        {"speed=\"1\" event=\"0\"", false, 3, 0, 2000},
        {"speed=\"1\" event=\"1\"", false, 1, 2 * 1000, 3500},
        {"speed=\"1\" event=\"2\"", false, 0, 2 * 1000 + 2500, 6500},
        {"speed=\"1\" event=\"0\"", true, 0, 0, 1000},
    };
    for (const auto& c : cases) {
        player().m_bSkipMode = c.skip;
        setUp(c.attributes, "ab#pcd#pef");
        const int64_t start = harness.nowMs();
        int taps = 0;
        for (int guard = 0; guard < 20 && text().iStartAction == 1; ++guard) {
            ASSERT_TRUE(untilWaiting());
            if (player().m_pEvent->visible()) {
                ++taps;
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
    player().m_pVoice->strChar.clear();
    setUp("speed=\"0\" event=\"2\"", "ab");
    player().m_pVoice->strFile = "g_1.mp3";
    harness.advance(1000);
    for (int i = 0; i < 20 && !text().iStopTime; ++i) frame();
    ASSERT_TRUE(text().iStopTime);
    EXPECT_GT(*text().iStopTime - player().m_dNowTime, 100000);
    frames(200);
    EXPECT_EQ(text().iStartAction, 1);
    // What the voice's end does.
    player().m_pVoice->strFile.clear();
    text().iStopTime = player().m_dNowTime + 1000;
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
    EXPECT_EQ(text().iPosAction, 6);
    // Switched on while waiting: the main loop's step releases the wait.
    player().m_bSkipMode = true;
    text().iPosAction += 1;
    player().m_pEvent->setVisible(false);
    frame();
    EXPECT_EQ(text().iPosAction, 13) << "the next line in one frame";
    ASSERT_TRUE(untilWaiting(60));
    EXPECT_EQ(text().iStartAction, 0);
}

TEST_F(Typewriter, TheMasksUncoverTheTypedLineAndTheCompletedLines) {
    setUp("y=\"400\" speed=\"2\" event=\"0\"", "abc#pde");
    const double pitch = player().m_iNormalFontsize + 10;
    const stage::Node& body = *text().MyText_Body->mask();
    const stage::Node& line = *text().MyText_Line->mask();
    const double top = text().MyText->y();
    for (int i = 0; i < 40 && text().iPosAction < 2; ++i) frame();
    frame();  // the masks follow the position at the start of a frame
    // "ab" typed on the first line.
    text().MyTest->setText("ab");
    const double typed = text().MyTest->width();
    text().MyTest->setText("");
    EXPECT_NEAR(line.width(), typed, 0.01);
    EXPECT_NEAR(line.x(), text().MyText->x(), 0.01);
    EXPECT_NEAR(line.y(), top, 0.01);
    EXPECT_NEAR(line.height(), pitch, 0.01);
    EXPECT_NEAR(body.height(), 0, 0.01);
    ASSERT_TRUE(untilWaiting());
    tapCatcher();
    for (int i = 0; i < 40 && text().iPosAction < 5; ++i) frame();
    frame();
    EXPECT_NEAR(body.y(), top, 0.01);
    EXPECT_NEAR(body.height(), pitch, 0.01);
    EXPECT_NEAR(line.y(), top + pitch, 0.01);
    // The fields lay their lines out at the masks' pitch.
    EXPECT_NEAR(text().MyText_Body->lineMetrics(1).y - text().MyText_Body->lineMetrics(0).y, pitch, 0.01);
}

}  // namespace
