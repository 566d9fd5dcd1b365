// The menu object's answer to each gesture and key: what opens or closes, which windows hide and
// show again, what reaches the scene, and the backlog and viewer drags.

#include <string>

#include "MainLoopFixture.h"
#include "file/ZmUI.h"
#include "stage/display/Bitmap.h"
#include "stage/display/TextField.h"

namespace {

// The gesture handlers are called directly, without pointer events, so a case consists only of the
// state set up beforehand.
class Gestures : public MainLoopFixture {
protected:
    void SetUp() override {
        startPlaying();
        // The scene name decides which gestures are allowed, so an ordinary chapter is set as the
        // default.
        player->m_strScene = "01";
    }

    ZmUI& ui() { return *player->m_pUI; }
    stage::Clip& panel(std::string_view name) { return *ui().menuChild(name); }
    // The menu's x position is what counts as open or closed: 690 is on the stage, and 1280 is
    // just past its right edge.
    void setMenuOpen(bool open) { ui().menuChild("MySystem")->setX(open ? 690 : 1280); }
    void showPanel(std::string_view name) {
        panel(name).setVisible(true);
        panel(name).setX(0);
        panel(name).setAlpha(1);
    }
    // The table cases share one player, so whatever a gesture may leave behind is cleared before
    // the next. The choice window is not touched, and a test that uses it must set it up itself.
    void reset() {
        ui().m_pMenuEffect = {};
        setMenuOpen(false);
        for (std::string_view name : ZmUI::kPanels) panel(name).setVisible(false);
        player->m_iTouch_One = false;
        player->m_pText->iStartAction = 0;
        player->m_pText->MyRoot->setVisible(true);
    }
};

TEST_F(Gestures, EachGestureWorksTheMenuOnlyInItsScenesAndStates) {
    // PanelOverClosed has a panel showing while the menu is off the stage, PanelBesideOpen has
    // both showing, and Effect has an effect already under way.
    enum class State { Closed, Open, PanelOverClosed, PanelBesideOpen, Effect };
    const struct {
        const char* gesture;
        const char* scene;
        State state;
        // An empty name means that none was started. In the Effect cases "OpenMenu" was put there
        // by the setup, so finding it again shows that the gesture left the running effect alone.
        // The rows for map_02 show how the rules differ: a swipe left does not open the menu
        // there, but the menu key does, and an open menu can still be closed.
        const char* effect;  // the effect running afterwards
        bool toScene;        // the tap reached the scene
    } cases[] = {
        {"up", "01", State::Closed, "OpenAll", false},
        {"up", "map_02", State::Closed, "", false},
        {"up", "TITLE", State::Closed, "", false},
        {"up", "01", State::Open, "", false},
        {"up", "01", State::Effect, "OpenMenu", false},
        {"left", "01", State::Closed, "OpenMenu", false},
        {"left", "map_02", State::Closed, "", false},
        {"left", "시작장면", State::Closed, "", false},
        {"left", "map_02", State::Open, "CloseAll", false},
        {"left", "01", State::PanelBesideOpen, "", false},
        {"right", "01", State::Closed, "", false},
        {"right", "intro", State::Open, "CloseAll", false},
        {"right", "01", State::PanelOverClosed, "", false},
        {"menu", "map_02", State::Closed, "OpenMenu", false},
        {"menu", "intro", State::Closed, "", false},
        {"menu", "TITLE", State::Closed, "", false},
        {"menu", "01", State::Open, "", false},
        {"menu", "01", State::PanelOverClosed, "", false},
        {"menu", "01", State::Effect, "OpenMenu", false},
        {"hold", "01", State::Closed, "", false},
        {"tap", "01", State::Closed, "", true},
        {"tap", "01", State::PanelOverClosed, "CloseAll", false},
        {"tap", "01", State::PanelBesideOpen, "", false},
        {"double", "01", State::Closed, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gesture) + " in " + c.scene + " state " + std::to_string(int(c.state)));
        reset();
        player->m_strScene = c.scene;
        if (c.state == State::Open || c.state == State::PanelBesideOpen) setMenuOpen(true);
        if (c.state == State::PanelOverClosed || c.state == State::PanelBesideOpen) showPanel("MyHelp");
        if (c.state == State::Effect) ui().m_pMenuEffect.strAction = "OpenMenu";
        // Made a std::string because comparing two char pointers with == would compare addresses
        // and not letters.
        const std::string g = c.gesture;
        if (g == "up") ui()._onTouchUp();
        if (g == "left") ui()._onTouchLeft();
        if (g == "right") ui()._onTouchRight();
        if (g == "menu") ui()._onKeyMenu();
        if (g == "hold") ui()._onTouchDelay();
        if (g == "tap") ui()._onTouchOne();
        if (g == "double") ui()._onTouchDuble();
        EXPECT_EQ(ui().m_pMenuEffect.strAction, c.effect);
        // Checked in every case, so a gesture that works the menu cannot also pass its tap on to
        // the scene.
        EXPECT_EQ(player->m_iTouch_One, c.toScene);
    }
}

TEST_F(Gestures, ATapBesideTheOpenMenuClosesItAndATapOnItDoesNothing) {
    // The open menu starts at x 690, so 700 is on it and 300 beside it. In both cases the tap is
    // used up and does not advance the scene.
    for (const auto& [x, closes] : {std::pair{700.0, false}, {300.0, true}}) {
        reset();
        setMenuOpen(true);
        player->m_iPointer_X = x;
        player->m_iPointer_Y = 400;
        ui()._onTouchOne();
        EXPECT_EQ(ui().m_pMenuEffect.strAction, closes ? "CloseAll" : "") << x;
        EXPECT_FALSE(player->m_iTouch_One) << x;
    }
}

TEST_F(Gestures, HiddenWindowsComeBackOnePerTapBeforeATapReachesTheScene) {
    reset();
    ZmTextState& text = *player->m_pText;
    ZmSelectState& choice = *player->m_pSelect;
    // A non-zero iStartAction marks a window as in use. Only such a window is brought back by a
    // tap after being hidden.
    text.iStartAction = 1;
    choice.iStartAction = 1;
    choice.MyRoot->setVisible(true);
    ui()._onTouchDn();
    EXPECT_FALSE(text.MyRoot->visible());
    EXPECT_FALSE(choice.MyRoot->visible());
    // The order is fixed: the first tap brings back the text, the second the choice, and only the
    // third reaches the scene.
    ui()._onTouchOne();
    EXPECT_TRUE(text.MyRoot->visible());
    EXPECT_FALSE(choice.MyRoot->visible());
    ui()._onTouchOne();
    EXPECT_TRUE(choice.MyRoot->visible());
    EXPECT_FALSE(player->m_iTouch_One);
    ui()._onTouchOne();
    EXPECT_TRUE(player->m_iTouch_One);

    // A window whose text finished while hidden stays hidden; the tap goes to the scene.
    player->m_iTouch_One = false;
    // Takes the choice out of play, so the text window alone decides where the next tap goes.
    choice.iStartAction = 0;
    ui()._onTouchDn();
    text.iStartAction = 0;
    ui()._onTouchOne();
    EXPECT_FALSE(text.MyRoot->visible());
    EXPECT_TRUE(player->m_iTouch_One);

    // Over an open menu the swipe down hides nothing.
    text.iStartAction = 1;
    text.MyRoot->setVisible(true);
    setMenuOpen(true);
    ui()._onTouchDn();
    EXPECT_TRUE(text.MyRoot->visible());
}

TEST_F(Gestures, TheBacklogDragsByRowsOnlyWithMoreThanSixEntries) {
    const struct {
        int entries;
        double moveY;  // start minus now: positive moved up
        double y;
        int page;
    } cases[] = {
        {5, -60, 57, 0}, {6, -60, 57, 0}, {6, 60, 57, 0}, {10, -60, 17, 3}, {10, 30, 57, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries, move " + std::to_string(c.moveY));
        reset();
        player->m_pLog.assign(c.entries, "line");
        ui()._onTouchUp();
        // Waits for the opening effect to finish, with a bound so that an endless one cannot hang
        // the test.
        for (int i = 0; i < 40 && ui().effectRunning(); ++i) frame(16);
        stage::Node& list = *panel("MyPre").child("MyLog");
        ASSERT_TRUE(panel("MyPre").visible());
        EXPECT_EQ(list.y(), 57);
        // The page is the index of the first entry shown. Opening puts the newest six in view, so
        // ten entries start at 4.
        EXPECT_EQ(ui().m_iPrePage, c.entries < 6 ? 0 : c.entries - 6);
        ui()._onTouchStart();
        ui()._onTouchMove(0, c.moveY);
        EXPECT_EQ(list.y(), c.y);
        EXPECT_EQ(ui().m_iPrePage, c.page);
    }
}

// Long drags within one touch, each move from the touch's start: the list shifts as many rows as
// the finger went, stays in its band and stops at the oldest and the newest entry.
TEST_F(Gestures, ALongBacklogDragStaysWithinTheLog) {
    reset();
    // Numbered lines, so the text of the first row shows which entry it was really filled from.
    for (int i = 0; i < 10; ++i) player->m_pLog.push_back("line " + std::to_string(i));
    ui()._onTouchUp();
    for (int i = 0; i < 40 && ui().effectRunning(); ++i) frame(16);
    auto& list = *panel("MyPre").childAs<stage::Clip>("MyLog");
    const struct {
        bool newTouch;
        double moveY;
        double y;
        int page;
    } steps[] = {
        {true, -250, 7, 1},       // down past three rows
        {false, -1000, -43, 0},   // on to the oldest entry
        {false, -2000, -43, 0},   // and no further
        {true, 150, 7, 2},        // up past two rows
        {false, 1000, 57, 4},     // on to the newest
        {false, 2000, 57, 4},     // and no further
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.moveY);
        // Steps without a new touch are still measured from the earlier start, not from the last
        // move: -1000 counts from y 57 on page 4.
        if (step.newTouch) ui()._onTouchStart();
        ui()._onTouchMove(0, step.moveY);
        EXPECT_EQ(list.y(), step.y);
        EXPECT_EQ(ui().m_iPrePage, step.page);
        // Position and page alone could agree while the rows still held old text, so the first row
        // is read too.
        EXPECT_EQ(list.childAs<stage::TextField>("MyText0")->text(), "line " + std::to_string(step.page));
    }
}

TEST_F(Gestures, AViewerPictureIsDraggedWithinTheStage) {
    reset();
    stage::Clip& viewer = panel("MyImg");
    viewer.setVisible(true);
    const struct {
        int height;
        double moveY;
        double y;
    } cases[] = {{1440, 100, -100}, {1440, -50, 0}, {1440, 900, -720}, {600, 10, 120}, {600, -10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " px, move " + std::to_string(c.moveY));
        // Each case needs a new picture, both for its height and to start again at the top.
        viewer.removeAllChildren();
        viewer.addChild(std::make_shared<stage::Bitmap>(
            std::make_shared<stage::Picture>(*stage::Picture::create(10, c.height))));
        ui()._onTouchStart();
        ui()._onTouchMove(0, c.moveY);
        EXPECT_EQ(viewer.childAt(0)->y(), c.y);
    }
}

TEST_F(Gestures, BackAsksToQuitInEveryStateAndNoHidesTheDialog) {
    // The empty name stands for a player that has not entered a scene yet; Back must ask there as
    // well.
    for (const char* scene : {"", "intro", "01"}) {
        reset();
        player->m_strScene = scene;
        setMenuOpen(true);
        // Clears the mode left by the scene before, or the 1 would be found without the key doing
        // anything.
        player->m_pUI->setExitMode(0);
        player->_onKeyBack();
        EXPECT_EQ(ui().m_pExitMode, 1) << scene;
    }
    ui().m_pExit->setVisible(true);
    ui().onExitNoBtn();
    EXPECT_FALSE(ui().m_pExit->visible());
    // No only hides the dialog. The mode stays recorded, so visibility and not the mode tells
    // whether a question is open.
    EXPECT_EQ(ui().m_pExitMode, 1);
}

}  // namespace
