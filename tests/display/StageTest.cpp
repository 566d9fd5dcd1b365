/*
 * Tests how the stage turns pointer, text and frame input into calls on the tree. A position is
 * resolved to a target, whose handler runs first, followed by those of its ancestors; where
 * nothing is hit, the root is the target. The stage remembers what was pressed until the release,
 * and from that it chooses between a click, a release outside and a cancelled release. The same
 * input drives the button states and the focus that typed text goes to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DisplayFixtures.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/Stage.h"
#include "stage/display/TextField.h"

namespace stage {
namespace {

using test::box;
using test::container;

const char* kindName(PointerKind k) {
    // With no default case, a compiler can warn when an enumerator has no name here; the return
    // after the switch serves values outside the enum.
    switch (k) {
        case PointerKind::Press: return "press";
        case PointerKind::Release: return "release";
        case PointerKind::Click: return "click";
        case PointerKind::Move: return "move";
        case PointerKind::ReleaseOutside: return "outside";
    }
    return "?";
}

// Records "kind:currentTarget<-target" for every handler that runs.
struct Recorder {
    std::vector<std::string> log;
    // When set, calls that bubbled up to an ancestor are not logged. Handlers read it as they run,
    // so it can be switched on after listen.
    bool targetsOnly = false;
    void listen(Node& n, std::initializer_list<PointerKind> kinds) {
        for (PointerKind k : kinds) {
            // The handler keeps a pointer to this Recorder, which must therefore stay at its
            // address for as long as events can reach the node. That also rules out copying or
            // moving a Scene, whose nodes would go on using the old recorder.
            n.setHandler(k, [this](const PointerEvent& e) {
                if (targetsOnly && e.currentTarget != e.target) return;
                log.push_back(std::string(kindName(e.kind)) + ":" + e.currentTarget->name() + "<-" +
                              e.target->name());
            });
        }
    }
};

constexpr auto kAll = {PointerKind::Press, PointerKind::Release, PointerKind::Click, PointerKind::Move,
                       PointerKind::ReleaseOutside};

// root > panel > { left (0..100), right (200..300) }, all listening.
struct Scene {
    Stage stage;
    std::shared_ptr<Container> panel = container("panel");
    std::shared_ptr<Bitmap> left = box(100, 100);
    std::shared_ptr<Bitmap> right = box(100, 100, 200, 0);
    Recorder rec;
    Scene() {
        stage.root()->setName("root");
        left->setName("left");
        right->setName("right");
        stage.root()->addChild(panel);
        panel->addChild(left);
        panel->addChild(right);
        // The pointers are to different classes, and a loop over a braced list needs one element
        // type, hence the casts.
        for (Node* n : {static_cast<Node*>(stage.root().get()), static_cast<Node*>(panel.get()),
                        static_cast<Node*>(left.get()), static_cast<Node*>(right.get())}) {
            rec.listen(*n, kAll);
        }
    }
};

TEST(Dispatch, EventsGoToTheTargetThenBubbleToTheRoot) {
    Scene s;
    s.stage.pointerMove(50, 50);
    EXPECT_EQ(s.rec.log, (std::vector<std::string>{"move:left<-left", "move:panel<-left", "move:root<-left"}));
    s.rec.log.clear();
    s.stage.pointerMove(150, 50);  // empty stage
    // The gap between the boxes runs from 100 to 200, so nothing is hit; the root becomes the
    // target and, having no parent, the only receiver.
    EXPECT_EQ(s.rec.log, (std::vector<std::string>{"move:root<-root"}));
}

TEST(Dispatch, ClickNeedsPressAndReleaseOnTheSameTarget) {
    struct Case {
        const char* name;
        Point press, release;
        std::vector<std::string> expected;  // at the targets; bubbling is checked above
    };
    // A click follows the release when both ends hit the same target, even 80 pixels apart.
    // Otherwise the release goes to the node under the pointer and the pressed node gets
    // ReleaseOutside. The root is a target like the others, so pressing and releasing on the empty
    // stage clicks it.
    const Case cases[] = {
        {"same target", {10, 10}, {90, 90}, {"release:left<-left", "click:left<-left"}},
        {"other target", {10, 10}, {250, 10}, {"release:right<-right", "outside:left<-left"}},
        {"empty stage", {150, 10}, {150, 90}, {"release:root<-root", "click:root<-root"}},
        {"from empty stage", {150, 10}, {10, 10}, {"release:left<-left", "outside:root<-root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.stage.pointerDown(c.press.x, c.press.y);
        // Drops the press events, so the log holds just what the release causes.
        s.rec.log.clear();
        s.rec.targetsOnly = true;
        s.stage.pointerUp(c.release.x, c.release.y);
        EXPECT_EQ(s.rec.log, c.expected);
        EXPECT_FALSE(s.stage.pointerIsDown());
    }
}

TEST(Dispatch, SettingAHandlerAgainReplacesIt) {
    Stage stage;
    auto b = box(10, 10);
    stage.root()->addChild(b);
    int first = 0, second = 0;
    b->setHandler(PointerKind::Press, [&](const PointerEvent&) { ++first; });
    b->setHandler(PointerKind::Press, [&](const PointerEvent&) { ++second; });
    stage.pointerDown(5, 5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    b->setHandler(PointerKind::Press, {});
    EXPECT_FALSE(b->hasPointerHandlers());
    stage.pointerDown(5, 5);
    EXPECT_EQ(second, 1);
}

TEST(Dispatch, HandlersMayRemoveNodesOnThePath) {
    Scene s;
    // This replaces the recorder's handler on the left box, so the log has no entry for it. The
    // panel leaves the tree while the event is under way, yet it and the root must still be
    // called: the path has to be collected, and its nodes kept alive, before the first handler
    // runs.
    s.left->setHandler(PointerKind::Press, [&](const PointerEvent&) {
        s.stage.root()->removeChild(s.panel.get());
        s.panel.reset();
        s.left.reset();  // the node whose handler runs is now held by the dispatch alone
    });
    s.stage.pointerDown(10, 10);
    EXPECT_EQ(s.rec.log, (std::vector<std::string>{"press:panel<-left", "press:root<-left"}));
}

TEST(Dispatch, CancelEndsAHeldPressWithoutAClick) {
    Scene s;
    s.stage.pointerDown(10, 10);
    s.rec.log.clear();
    bool cancelled = false;
    // Takes the recorder's place on the left box, which is why the log below begins at the panel.
    s.left->setHandler(PointerKind::Release, [&](const PointerEvent& e) { cancelled = e.cancelled; });
    // Starts as true so that a callback that is never called fails the test too. The press has to
    // be ended before onDeactivate runs.
    bool downDuringDeactivate = true;
    s.stage.onDeactivate = [&] { downDuringDeactivate = s.stage.pointerIsDown(); };
    s.stage.deactivate();
    EXPECT_FALSE(downDuringDeactivate);
    EXPECT_TRUE(cancelled);
    // The recorder still listens for Click and ReleaseOutside, so the exact match shows that
    // neither was sent.
    EXPECT_EQ(s.rec.log, (std::vector<std::string>{"release:panel<-left", "release:root<-left"}));
    s.rec.log.clear();
    s.stage.pointerCancel();  // nothing held any more
    EXPECT_TRUE(s.rec.log.empty());
}

TEST(Buttons, StatesFollowThePointer) {
    Stage stage;
    auto button = std::make_shared<Button>();
    auto up = box(50, 50), over = box(50, 50), down = box(50, 50);
    button->setUpState(up);
    button->setOverState(over);
    button->setDownState(down);
    stage.root()->addChild(button);

    struct Step {
        const char* action;
        Point at;
        ButtonState expected;
    };
    // The steps run in order and build on each other. A press on the button holds it: with the
    // pointer outside it shows Up, and back inside Down, not Over. A press that began outside, at
    // (90, 90), does not belong to the button, which then shows Over while the pointer is still
    // held.
    const Step steps[] = {
        {"move", {10, 10}, ButtonState::Over}, {"down", {10, 10}, ButtonState::Down},
        {"move", {90, 10}, ButtonState::Up},   {"move", {20, 10}, ButtonState::Down},
        {"up", {20, 10}, ButtonState::Over},   {"move", {90, 90}, ButtonState::Up},
        {"down", {90, 90}, ButtonState::Up},   {"move", {10, 10}, ButtonState::Over},
        {"up", {10, 10}, ButtonState::Over},
    };
    for (const Step& s : steps) {
        // As a std::string the action is compared by its text; two const char* would be compared
        // by address.
        std::string action = s.action;
        if (action == "move") stage.pointerMove(s.at.x, s.at.y);
        if (action == "down") stage.pointerDown(s.at.x, s.at.y);
        if (action == "up") stage.pointerUp(s.at.x, s.at.y);
        SCOPED_TRACE(action + " at " + std::to_string(s.at.x));
        EXPECT_EQ(button->state(), s.expected);
        const NodePtr& shown = s.expected == ButtonState::Up     ? up
                               : s.expected == ButtonState::Over ? over
                                                                 : down;
        // The button holds the box of its current state as its one child, so a change of state has
        // to take the old box out.
        ASSERT_EQ(button->numChildren(), 1);
        EXPECT_EQ(button->childAt(0), shown.get());
    }
}

TEST(Focus, PressingAnInputFieldFocusesItAndTypingGoesThere) {
    Stage stage;
    auto field = std::make_shared<TextField>();
    field->setInput(true);
    // The field has to be hit to get the focus, so it needs an area: (50, 15) is its middle, and
    // (500, 500) lies outside.
    field->setWidth(100);
    field->setHeight(30);
    stage.root()->addChild(field);

    stage.pointerDown(50, 15);
    stage.pointerUp(50, 15);
    EXPECT_EQ(stage.focus(), field.get());
    stage.textInput("ab");
    EXPECT_EQ(field->text(), "ab");

    stage.pointerDown(500, 500);
    // A press on the empty stage clears the focus, and text typed after that must not reach the
    // field that had it.
    EXPECT_EQ(stage.focus(), nullptr);
    stage.textInput("c");
    EXPECT_EQ(field->text(), "ab");
}

TEST(Frames, ClipsAdvanceBeforeTheFrameHandler) {
    Stage stage;
    auto clip = std::make_shared<Clip>();
    clip->setTimeline({}, 3);
    stage.root()->addChild(clip);
    int seen = 0;
    // Records the clip's frame at the time of the call: 1 would mean that the handler ran before
    // the clips advanced, and 0 that it did not run.
    stage.onFrame = [&] { seen = clip->currentFrame(); };
    stage.frame();
    EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace stage
