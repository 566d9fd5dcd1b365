/*
 * Tests how a change is recorded for redrawing: the node itself gets a changed mark and the
 * containers above it a subtree mark. The tree tests clear the marks, make a change and read the
 * marks on the way up to the root. Masks add a second path, since a change to a mask has to reach
 * the node it masks even when the mask has no parent.
 */
#include <gtest/gtest.h>

#include <functional>

#include "display/DisplayFixtures.h"

namespace stage {
namespace {

using test::box;
using test::clearTree;
using test::container;

// Building the tree marks it, so the constructor clears it last; otherwise the first checks would
// see the marks that addChild left.
struct Chain {
    std::shared_ptr<Container> root = container();
    std::shared_ptr<Container> mid = container();
    std::shared_ptr<Bitmap> leaf = box(10, 10);
    Chain() {
        root->addChild(mid);
        mid->addChild(leaf);
        clearTree(*root);
    }
};

TEST(ChangeTracking, SettersMarkOnlyRealChanges) {
    struct Case {
        const char* name;
        std::function<void(Node&)> keep;    // sets the value the node already has
        std::function<void(Node&)> change;
    };
    const Case cases[] = {
        {"x", [](Node& n) { n.setX(0); }, [](Node& n) { n.setX(1); }},
        {"y", [](Node& n) { n.setY(0); }, [](Node& n) { n.setY(1); }},
        {"position", [](Node& n) { n.setPosition(0, 0); }, [](Node& n) { n.setPosition(0, 2); }},
        {"scale x", [](Node& n) { n.setScaleX(1); }, [](Node& n) { n.setScaleX(-1); }},
        {"scale y", [](Node& n) { n.setScaleY(1); }, [](Node& n) { n.setScaleY(2); }},
        {"rotation", [](Node& n) { n.setRotation(0); }, [](Node& n) { n.setRotation(45); }},
        {"alpha", [](Node& n) { n.setAlpha(1); }, [](Node& n) { n.setAlpha(0.5); }},
        {"visible", [](Node& n) { n.setVisible(true); }, [](Node& n) { n.setVisible(false); }},
        {"width", [](Node& n) { n.setWidth(10); }, [](Node& n) { n.setWidth(20); }},
        {"colour", [](Node& n) { n.setColorTransform({}); },
         [](Node& n) { n.setColorTransform({.alphaOffset = -255}); }},
        {"blend", [](Node& n) { n.setBlendMode(BlendMode::Normal); },
         [](Node& n) { n.setBlendMode(BlendMode::Screen); }},
        {"filters", [](Node& n) { n.setFilters({}); }, [](Node& n) { n.setFilters({GlowFilter{}}); }},
        {"cache", [](Node& n) { n.setCacheAsBitmap(false); }, [](Node& n) { n.setCacheAsBitmap(true); }},
        {"mask", [](Node& n) { n.setMask(nullptr); }, [](Node& n) { n.setMask(box(1, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain t;
        // The kept values are those of a fresh node; 10 is the width that box(10, 10) already has.
        c.keep(*t.leaf);
        EXPECT_FALSE(t.leaf->changed());
        EXPECT_FALSE(t.root->subtreeChanged());
        c.change(*t.leaf);
        EXPECT_TRUE(t.leaf->changed());
        EXPECT_TRUE(t.mid->subtreeChanged());
        EXPECT_TRUE(t.root->subtreeChanged());
        // The middle container carries the subtree mark alone, because its own properties and
        // child list are as before.
        EXPECT_FALSE(t.mid->changed());
    }
}

TEST(ChangeTracking, AddingAndRemovingChildrenMarksTheContainer) {
    Chain t;
    auto extra = box(1, 1);
    t.mid->addChild(extra);
    EXPECT_TRUE(t.mid->changed());
    EXPECT_TRUE(t.root->subtreeChanged());

    // Without this, the marks of the add would hide a removal that marks nothing.
    clearTree(*t.root);
    t.mid->removeChild(extra.get());
    EXPECT_TRUE(t.mid->changed());
    EXPECT_TRUE(t.root->subtreeChanged());
}

TEST(ChangeTracking, MovingAMaskRedrawsTheNodeItMasks) {
    Chain t;
    auto mask = box(5, 5);  // not in the tree
    t.leaf->setMask(mask);
    EXPECT_TRUE(mask->isMask());
    clearTree(*t.root);
    // clearTree does not reach the mask, which stays marked after its first move. The later rounds
    // show that a mask already marked still marks the node it masks.
    for (int frame = 1; frame <= 3; ++frame) {
        mask->setX(frame);
        EXPECT_TRUE(t.leaf->changed());
        EXPECT_TRUE(t.root->subtreeChanged());
        clearTree(*t.root);
    }
}

TEST(ChangeTracking, AChangeInsideAMaskContainerRedrawsTheMaskedNode) {
    Chain t;
    auto mask = container();
    auto part = box(5, 5);
    mask->addChild(part);
    // The mask is in the tree here, so clearTree also resets it and its part. The change then has
    // to climb from the part to the mask and cross over to the leaf.
    t.root->addChild(mask);
    t.leaf->setMask(mask);
    clearTree(*t.root);
    part->setScaleX(3);
    EXPECT_TRUE(t.leaf->changed());
}

TEST(ChangeTracking, ANodeIsAMaskOnlyWhileItMasksSomeone) {
    auto mask = box(5, 5);
    auto user = box(10, 10);
    user->setMask(mask);
    EXPECT_TRUE(mask->isMask());
    user->setMask(nullptr);
    EXPECT_FALSE(mask->isMask());

    user->setMask(mask);
    user.reset();  // the masked node goes away
    // The test held the only reference to the user, so its destruction has to end the link by
    // itself.
    EXPECT_FALSE(mask->isMask());
    mask->setX(3);  // must not reach the destroyed node
}

}  // namespace
}  // namespace stage
