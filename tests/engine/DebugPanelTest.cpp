// The debug variable panel: where it sits in the display tree and what a press does by its x.

#include "MainLoopFixture.h"
#include "stage/display/TextField.h"

namespace {

class DebugPanel : public MainLoopFixture {
protected:
    void SetUp() override {
        makePlayer();
        player->m_bDebug = true;
        player->addDebugPanel();
    }
    std::string shown(const char* field) const {
        return dynamic_cast<stage::TextField*>(player->m_pDebug->find(field))->text();
    }
    void press(double x) { player->onDebug(x); }
};

TEST_F(DebugPanel, SitsAboveTheClickCatcherClosedWithNothingWatched) {
    EXPECT_EQ(player->indexOf(player->m_pDebug.get()), player->indexOf(player->m_pEvent.get()) + 1);
    EXPECT_EQ(player->indexOf(player->m_pDebug.get()) + 1, player->indexOf(player->child("MyMenu")));
    EXPECT_TRUE(player->m_pDebug->visible());
    EXPECT_EQ(player->m_pDebug->currentFrame(), 1);
    EXPECT_EQ(player->m_iDebug, -1);
}

TEST_F(DebugPanel, PressZonesToggleStepWrapAndNudgeNumbers) {
    player->m_pVar = {{"$a", "number", "5", "", 5}, {"$b", "string", "", "hello", 0}, {"$c", "number", "0", "", 0}};

    press(39);  // open, nothing watched yet
    EXPECT_EQ(player->m_pDebug->currentFrame(), 2);
    EXPECT_EQ(shown("MyVar"), "");

    press(80);  // next from none: the first
    EXPECT_EQ(player->m_iDebug, 0);
    EXPECT_EQ(shown("MyVar"), "$a");
    EXPECT_EQ(shown("MyData"), "5");

    press(40);  // previous from the first wraps to the last
    EXPECT_EQ(player->m_iDebug, 2);
    EXPECT_EQ(shown("MyVar"), "$c");

    press(239);  // next after the last wraps to the first
    EXPECT_EQ(player->m_iDebug, 0);

    press(240);  // minus
    EXPECT_EQ(player->m_pVar[0].iData, 4);
    EXPECT_EQ(shown("MyData"), "4");
    press(324.5);
    press(325);  // plus
    EXPECT_EQ(player->m_pVar[0].iData, 4);
    EXPECT_EQ(shown("MyData"), "4");

    press(100);  // a string variable is shown but never nudged
    EXPECT_EQ(shown("MyVar"), "$b");
    EXPECT_EQ(shown("MyData"), "hello");
    press(400);
    EXPECT_EQ(player->m_pVar[1].strData, "hello");
    EXPECT_EQ(player->m_pVar[1].iData, 0);

    press(0);  // close, then open again with the watched one shown
    EXPECT_EQ(player->m_pDebug->currentFrame(), 1);
    player->m_pVar[1].strData = "bye";
    press(0);
    EXPECT_EQ(shown("MyData"), "bye");
}

TEST_F(DebugPanel, EmptyVariableTableWatchesNothing) {
    for (const double x : {50.0, 100.0, 300.0, 400.0}) {
        press(x);
        EXPECT_EQ(player->m_iDebug, -1) << x;
    }
}

}  // namespace
