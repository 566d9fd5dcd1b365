#include <gtest/gtest.h>

#include "stage/picture/Geometry.h"

namespace stage {
namespace {

TEST(Matrix, ComposesInnerFirstAndInverts) {
    Matrix m = Matrix::translation(10, 20) * Matrix::rotation(90) * Matrix::scaling(2, -1);
    Point p = m.apply({1, 1});
    EXPECT_NEAR(p.x, 11, 1e-9);  // scale (2,-1), rotate 90 cw (-y, x) -> (1, 2), translate
    EXPECT_NEAR(p.y, 22, 1e-9);
    Point back = m.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 1, 1e-9);
    EXPECT_TRUE(Matrix::scaling(0, 1).inverted().isIdentity());
}

TEST(Rect, RoundsOutAndUnitesIgnoringEmpty) {
    Rect r{0.5, -0.5, 1.2, 1.0};
    IntRect i = r.roundOut();
    EXPECT_EQ(i.x, 0);
    EXPECT_EQ(i.y, -1);
    EXPECT_EQ(i.width, 2);
    EXPECT_EQ(i.height, 2);
    Rect u = Rect{}.unite(Rect{1, 2, 3, 4});
    EXPECT_EQ(u.x, 1);
    EXPECT_EQ(u.width, 3);
    EXPECT_TRUE((Rect{0, 0, 1, 1}.intersect(Rect{2, 2, 1, 1})).empty());
    Rect huge{-1e300, 0, 1e301, 1};
    EXPECT_FALSE(huge.roundOut().empty());
}

}  // namespace
}  // namespace stage
