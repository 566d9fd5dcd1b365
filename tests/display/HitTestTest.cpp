/*
 * Tests which node a point on the stage falls on. The topmost and deepest node wins, but content
 * takes a hit only if it or an ancestor has a pointer handler or is a button; otherwise the
 * pointer passes to what lies below. Visibility, mouse flags, masks and scale take single areas or
 * whole subtrees out of the search.
 */
#include <gtest/gtest.h>

#include "display/DisplayFixtures.h"
#include "stage/display/Button.h"

namespace stage {
namespace {

using test::box;
using test::container;

// The handler does nothing, because having one is what makes a node count in a hit test.
void makeInteractive(Node& n) {
    n.setHandler(PointerKind::Press, [](const PointerEvent&) {});
}

// An interactive layer holding two overlapping boxes: `low` at 0..100, `high` at 50..150.
struct Layers {
    std::shared_ptr<Container> root = container();
    std::shared_ptr<Container> layer = container();
    std::shared_ptr<Bitmap> low = box(100, 100);
    std::shared_ptr<Bitmap> high = box(100, 100, 50, 0);
    // The handler sits on the layer alone, so a hit on a box shows that an ancestor's handler is
    // enough and that the result is the deepest node, not the one with the handler.
    Layers() {
        root->addChild(layer);
        layer->addChild(low);
        layer->addChild(high);
        makeInteractive(*layer);
    }
};

TEST(HitTest, TheTopmostDeepestNodeIsHit) {
    Layers t;
    // x = 75 lies in both boxes, 25 in the lower one alone and 200 in neither.
    EXPECT_EQ(t.root->hitTest({75, 50}), t.high.get());
    EXPECT_EQ(t.root->hitTest({25, 50}), t.low.get());
    EXPECT_EQ(t.root->hitTest({200, 50}), nullptr);
    t.layer->setChildIndex(t.low.get(), 1);
    EXPECT_EQ(t.root->hitTest({75, 50}), t.low.get());
}

TEST(HitTest, HiddenOrDisabledNodesAndTheirSubtreesAreNotHit) {
    Layers t;
    t.high->setVisible(false);
    EXPECT_EQ(t.root->hitTest({75, 50}), t.low.get());
    t.low->setMouseEnabled(false);
    EXPECT_EQ(t.root->hitTest({75, 50}), nullptr);
    t.low->setMouseEnabled(true);
    t.layer->setVisible(false);
    EXPECT_EQ(t.root->hitTest({25, 50}), nullptr);
    t.layer->setVisible(true);
    t.layer->setMouseChildren(false);
    // The layer has a handler of its own, yet it does not take the hit in place of its children.
    EXPECT_EQ(t.root->hitTest({25, 50}), nullptr);
}

TEST(HitTest, ContentWithoutAnInteractiveAncestorLetsThePointerPass) {
    auto root = container();
    auto button = box(100, 100);
    makeInteractive(*button);
    auto picture = box(100, 100);  // drawn above the button, no handlers anywhere above it
    root->addChild(button);
    root->addChild(picture);
    EXPECT_EQ(root->hitTest({50, 50}), button.get());

    picture->setHandler(PointerKind::Click, [](const PointerEvent&) {});
    EXPECT_EQ(root->hitTest({50, 50}), picture.get());
    // An empty function removes the handler, so the picture lets the pointer pass again.
    picture->setHandler(PointerKind::Click, {});
    EXPECT_FALSE(picture->hasPointerHandlers());
    EXPECT_EQ(root->hitTest({50, 50}), button.get());
}

TEST(HitTest, AMaskLimitsHitsToItsArea) {
    Layers t;
    auto mask = box(50, 50, 10, 10);  // free mask: placed in the layer's parent space
    t.layer->setMask(mask);
    // The mask covers 10..60 both ways: 30 is inside it, while 75 and 5 lie on a box but outside
    // the mask.
    EXPECT_EQ(t.root->hitTest({30, 30}), t.low.get());
    EXPECT_EQ(t.root->hitTest({75, 30}), nullptr);
    EXPECT_EQ(t.root->hitTest({5, 5}), nullptr);

    mask->setScaleX(0);
    mask->setScaleY(0);  // a 0x0 mask hides everything
    EXPECT_EQ(t.root->hitTest({10, 10}), nullptr);
    EXPECT_EQ(t.root->hitTest({30, 30}), nullptr);
}

TEST(HitTest, AMaskInTheTreeIsPlacedByItsOwnParentAndIsNeverHit) {
    Layers t;
    auto holder = container();
    holder->setPosition(60, 0);
    auto mask = box(50, 100);
    holder->addChild(mask);
    makeInteractive(*holder);
    t.root->addChild(holder);
    t.high->setMask(mask);
    // The holder is interactive and above the layer, and the mask covers x = 100, so a mask that
    // took hits would be returned here.
    EXPECT_EQ(t.root->hitTest({100, 50}), t.high.get());  // inside 60..110 in the stage
    EXPECT_EQ(t.root->hitTest({55, 50}), t.low.get());    // high is masked off here
    // The point lies on the upper box but past the mask's right edge at 110, and the lower box
    // ends at 100.
    EXPECT_EQ(t.root->hitTest({130, 50}), nullptr);       // the mask itself is not hit
}

TEST(HitTest, BitmapsAreHitByTheirWholeRectangle) {
    Layers t;  // the boxes are fully transparent
    EXPECT_EQ(t.root->hitTest({0, 0}), t.low.get());
    // The upper box spans 50..150 with its right edge excluded, so 149.5 hits and 150 does not.
    EXPECT_EQ(t.root->hitTest({149.5, 99.5}), t.high.get());
    EXPECT_EQ(t.root->hitTest({150, 50}), nullptr);
}

TEST(HitTest, AScaledToNothingNodeIsNotHit) {
    Layers t;
    // A zero scale cannot be inverted to bring the point into the layer's space, and even x = 0,
    // where the content collapses, must give no hit.
    t.layer->setScaleX(0);
    EXPECT_EQ(t.root->hitTest({0, 0}), nullptr);
}

TEST(HitTest, ButtonsAreHitByTheirHitStateElseTheirUpState) {
    auto root = container();
    auto button = std::make_shared<Button>();
    root->addChild(button);
    button->setUpState(box(20, 20));
    EXPECT_EQ(root->hitTest({10, 10}), button.get());  // a button is interactive by itself
    EXPECT_EQ(root->hitTest({30, 10}), nullptr);

    // The hit state takes the place of the up state: 40 wide, it covers x = 30, which the up state
    // missed.
    button->setHitState(box(40, 20));
    EXPECT_EQ(root->hitTest({30, 10}), button.get());
    EXPECT_EQ(button->numChildren(), 1);  // the hit state is never shown
    EXPECT_EQ(button->childAt(0), button->upState().get());

    button->setEnabled(false);
    EXPECT_EQ(root->hitTest({10, 10}), nullptr);
}

TEST(HitTest, ContentInsideAButtonIsHitAsTheButton) {
    auto root = container();
    auto button = std::make_shared<Button>();
    auto art = container();
    art->addChild(box(20, 20));
    button->setUpState(art);
    root->addChild(button);
    // A plain container would give the box two levels down, but a button answers for its whole
    // content.
    EXPECT_EQ(root->hitTest({10, 10}), button.get());
}

}  // namespace
}  // namespace stage
