#pragma once
// A hidden GL ES context and a renderer over a small stage, with helpers to build nodes and to read
// stage pixels as straight channels.

#include <gtest/gtest.h>

#include <memory>

#include "stage/display/Bitmap.h"
#include "stage/display/Container.h"
#include "stage/display/Shape.h"
#include "stage/render/GlContext.h"
#include "stage/render/Renderer.h"

namespace stage::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba channels(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
}

inline std::shared_ptr<Bitmap> solid(int w, int h, uint32_t argb) {
    return std::make_shared<Bitmap>(std::make_shared<Picture>(*Picture::create(w, h, argb)));
}

// 20x10: red on the left half, blue on the right.
inline std::shared_ptr<Bitmap> redBlue() {
    auto pic = std::make_shared<Picture>(*Picture::create(20, 10, 0xFFFF0000));
    pic->fillRect({10, 0, 10, 10}, 0xFF0000FF);
    return std::make_shared<Bitmap>(pic);
}

inline Paint solidPaint(uint32_t argb) {
    Paint p;
    p.argb = argb;
    return p;
}

inline std::shared_ptr<Shape> rectShape(Rect r, uint32_t argb) {
    auto s = std::make_shared<Shape>();
    s->addRect(r, solidPaint(argb));
    return s;
}

// One context for the whole program, never destroyed: Mesa leaks a little each time its driver is
// unloaded, which the leak checker would report from an unknown module.
inline GlContext* sharedContext() {
    static GlContext* context = [] {
        GlContext::Result made = GlContext::create("render test", 64, 64, false, false);
        if (!made.context) ADD_FAILURE() << made.error;
        return made.context.release();
    }();
    return context;
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 100;

    void SetUp() override {
        ASSERT_TRUE(sharedContext());
        renderer_ = Renderer::create(kSize, kSize);
        ASSERT_TRUE(renderer_);
        root_ = std::make_shared<Container>();
    }

    void TearDown() override {
        root_.reset();
        renderer_.reset();
    }

    // Draws a frame and reads the stage back.
    Picture frame() {
        renderer_->renderFrame(*root_);
        return renderer_->readStage();
    }

    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<Container> root_;
};

// Every channel within `tolerance` of the expected straight colour and alpha.
#define EXPECT_PIXEL_NEAR(picture, x, y, expected, tolerance)                                          \
    do {                                                                                              \
        ::stage::test::Rgba got_ = ::stage::test::channels((picture).pixel((x), (y)));                 \
        ::stage::test::Rgba want_ = ::stage::test::channels(expected);                                 \
        EXPECT_NEAR(got_.r, want_.r, (tolerance)) << "red at " << (x) << "," << (y);                   \
        EXPECT_NEAR(got_.g, want_.g, (tolerance)) << "green at " << (x) << "," << (y);                 \
        EXPECT_NEAR(got_.b, want_.b, (tolerance)) << "blue at " << (x) << "," << (y);                  \
        EXPECT_NEAR(got_.a, want_.a, (tolerance)) << "alpha at " << (x) << "," << (y);                 \
    } while (0)

}  // namespace stage::test
