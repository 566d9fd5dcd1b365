/*
 * Pins down the rules of the display tree and its geometry: name lookup, child order and
 * ownership, sizes and bounds under scale and rotation, and how colour transforms combine. The
 * tests build small trees from the box and container helpers, change them, and read the result
 * back through the parent, child and bounds accessors. Parent pointers are checked along with
 * child lists, since the two must agree after every move or removal.
 */
#include <gtest/gtest.h>

#include <functional>

#include "display/DisplayFixtures.h"

namespace stage {
namespace {

using test::box;
using test::container;

TEST(Tree, NamesAreLookedUpWithinTheirParentOnly) {
    auto root = container("root");
    auto a = container("A");
    auto b = container("B");
    auto ax = box(1, 1);
    auto bx = box(1, 1);
    ax->setName("X");
    bx->setName("X");
    root->addChild(a);
    root->addChild(b);
    a->addChild(ax);
    b->addChild(bx);

    EXPECT_EQ(root->child("X"), nullptr);
    // A bare name is not searched for below the direct children; a dotted path goes down one level
    // per name.
    EXPECT_EQ(root->find("X"), nullptr);
    EXPECT_EQ(root->find("A.X"), ax.get());
    EXPECT_EQ(root->find("B.X"), bx.get());
    EXPECT_EQ(root->find("A.Y"), nullptr);
    EXPECT_EQ(root->find("A.X.Z"), nullptr);  // a bitmap has no children
    EXPECT_EQ(root->find("A..X"), nullptr);
    EXPECT_EQ(root->childAs<Container>("B"), b.get());
    // The child exists but has another type, so the typed lookup gives null.
    EXPECT_EQ(root->childAs<Bitmap>("B"), nullptr);
}

TEST(Tree, InsertRemoveAndReorderChildren) {
    auto c = container();
    auto a = box(1, 1), b = box(1, 1), d = box(1, 1);
    c->addChild(a);
    c->insertChild(b, 0);
    c->insertChild(d, 99);  // clamped to the top
    EXPECT_EQ(c->children(), (std::vector<NodePtr>{b, a, d}));

    // The index applies after the node has been taken out: without b the list is {a, d}, and 2
    // puts b on top.
    c->setChildIndex(b.get(), 2);
    EXPECT_EQ(c->children(), (std::vector<NodePtr>{a, d, b}));
    // A negative index is clamped to the bottom.
    c->setChildIndex(b.get(), -5);
    EXPECT_EQ(c->children(), (std::vector<NodePtr>{b, a, d}));
    c->addChild(b);  // already a child: moves to the top
    EXPECT_EQ(c->children(), (std::vector<NodePtr>{a, d, b}));

    EXPECT_EQ(c->indexOf(d.get()), 1);
    // Removal hands the node back to the caller and clears its parent; for a node that is no
    // longer a child the result is null.
    EXPECT_EQ(c->removeChild(d.get()), d);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(c->indexOf(d.get()), -1);
    EXPECT_EQ(c->removeChild(d.get()), nullptr);
    EXPECT_EQ(c->removeChildAt(5), nullptr);
    EXPECT_EQ(c->childAt(-1), nullptr);
    c->removeAllChildren();
    EXPECT_EQ(c->numChildren(), 0);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(Tree, AddingANodeWithAParentTakesItFromThere) {
    auto first = container(), second = container();
    auto n = box(1, 1);
    first->addChild(n);
    second->addChild(n);
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_EQ(n->parent(), second.get());
}

TEST(Tree, ANodeCannotContainItsOwnAncestor) {
    auto outer = container(), inner = container();
    outer->addChild(inner);
    // Both additions are refused without an error, the first because outer already holds inner,
    // the second because a node cannot hold itself. Accepting either would close a loop in the
    // parent chain.
    inner->addChild(outer);
    inner->addChild(inner);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_EQ(outer->parent(), nullptr);
}

TEST(Tree, ChildrenOutlivingTheirContainerHaveNoParent) {
    auto child = box(1, 1);
    container()->addChild(child);  // the container dies at the end of the statement
    // The test still owns the child, so the dying container has to clear the child's parent or the
    // pointer would dangle.
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(Geometry, WidthAndHeightScaleFromTheNaturalSize) {
    auto b = box(50, 20);
    // Scale is the wanted size over the natural one: 100 / 50 = 2 and 5 / 20 = 0.25.
    b->setWidth(100);
    b->setHeight(5);
    EXPECT_DOUBLE_EQ(b->scaleX(), 2);
    EXPECT_DOUBLE_EQ(b->scaleY(), 0.25);
    EXPECT_DOUBLE_EQ(b->width(), 100);

    b->setScaleX(-1);
    // 25 / 50 gives 0.5, and the sign of the present scale is kept.
    b->setWidth(25);  // stays mirrored
    EXPECT_DOUBLE_EQ(b->scaleX(), -0.5);
    EXPECT_DOUBLE_EQ(b->width(), 25);

    auto empty = container();
    // An empty container has no natural width to divide by, so its scale stays as it was.
    empty->setWidth(100);
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

TEST(Geometry, BoundsInTheParentFollowScaleAndRotation) {
    struct Case {
        const char* name;
        std::function<void(Node&)> set;
        Rect expected;
    };
    // The box is 10 x 20 at (100, 50) and turns about its own origin. A quarter turn takes a local
    // (x, y) to (-y, x), so the far corner (10, 20) lands at (80, 60) and the bounds are 20 wide
    // and 10 high.
    const Case cases[] = {
        {"mirrored x", [](Node& n) { n.setScaleX(-1); }, {90, 50, 10, 20}},
        {"mirrored y", [](Node& n) { n.setScaleY(-2); }, {100, 10, 10, 40}},
        {"quarter turn", [](Node& n) { n.setRotation(90); }, {80, 50, 20, 10}},
        {"scaled", [](Node& n) { n.setScaleX(3); }, {100, 50, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = container();
        auto b = box(10, 20, 100, 50);
        parent->addChild(b);
        c.set(*b);
        Rect r = b->bounds(parent.get());
        EXPECT_NEAR(r.x, c.expected.x, 1e-9);
        EXPECT_NEAR(r.y, c.expected.y, 1e-9);
        EXPECT_NEAR(r.width, c.expected.width, 1e-9);
        EXPECT_NEAR(r.height, c.expected.height, 1e-9);
    }
}

TEST(Geometry, ContainerBoundsCoverVisibleChildrenOnly) {
    auto c = container();
    c->addChild(box(10, 10, 5, 5));
    auto hidden = box(100, 100, 50, 50);
    c->addChild(hidden);
    hidden->setVisible(false);
    c->setPosition(10, 0);
    c->setScaleX(2);
    // The visible box covers 5 to 15, which the container's own scale and position turn into 10 +
    // 2 * 5 = 20 and a width of 20. Counting the hidden box would widen it.
    Rect r = c->bounds(nullptr);
    EXPECT_DOUBLE_EQ(r.x, 20);
    EXPECT_DOUBLE_EQ(r.width, 20);
    EXPECT_DOUBLE_EQ(r.height, 10);
}

TEST(Geometry, LocalAndGlobalPointsRoundTripThroughNestedTransforms) {
    auto root = container(), mid = container();
    auto leaf = box(10, 10, 5, 0);
    root->addChild(mid);
    mid->addChild(leaf);
    mid->setPosition(100, 100);
    mid->setRotation(90);
    mid->setScaleY(2);

    // The scale of 2 works along mid's own y axis, where this point is 0. Applied after the turn
    // it would give y 112 instead of 106.
    Point g = leaf->localToGlobal({1, 0});
    EXPECT_NEAR(g.x, 100, 1e-9);  // (6, 0) in mid, rotated a quarter turn clockwise
    EXPECT_NEAR(g.y, 106, 1e-9);
    Point back = leaf->globalToLocal(g);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(ColorTransforms, ConcatAppliesTheOuterAfterTheInner) {
    ColorTransform inner{.redMultiplier = 0.5, .redOffset = 10, .alphaOffset = -20};
    ColorTransform outer{.redMultiplier = 2, .alphaMultiplier = 0.5, .redOffset = 1};
    ColorTransform both = inner.concat(outer);
    EXPECT_DOUBLE_EQ(both.redMultiplier, 1);
    EXPECT_DOUBLE_EQ(both.redOffset, 21);  // (c * 0.5 + 10) * 2 + 1
    EXPECT_DOUBLE_EQ(both.alphaMultiplier, 0.5);
    // The outer multiplier also scales the inner offset: -20 * 0.5 = -10.
    EXPECT_DOUBLE_EQ(both.alphaOffset, -10);
    EXPECT_TRUE(ColorTransform{}.isIdentity());
    EXPECT_FALSE(both.isIdentity());
}

TEST(Properties, AlphaIsStoredAsSet) {
    auto b = box(1, 1);
    // Values outside 0 to 1 read back unchanged; the setter does not clamp.
    b->setAlpha(1.5);
    EXPECT_DOUBLE_EQ(b->alpha(), 1.5);
    b->setAlpha(-0.25);
    EXPECT_DOUBLE_EQ(b->alpha(), -0.25);
}

}  // namespace
}  // namespace stage
