/*
 * Tests vector shapes through the picture they are drawn into. Asking a shape for its content
 * picture draws its items into a raster the size of their bounds, rounded out to whole pixels;
 * that raster is kept until the shape changes and is shared by shapes with the same art. A plain
 * solid rectangle on whole pixels can offer its colour as a single texel instead, with no raster
 * drawn. Pixel positions count from the content origin, not from the shape's own zero point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "stage/display/Shape.h"

namespace stage {
namespace {

// Sets the colour alone; the other fields keep their defaults, which make a plain fill.
Paint solid(uint32_t argb) {
    Paint paint;
    paint.argb = argb;
    return paint;
}

TEST(Shape, TheRasterCoversTheRoundedOutBounds) {
    Shape s;
    s.addRect({10.5, 20.25, 30, 10}, solid(0xFFFF0000));
    const Picture* p = s.contentPicture();
    ASSERT_NE(p, nullptr);
    // x runs from 10.5 to 40.5, rounded out to 10..41, which is 31 pixels; y runs from 20.25 to
    // 30.25, rounded out to 20..31, which is 11.
    EXPECT_EQ(p->width(), 31);
    EXPECT_EQ(p->height(), 11);
    EXPECT_DOUBLE_EQ(s.contentOrigin().x, 10);
    EXPECT_DOUBLE_EQ(s.contentOrigin().y, 20);
    // This is (25, 25) in the shape, well inside the rectangle, where no edge pixel is blended.
    EXPECT_EQ(p->pixel(15, 5), 0xFFFF0000u);
}

TEST(Shape, PixelsArePremultiplied) {
    Shape s;
    s.addRect({0, 0, 4, 4}, solid(0x80FFFFFF));
    uint32_t px = s.contentPicture()->pixel(2, 2);
    EXPECT_EQ(px >> 24, 0x80u);
    // White at alpha 0x80 is stored as 0xFF * 0x80 / 0xFF = 0x80 in the blue channel; the margin
    // of 1 allows for rounding.
    EXPECT_NEAR(static_cast<int>(px & 0xFF), 0x80, 1);
}

TEST(Shape, StrokesWidenTheBoundsAndStrokeOnlyItemsAreNotHit) {
    Shape s;
    ShapeItem line;
    line.path = {{PathOp::Kind::MoveTo, {0, 0}}, {PathOp::Kind::LineTo, {10, 0}}};
    line.stroke = solid(0xFF00FF00);
    line.strokeWidth = 4;
    s.addItem(line);
    // Half the stroke width, 2, is added on every side, the ends included: x 0..10 becomes -2..12,
    // which is 14 wide, and the flat line becomes 4 high.
    Rect b = s.contentBounds();
    EXPECT_DOUBLE_EQ(b.x, -2);
    EXPECT_DOUBLE_EQ(b.y, -2);
    EXPECT_DOUBLE_EQ(b.width, 14);
    EXPECT_DOUBLE_EQ(b.height, 4);
    EXPECT_EQ(s.contentPicture()->pixel(7, 2) >> 24, 0xFFu);  // (5, 0) in local space
    EXPECT_FALSE(s.hitTestContent({5, 0}));

    s.addRect({20, 20, 5, 5}, solid(0xFF000000));
    EXPECT_TRUE(s.hitTestContent({22, 22}));
}

TEST(Shape, RoundedCornersAndEllipsesLeaveTheCornersEmpty) {
    Shape rounded;
    rounded.addRect({0, 0, 40, 40}, solid(0xFF0000FF), 10);
    Shape ellipse;
    ellipse.addEllipse({0, 0, 40, 20}, solid(0xFF0000FF));
    for (const Shape* s : {&rounded, &ellipse}) {
        const Picture* p = s->contentPicture();
        ASSERT_NE(p, nullptr);
        // The raster covers the whole bounds, so the corners outside the curve exist as pixels and
        // must be fully transparent.
        EXPECT_EQ(p->pixel(0, 0), 0u);
        EXPECT_EQ(p->pixel(p->width() - 1, p->height() - 1), 0u);
        EXPECT_EQ(p->pixel(p->width() / 2, p->height() / 2), 0xFF0000FFu);
    }
}

TEST(Shape, GradientsRunFromTheirFirstStopToTheirLast) {
    Shape linear;
    linear.addRect({0, 0, 100, 2}, {.kind = Paint::Kind::Linear,
                                    .stops = {{0, 0xFFFF0000}, {1, 0xFF0000FF}},
                                    .from = {0, 0},
                                    .to = {100, 0}});
    const Picture* p = linear.contentPicture();
    // Red is in bits 16 to 23 and blue in bits 0 to 7. Pixel 1 is about 1.5 percent along the
    // gradient, so red is still near 251 of 255; pixel 98 is the mirror case for blue.
    EXPECT_GT((p->pixel(1, 1) >> 16) & 0xFF, 240u);
    EXPECT_GT(p->pixel(98, 1) & 0xFF, 240u);

    Shape radial;
    radial.addRect({0, 0, 100, 100}, {.kind = Paint::Kind::Radial,
                                      .stops = {{0, 0xFFFFFFFF}, {1, 0x00FFFFFF}},
                                      .from = {50, 50},
                                      .to = {50, 0}});
    const Picture* r = radial.contentPicture();
    EXPECT_GT(r->pixel(50, 50) >> 24, 240u);
    // The radius is the distance from (50, 50) to (50, 0), which is 50. The corner is about 70
    // away, past the last stop, and takes that stop's zero alpha.
    EXPECT_EQ(r->pixel(0, 0) >> 24, 0u);
}

TEST(Shape, TheRasterIsKeptUntilTheShapeChanges) {
    Shape s;
    s.addRect({0, 0, 10, 10}, solid(0xFFFFFFFF));
    const Picture* first = s.contentPicture();
    uint64_t revision = first->revision();
    EXPECT_EQ(s.contentPicture(), first);
    // The pointer would not reveal a redraw into the same Picture, so the revision is compared as
    // well.
    EXPECT_EQ(s.contentPicture()->revision(), revision);

    s.addRect({2, 2, 4, 4}, solid(0xFF000000));  // same size: drawn again, a newer revision
    EXPECT_GT(s.contentPicture()->revision(), revision);
    EXPECT_EQ(s.contentPicture()->pixel(3, 3), 0xFF000000u);
    s.addRect({0, 0, 20, 10}, solid(0xFFFFFFFF));
    EXPECT_EQ(s.contentPicture()->width(), 20);
    s.clear();
    // With no items there is nothing to draw, and the result is null, not an empty picture.
    EXPECT_EQ(s.contentPicture(), nullptr);
    EXPECT_TRUE(s.changed());
}

// Menus repeat the same backdrop in many clips: one raster serves them all, and a shape that
// changes draws a raster of its own instead of drawing over the one it shared.
TEST(Shape, ShapesOfTheSameArtShareOneRaster) {
    const auto ellipse = [](Rect r, uint32_t argb) {
        auto s = std::make_shared<Shape>();
        s->addEllipse(r, solid(argb));
        return s;
    };
    auto a = ellipse({0, 0, 20, 10}, 0xFF00FF00);
    auto b = ellipse({0, 0, 20, 10}, 0xFF00FF00);
    const auto otherColour = ellipse({0, 0, 20, 10}, 0xFF0000FF);
    const auto otherPlace = ellipse({1, 0, 20, 10}, 0xFF00FF00);
    ASSERT_NE(a->contentPicture(), nullptr);
    EXPECT_EQ(a->contentPicture(), b->contentPicture());
    EXPECT_NE(a->contentPicture(), otherColour->contentPicture());
    // The ellipse moved by one whole pixel has the same outline, but its place counts as part of
    // the art, so it does not share.
    EXPECT_NE(a->contentPicture(), otherPlace->contentPicture());

    b->addRect({8, 3, 4, 4}, solid(0xFFFF0000));
    EXPECT_NE(a->contentPicture(), b->contentPicture());
    // (10, 5) lies in the added square, which covers 8..12 by 3..7, so red here and green in the
    // other shape prove that the shared raster was left alone.
    EXPECT_EQ(b->contentPicture()->pixel(10, 5), 0xFFFF0000u);
    EXPECT_EQ(a->contentPicture()->pixel(10, 5), 0xFF00FF00u);
}

// A closed path through four corners, in the order given.
std::vector<PathOp> corners(std::initializer_list<Point> points) {
    std::vector<PathOp> path;
    // The path is empty for the first point alone, which has to be a MoveTo because a line needs a
    // point to start from.
    for (Point p : points) path.push_back({path.empty() ? PathOp::Kind::MoveTo : PathOp::Kind::LineTo, p});
    path.push_back({PathOp::Kind::Close});
    return path;
}

// Only a shape whose raster would be one colour over exactly its rectangle offers the colour alone,
// and that colour is the raster's own pixel, premultiplied the same way.
TEST(Shape, APlainSolidRectangleOffersItsRastersColour) {
    // Corners on whole pixels, 9 - (-3) = 12 wide and 9 - 4 = 5 high. The negative x makes the
    // origin matter in the pixel lookup below.
    const auto box = corners({{-3, 4}, {9, 4}, {9, 9}, {-3, 9}});
    const Paint gradient{.kind = Paint::Kind::Linear, .stops = {{0, 0xFF000000}, {1, 0xFFFFFFFF}}, .to = {6, 0}};
    struct Case {
        const char* what;
        std::vector<ShapeItem> items;
        // The rectangle that the colour must cover, or nothing where the shape has to be drawn as
        // a raster.
        std::optional<Rect> solidAt;
    } cases[] = {
        {"a rectangle", {{box, solid(0xB004060C), {}}}, Rect{-3, 4, 12, 5}},
        {"traced the other way round", {{corners({{0, 8}, {0, 2}, {6, 2}, {6, 8}}), solid(0x80FF8040), {}}},
         Rect{0, 2, 6, 6}},
        {"a fractional edge", {{corners({{0, 0}, {5.5, 0}, {5.5, 5}, {0, 5}}), solid(0xFF000000), {}}},
         std::nullopt},
        {"not square", {{corners({{0, 0}, {6, 0}, {7, 8}, {0, 8}}), solid(0xFF000000), {}}}, std::nullopt},
        {"stroked", {{box, solid(0xFF000000), solid(0xFFFFFFFF)}}, std::nullopt},
        {"a gradient", {{box, gradient, {}}}, std::nullopt},
        {"two items", {{box, solid(0xFF000000), {}}, {box, solid(0xFF000000), {}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape s;
        for (const ShapeItem& item : c.items) s.addItem(item);
        std::optional<SolidRect> solidRect = s.solidRect();
        ASSERT_EQ(solidRect.has_value(), c.solidAt.has_value());
        // The assertion above has made both sides agree, so no result here is the expected
        // outcome.
        if (!solidRect) continue;
        const Rect& r = solidRect->rect;
        EXPECT_EQ(std::tuple(r.x, r.y, r.width, r.height),
                  std::tuple(c.solidAt->x, c.solidAt->y, c.solidAt->width, c.solidAt->height));
        // solidRect must answer without drawing. This check has to stay ahead of the
        // contentPicture call below, which asks for the raster.
        EXPECT_EQ(s.rasterBytes(), 0u);
        const Point o = s.contentOrigin();
        // Subtracting the origin turns the rectangle's corner into a raster position, and the 1
        // goes one pixel inside. For the first case that is -3 - (-3) + 1 = 1 across and 4 - 4 + 1
        // = 1 down.
        EXPECT_EQ(solidRect->texel->pixel(0, 0), s.contentPicture()->pixel(static_cast<int>(c.solidAt->x - o.x) + 1,
                                                                           static_cast<int>(c.solidAt->y - o.y) + 1));
    }
}

TEST(Shape, TheSolidColourFollowsTheShape) {
    Shape s;
    s.addRect({0, 0, 4, 4}, solid(0xFFFF0000));
    // The texel outlives the temporary SolidRect it is read from and is updated in place. After
    // the shape is refilled the pointer is the same, so the revision is what tells a holder of the
    // pointer that the colour is new.
    const Picture* texel = s.solidRect()->texel;
    const uint64_t revision = texel->revision();
    s.clear();
    s.addRect({0, 0, 4, 4}, solid(0xFF0000FF));
    ASSERT_EQ(s.solidRect()->texel, texel);
    EXPECT_GT(texel->revision(), revision) << "the renderer uploads it again";
    EXPECT_EQ(texel->pixel(0, 0), 0xFF0000FFu);
}

}  // namespace
}  // namespace stage
