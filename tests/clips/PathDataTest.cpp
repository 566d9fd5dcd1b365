/*
 * Tests that path strings become lists of drawing operations with absolute points, that a
 * malformed string gives an empty result, and that the rounded rectangle builder stays within its
 * box.
 */
#include <gtest/gtest.h>

#include "stage/clips/PathData.h"

using namespace stage;

TEST(PathData, ReadsAbsoluteAndRelativeCommands) {
    // The pen goes (30, 20), (30, 30), (0, 30), (0, 25): H and v change one coordinate and keep
    // the other.
    auto ops = parsePathData("M10 20 L30,20 l0 10 H0 v-5 Q5 0 10 0 C 1 1 2 2 3 3 z");
    ASSERT_TRUE(ops);
    ASSERT_EQ(ops->size(), 8u);
    EXPECT_EQ((*ops)[0].kind, PathOp::Kind::MoveTo);
    EXPECT_EQ((*ops)[2].p1.x, 30);  // relative to (30, 20)
    EXPECT_EQ((*ops)[2].p1.y, 30);
    EXPECT_EQ((*ops)[3].p1.x, 0);
    EXPECT_EQ((*ops)[4].p1.y, 25);
    EXPECT_EQ((*ops)[5].kind, PathOp::Kind::CurveTo);  // quadratic as a cubic
    EXPECT_EQ((*ops)[5].p3.x, 10);
    EXPECT_EQ((*ops)[7].kind, PathOp::Kind::Close);
}

TEST(PathData, ExtraPairsAfterMoveAreLines) {
    auto ops = parsePathData("M0 0 10 0 10 10");
    ASSERT_TRUE(ops);
    ASSERT_EQ(ops->size(), 3u);
    EXPECT_EQ((*ops)[1].kind, PathOp::Kind::LineTo);
    EXPECT_EQ((*ops)[2].p1.y, 10);
}

TEST(PathData, RefusesMalformedPaths) {
    for (const char* d : {"M 0", "L 1 2", "M0 0 X 1 1", "M0 0 Z 1 1", "10 10", "M0 0 L nan 1"}) {
        EXPECT_FALSE(parsePathData(d)) << d;
    }
}

TEST(PathData, RoundedRectsKeepTheirCornersInsideTheBox) {
    // The limit is half the shorter side, 20 / 2 = 10, so the top edge runs from x = 10 to 40 - 10
    // = 30.
    const auto ops = roundedRectPath({0, 0, 40, 20}, 50);  // radius clamped to 10
    ASSERT_EQ(ops.size(), 10u);
    EXPECT_EQ(ops[0].p1.x, 10);
    EXPECT_EQ(ops[1].p1.x, 30);
    for (const auto& op : ops) {
        // All three points are checked for each operation, so points that an operation does not
        // use must lie in the box too.
        for (Point p : {op.p1, op.p2, op.p3}) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 40);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 20);
        }
    }
    EXPECT_EQ(roundedRectPath({0, 0, 40, 20}, 0).size(), 5u);
}
