/*
 * Checks that a plain filled rectangle is drawn without a raster yet gives the very pixels its
 * raster would. Each case is rendered twice through the same renderer, first with the shape and
 * then with a bitmap made from its items, and the two frames must be identical. Two shapes that do
 * need a raster are included, so the check for having made one works both ways.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"

namespace stage::test {
namespace {

using RenderSolidRect = RenderTest;

// The shape's own raster as a bitmap in a holder, placed where the shape's content sits: what the
// shape drew before it had a cheaper way.
NodePtr rasterOf(const Shape& shape) {
    // Rasterises a copy, so asking for the picture does not give the shape under test a raster.
    auto copy = std::make_shared<Shape>();
    for (const ShapeItem& item : shape.items()) copy->addItem(item);
    auto bitmap = std::make_shared<Bitmap>(std::make_shared<Picture>(*copy->contentPicture()));
    bitmap->setPosition(copy->contentOrigin().x, copy->contentOrigin().y);
    // A case may set the position of the node it is given. On the bitmap itself that would
    // overwrite the content origin, so this offset sits one level below.
    auto holder = std::make_shared<Container>();
    holder->addChild(bitmap);
    return holder;
}

bool samePixels(const Picture& a, const Picture& b) {
    return std::ranges::equal(a.pixels(), b.pixels());
}

// Each case draws a tree around one shape, `use` placing it; the frame must equal the same tree
// with the shape's raster instead, in either quality, and a plain solid rectangle must never be
// rasterised.
TEST_F(RenderSolidRect, DrawsExactlyAsItsRasterWithoutMakingOne) {
    const auto under = [](Container& root) { root.addChild(redBlue()); };
    struct Case {
        const char* what;
        // Makes a new shape for each run, so a raster made in one quality cannot count in the
        // next.
        std::function<std::shared_ptr<Shape>()> shape;
        std::function<void(Container& root, NodePtr shape)> use;
        // Whether rasterBytes() must still be 0 after the frame; false demands that a raster was
        // made.
        bool solid;
    } cases[] = {
        {"opaque", [] { return rectShape({10, 20, 50, 30}, 0xFF336699); },
         [&](Container& r, NodePtr s) { under(r), r.addChild(s); }, true},
        {"translucent, unevenly premultiplied", [] { return rectShape({0, 0, 100, 100}, 0xB004060C); },
         [&](Container& r, NodePtr s) { under(r), r.addChild(s); }, true},
        {"turned and scaled", [] { return rectShape({-20, -10, 40, 20}, 0xC0FFD08A); },
         [&](Container& r, NodePtr s) {
             under(r);
             s->setPosition(50.5, 40.25);
             s->setRotation(30);
             s->setScaleX(1.5);
             r.addChild(s);
         },
         true},
        {"under a colour transform", [] { return rectShape({5, 5, 60, 60}, 0x80204060); },
         [&](Container& r, NodePtr s) {
             under(r);
             s->setColorTransform({.redMultiplier = 0.5, .blueOffset = 40, .alphaOffset = 30});
             r.addChild(s);
         },
         true},
        {"clear, raised by an alpha offset", [] { return rectShape({5, 5, 60, 60}, 0x00000000); },
         [&](Container& r, NodePtr s) {
             under(r);
             s->setColorTransform({.alphaOffset = 100});
             r.addChild(s);
         },
         true},
        {"as a translucent mask", [] { return rectShape({10, 0, 30, 10}, 0x80FFFFFF); },
         [&](Container& r, NodePtr s) {
             // The mask spans x 10 to 40 and the content 0 to 20, so just the blue half shows, at
             // about half alpha.
             auto content = redBlue();
             content->setMask(s);
             r.addChild(content);
         },
         true},
        {"as a turned mask", [] { return rectShape({-20, -20, 40, 40}, 0xFFFFFFFF); },
         [&](Container& r, NodePtr s) {
             auto content = solid(kSize, kSize, 0xFFFFFFFF);
             // Turned by 45 degrees about its centre at 50,50, the 40 pixel square reaches about
             // 28 pixels each way, and its edges cut diagonally through pixels.
             s->setPosition(50, 50);
             s->setRotation(45);
             content->setMask(s);
             r.addChild(content);
         },
         true},
        {"with a fractional edge", [] { return rectShape({10.5, 20, 50, 30}, 0xFF336699); },
         [&](Container& r, NodePtr s) { under(r), r.addChild(s); }, false},
        {"with round corners",
         [] {
             auto s = std::make_shared<Shape>();
             // The straight edges lie on whole pixels, so the corners alone call for a raster.
             s->addRect({10, 10, 60, 40}, solidPaint(0xFF336699), 8);
             return s;
         },
         [&](Container& r, NodePtr s) { under(r), r.addChild(s); }, false},
    };
    for (RenderQuality quality : {RenderQuality::Low, RenderQuality::Best}) {
        renderer_->setQuality(quality);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (quality == RenderQuality::Best ? ", best" : ", low"));
            std::shared_ptr<Shape> shape = c.shape();
            root_ = std::make_shared<Container>();
            c.use(*root_, shape);
            // The root was swapped under a renderer that lives on; redrawing everything keeps the
            // last tree's pixels out of the comparison.
            renderer_->invalidateAll();
            Picture drawn = frame();
            EXPECT_EQ(shape->rasterBytes() == 0, c.solid);

            root_ = std::make_shared<Container>();
            c.use(*root_, rasterOf(*shape));
            renderer_->invalidateAll();
            EXPECT_TRUE(samePixels(drawn, frame()));
        }
    }
}

}  // namespace
}  // namespace stage::test
