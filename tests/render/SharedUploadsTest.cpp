#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "RenderFixture.h"
#include "stage/display/ShapeRaster.h"

namespace stage::test {
namespace {

using RenderSharedUploads = RenderTest;

std::shared_ptr<Shape> ellipseShape(Rect r, uint32_t argb) {
    auto s = std::make_shared<Shape>();
    s->addEllipse(r, solidPaint(argb));
    return s;
}

// Two shapes of the same art show one texture; when either changes it gets a texture of its own
// and the other keeps showing what it drew.
TEST_F(RenderSharedUploads, AChangedShapeNeverRepaintsTheTextureItShared) {
    auto left = ellipseShape({0, 0, 40, 40}, 0xFFFF0000);
    auto right = ellipseShape({0, 0, 40, 40}, 0xFFFF0000);
    right->setX(50);
    root_->addChild(left);
    root_->addChild(right);
    Picture both = frame();
    EXPECT_PIXEL_NEAR(both, 20, 20, 0xFFFF0000, 0);
    EXPECT_PIXEL_NEAR(both, 70, 20, 0xFFFF0000, 0);

    right->clear();
    right->addEllipse({0, 0, 40, 40}, solidPaint(0xFF0000FF));
    renderer_->invalidateAll();  // the unchanged shape is drawn again too
    Picture changed = frame();
    EXPECT_PIXEL_NEAR(changed, 20, 20, 0xFFFF0000, 0);
    EXPECT_PIXEL_NEAR(changed, 70, 20, 0xFF0000FF, 0);

    left->clear();
    left->addEllipse({0, 0, 40, 40}, solidPaint(0xFF00FF00));
    renderer_->invalidateAll();
    Picture again = frame();
    EXPECT_PIXEL_NEAR(again, 20, 20, 0xFF00FF00, 0);
    EXPECT_PIXEL_NEAR(again, 70, 20, 0xFF0000FF, 0);
}

// A drawn shape's raster lives in its texture only; asked for, its pixels come back as drawn.
TEST_F(RenderSharedUploads, ADrawnShapesRasterIsKeptInItsTextureAndReadBack) {
    auto shape = ellipseShape({5, 5, 50, 30}, 0xC0336699);
    root_->addChild(shape);
    frame();
    EXPECT_EQ(shape->heldRasterBytes(), 0u);
    const Picture* raster = shape->contentPicture();
    std::optional<Picture> expected = Picture::create(raster->width(), raster->height());
    ASSERT_TRUE(expected);
    drawShape(shape->items(), {5, 5, raster->width(), raster->height()}, *expected);
    EXPECT_TRUE(std::ranges::equal(raster->pixels(), expected->pixels()));
    EXPECT_EQ(shape->heldRasterBytes(), shape->rasterBytes());
}

// Preparing draws the rasters of what shows, leaves hidden branches alone, and the frame after it
// is the frame that would have been drawn without it.
TEST_F(RenderSharedUploads, PreparedArtDrawsAsItWouldHaveUnprepared) {
    const auto build = [](Container& root, std::shared_ptr<Shape>& shown, std::shared_ptr<Shape>& hidden) {
        shown = ellipseShape({10, 10, 60, 30}, 0xC0336699);
        hidden = ellipseShape({0, 0, 30, 30}, 0xFF00FF00);
        auto hiddenBranch = std::make_shared<Container>();
        hiddenBranch->setVisible(false);
        hiddenBranch->addChild(hidden);
        root.addChild(redBlue());
        root.addChild(shown);
        root.addChild(hiddenBranch);
    };
    std::shared_ptr<Shape> shown, hidden;
    build(*root_, shown, hidden);
    Picture unprepared = frame();

    renderer_ = Renderer::create(kSize, kSize);
    ASSERT_TRUE(renderer_);
    root_ = std::make_shared<Container>();
    build(*root_, shown, hidden);
    renderer_->prepare(*root_);
    EXPECT_GT(shown->rasterBytes(), 0u);
    EXPECT_EQ(shown->heldRasterBytes(), 0u);  // its pixels are in the texture only
    EXPECT_EQ(hidden->rasterBytes(), 0u);
    EXPECT_TRUE(std::ranges::equal(frame().pixels(), unprepared.pixels()));
}

}  // namespace
}  // namespace stage::test
