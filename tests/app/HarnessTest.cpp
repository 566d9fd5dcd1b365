/*
 * Checks that the test harness drives a working stage: its input calls reach the stage's callbacks
 * and the focused field, a dotted name path finds a node to press, and the rendered result can be
 * read pixel by pixel. Each test builds its own Harness, adds nodes under its root and then acts
 * on them.
 */
#include <gtest/gtest.h>

#include "stage/display/Shape.h"
#include "stage/display/TextField.h"
#include "support/Harness.h"

namespace stage {
namespace {

TEST(Harness, RoutesKeysActivationAndTextToTheStage) {
    test::Harness h;
    std::vector<std::string> seen;
    h.stage().onKey = [&](Key k) { seen.push_back(k == Key::Back ? "back" : "menu"); };
    h.stage().onActivate = [&] { seen.push_back("activate"); };
    h.stage().onDeactivate = [&] { seen.push_back("deactivate"); };
    auto field = std::make_shared<TextField>();
    field->setInput(true);
    h.root().addChild(field);
    // Text goes to the focused input field, so this must come before h.text.
    h.stage().setFocus(field);

    h.key(Key::Back);
    h.key(Key::Menu);
    h.deactivate();
    h.activate();
    h.text("한글");
    EXPECT_EQ(seen, (std::vector<std::string>{"back", "menu", "deactivate", "activate"}));
    EXPECT_EQ(field->text(), "한글");
}

TEST(Harness, PressesANodeByItsNamePathAtTheCentreOfItsBounds) {
    test::Harness h;
    auto panel = std::make_shared<Container>();
    panel->setName("Panel");
    panel->setPosition(100, 50);
    auto button = std::make_shared<Shape>();
    button->setName("Ok");
    button->addRect({0, 0, 40, 20}, Paint{});
    button->setPosition(10, 10);
    std::vector<Point> clicks;
    button->setHandler(PointerKind::Click, [&](const PointerEvent& e) { clicks.push_back({e.stageX, e.stageY}); });
    panel->addChild(button);
    h.root().addChild(panel);

    Point centre = h.centreOf("Panel.Ok");
    // Parent offset, own offset and half the size add up: 100 + 10 + 20 across, 50 + 10 + 10 down.
    EXPECT_DOUBLE_EQ(centre.x, 130);
    EXPECT_DOUBLE_EQ(centre.y, 70);
    int64_t before = h.nowMs();
    h.tap("Panel.Ok");
    // The press is held before it lifts, so a tap moves the virtual clock.
    EXPECT_GE(h.nowMs() - before, 50);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_DOUBLE_EQ(clicks[0].x, 130);
    EXPECT_DOUBLE_EQ(clicks[0].y, 70);
}

TEST(Harness, PicturesTheRenderedStage) {
    test::Harness h;
    auto red = std::make_shared<Shape>();
    red->addRect({0, 0, 10, 10}, Paint{Paint::Kind::Solid, 0xFFFF0000, {}, {}, {}});
    red->setPosition(20, 30);
    h.root().addChild(red);
    h.runFrames(1);
    Picture p = h.picture();
    // The 10 x 10 square at (20, 30) covers (25, 35) but not (5, 5).
    EXPECT_EQ(p.pixel(25, 35), 0xFFFF0000u);
    EXPECT_NE(p.pixel(5, 5), 0xFFFF0000u);
}

}  // namespace
}  // namespace stage
