// The menu object's slide effects, its menu and back buttons, the panel switch and the title
// screen's buttons, on a full player whose frame clock moves with the test's clock.

#include <cmath>
#include <optional>
#include <string>

#include "MainLoopFixture.h"
#include "file/ZmImageLayer.h"
#include "file/ZmUI.h"

namespace {

// Tests drive the effects through ZmUI and read the resulting clips back, so every pose they check
// is what a frame has left on the menu. The menu MySystem rests at x 690 when open and at 1280
// when closed, and many tests set that x directly to choose the starting state without running an
// effect.
class MenuEffects : public MainLoopFixture {
protected:
    void SetUp() override { startPlaying(); }

    ZmUI& ui() { return *player->m_pUI; }
    stage::Clip& system() { return *ui().menuChild("MySystem"); }
    stage::Clip& panel(std::string_view name) { return *ui().menuChild(name); }
    // Puts a panel into the pose an opening effect ends in, without running one. Position and
    // alpha are set too because an earlier effect may have left the panel shifted or faded.
    void showPanel(std::string_view name) {
        panel(name).setVisible(true);
        panel(name).setX(0);
        panel(name).setAlpha(1);
    }
    // Frames until the running effect has ended.
    void finishEffect() {
        // Forty frames of 16 ms make 640 ms, more than the 500 ms an effect lasts, so the loop
        // bound is reached only by an effect that does not end. The ASSERT leaves this helper
        // alone; the calling test runs on after a failure.
        for (int i = 0; i < 40 && ui().effectRunning(); ++i) frame(16);
        ASSERT_FALSE(ui().effectRunning());
    }
};

TEST_F(MenuEffects, EachEffectPlacesTheMenuAndItsPanelByProgress) {
    struct Pose {
        // The defaults let a row write {690} for a pose with the panel hidden and {690, 0, 1} for
        // one with the panel at x 0 and fully opaque.
        Pose(double menu, std::optional<double> x = {}, std::optional<double> alpha = {})
            : menuX(menu), panelX(x), panelAlpha(alpha) {}
        double menuX;
        std::optional<double> panelX, panelAlpha;  // none: the panel is hidden
    };
    // Alpha runs linearly, but positions are eased. Halfway through OpenMenu the menu has covered
    // 75% of its 590 pixels, 1280 - 442.5 = 837.5, and halfway through CloseMenu only 25%, 690 +
    // 147.5 = 837.5. A panel from -1280 likewise stands at -320 by then. The late column shows
    // that nothing moves past the end.
    const struct {
        const char* action;
        bool menuOpen, panelShown;  // at the start
        Pose at0, at50, at100, late;
    } cases[] = {
        {"OpenMenu", false, false, {1280}, {837.5}, {690}, {690}},
        {"CloseMenu", true, false, {690}, {837.5}, {1280}, {1280}},
        {"OpenAll", false, false, {1280, -1280, 0}, {837.5, -320, 0.5}, {690, 0, 1}, {690, 0, 1}},
        {"CloseAll", true, true, {690, 0, 1}, {837.5, -147.5, 0.5}, {1280}, {1280}},
        {"OpenMain", true, false, {690, -590, 0}, {690, -147.5, 0.5}, {690, 0, 1}, {690, 0, 1}},
    };
    for (const auto& c : cases) {
        for (const auto& [ms, pose] : {std::pair{0, c.at0}, {250, c.at50}, {500, c.at100}, {650, c.late}}) {
            SCOPED_TRACE(std::string(c.action) + " after " + std::to_string(ms) + " ms");
            // Each sample starts the effect afresh from its opening state and reaches its time in
            // one frame, so a pose cannot depend on the frames before it.
            ui().m_pMenuEffect = {};
            system().setX(c.menuOpen ? 690 : 1280);
            panel("MySave").setVisible(false);
            if (c.panelShown) showPanel("MySave");
            // OpenMenu and CloseMenu move the menu alone and get no panel; the other three actions
            // need one.
            const bool menuOnly = std::string(c.action).ends_with("Menu");
            ASSERT_TRUE(ui().startEffect(c.action, menuOnly ? nullptr : &panel("MySave")));
            frame(ms);
            EXPECT_DOUBLE_EQ(system().x(), pose.menuX);
            EXPECT_EQ(panel("MySave").visible(), pose.panelX.has_value());
            if (pose.panelX) {
                EXPECT_DOUBLE_EQ(panel("MySave").x(), *pose.panelX);
                EXPECT_DOUBLE_EQ(panel("MySave").alpha(), *pose.panelAlpha);
            }
            // The end is inclusive: at exactly 500 ms the effect is already over and the final
            // pose is in place.
            EXPECT_EQ(ui().effectRunning(), ms < 500);
            if (!menuOnly) EXPECT_EQ(panel("MySave").cacheAsBitmap(), ms < 500) << "one picture only while it slides";
        }
    }
}

TEST_F(MenuEffects, AnEffectWhoseStartLiesAheadOfTheFrameClockStandsAtItsStart) {
    ASSERT_TRUE(ui().startEffect("OpenMenu"));
    // Elapsed time is now negative, -5000 ms, and must count as no progress instead of pushing the
    // menu beyond its closed place.
    ui().m_pMenuEffect.iStartTime = player->m_dNowTime + 5000;
    frame(0);
    EXPECT_EQ(system().x(), 1280);
    EXPECT_TRUE(ui().effectRunning());
}

TEST_F(MenuEffects, TheMenuButtonIsLockedWhileItsEffectRuns) {
    ui().onMenuMainBtn();
    // At 200 of 500 ms the menu is still sliding. Had the second press been taken, the action
    // would no longer be OpenMenu.
    frame(200);
    ui().onMenuMainBtn();
    EXPECT_EQ(ui().m_pMenuEffect.strAction, "OpenMenu");
    finishEffect();
    EXPECT_EQ(system().x(), 690);
    EXPECT_FALSE(ui().isMenuClosed());
    ui().onMenuMainBtn();
    EXPECT_EQ(ui().m_pMenuEffect.strAction, "CloseMenu");
    frame(100);
    EXPECT_FALSE(ui().isMenuClosed()) << "a moving menu counts as open";
    finishEffect();
    EXPECT_TRUE(ui().isMenuClosed());
}

TEST_F(MenuEffects, ClosingTheMenuHidesThePanelThatShowsAtItsEnd) {
    system().setX(690);
    ui().onMenuMainBtn();
    // The panel appears only after the closing effect has started, so the effect has to look for a
    // shown panel when it ends, not when it begins.
    frame(250);
    showPanel("MyOption");
    finishEffect();
    EXPECT_FALSE(panel("MyOption").visible());
}

TEST_F(MenuEffects, TheBackButtonClosesTheLastShownPanelOfItsOrder) {
    system().setX(690);
    showPanel("MySave");
    showPanel("MyCG");
    // With two panels shown the button picks one, here MyCG, and only that one slides away. MySave
    // staying visible does not keep the menu from counting as closed.
    ui().onMenuBackBtn();
    EXPECT_EQ(ui().m_pMenuEffect.pData.get(), &panel("MyCG"));
    finishEffect();
    EXPECT_FALSE(panel("MyCG").visible());
    EXPECT_TRUE(panel("MySave").visible());
    EXPECT_TRUE(ui().isMenuClosed());

    // With no panel only the menu moves.
    panel("MySave").setVisible(false);
    system().setX(690);
    ui().onMenuBackBtn();
    EXPECT_EQ(ui().m_pMenuEffect.pData, nullptr);
    finishEffect();
    EXPECT_EQ(system().x(), 1280);
}

TEST_F(MenuEffects, ThePanelSwitchSlidesInBesideTheMenuOrReplacesTheShownPanel) {
    const struct {
        const char* name;
        bool menuOpen, effect, otherShown;
        bool accepted;
        const char* action;  // the effect running afterwards
    } cases[] = {
        {"menu closed", false, false, false, false, ""},
        {"effect runs", true, true, false, false, "OpenMenu"},
        {"nothing shown", true, false, false, true, "OpenMain"},
        {"another shown", true, false, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui().m_pMenuEffect = {};
        for (std::string_view name : ZmUI::kPanels) panel(name).setVisible(false);
        system().setX(c.menuOpen ? 690 : 1280);
        // Filling in the action name alone is enough for the switch to see a running effect and
        // refuse.
        if (c.effect) ui().m_pMenuEffect.strAction = "OpenMenu";
        if (c.otherShown) showPanel("MyHelp");
        EXPECT_EQ(ui().switchPanel("MyPre"), c.accepted);
        EXPECT_EQ(ui().m_pMenuEffect.strAction, c.action);
        // An accepted panel is visible as soon as the call returns, before any frame has run, even
        // when its slide is only starting.
        EXPECT_EQ(panel("MyPre").visible(), c.accepted);
        EXPECT_EQ(panel("MyHelp").visible(), false);
        // A replacement has no slide to bring the panel into place, so it must stand at x 0 with
        // full alpha at once.
        if (c.otherShown) {
            EXPECT_EQ(panel("MyPre").x(), 0);
            EXPECT_EQ(panel("MyPre").alpha(), 1);
        }
    }
}

TEST_F(MenuEffects, TitleButtonsOpenTheirPanelsWithTheMenuUnlessAnEffectRuns) {
    ZmImageLayer button;
    EXPECT_FALSE(ui().onButtonClick(button, "버튼(1)"));
    EXPECT_FALSE(ui().onButtonClick(button, "시작"));

    // The return value tells whether the id belongs to a panel button, not whether a panel opened:
    // during an effect ids 2 to 4 still answer true, yet no panel shows afterwards.
    ui().m_pMenuEffect.strAction = "CloseMenu";
    for (const char* id : {"버튼(1)", "버튼(2)", "버튼(3)", "버튼(4)"}) {
        EXPECT_EQ(ui().onButtonClick(button, id), std::string(id) != "버튼(1)") << id;
    }
    EXPECT_EQ(ui().shownPanel(), nullptr);
    ui().m_pMenuEffect = {};

    const struct {
        const char* id;
        const char* panel;
    } cases[] = {{"버튼(2)", "MyLoad"}, {"버튼(3)", "MyOption"}, {"버튼(4)", "MyCG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(ui().onButtonClick(button, c.id));
        EXPECT_EQ(ui().m_pMenuEffect.strAction, "OpenAll");
        finishEffect();
        EXPECT_EQ(ui().shownPanel(), &panel(c.panel));
        EXPECT_EQ(system().x(), 690);
        // Closing menu and panel again gives the next row the same closed start; the effect must
        // finish first, or the next click would open nothing.
        ui().onMenuBackBtn();
        finishEffect();
    }
    // The panels are hidden again by now, but their children keep the state that opening gave
    // them. MyLoad shows only the button onward, and MyCG stands on its first frame.
    stage::Clip& load = panel("MyLoad");
    EXPECT_FALSE(load.child("MyPre")->visible());
    EXPECT_TRUE(load.child("MyNext")->visible());
    stage::Clip& hub = panel("MyCG");
    EXPECT_EQ(hub.currentFrame(), 1);
    EXPECT_TRUE(hub.child("MyCGBtn")->visible());
    EXPECT_FALSE(hub.child("MyStory1Btn")->visible()) << "the ending song is locked";
}

}  // namespace
