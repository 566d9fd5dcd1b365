#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderFixture.h"

namespace stage::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

using RenderMask = RenderTest;

TEST_F(RenderMask, AnEmptyMaskHidesEverything) {
    auto content = solid(kSize, kSize, kWhite);
    auto empty = std::make_shared<Shape>();
    content->setMask(empty);
    root_->addChild(content);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 50, 50, kBlack, 0);
}

TEST_F(RenderMask, MaskNodeIsDrawnOnlyAsAMask) {
    auto content = solid(kSize, kSize, kWhite);
    auto mask = rectShape({0, 0, 50, 100}, 0xFFFF0000);
    root_->addChild(content);
    root_->addChild(mask);  // in the tree, above what it masks
    content->setMask(mask);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 25, 50, kWhite, 0);  // not red: the mask itself is not drawn
    EXPECT_PIXEL_NEAR(out, 75, 50, kBlack, 0);
}

TEST_F(RenderMask, MovingARectangleMaskRedrawsBothAreas) {
    auto content = solid(kSize, kSize, kWhite);
    auto mask = rectShape({0, 0, 30, 30}, kWhite);
    content->setMask(mask);
    root_->addChild(content);
    Picture first = frame();
    EXPECT_PIXEL_NEAR(first, 10, 10, kWhite, 0);
    EXPECT_PIXEL_NEAR(first, 60, 60, kBlack, 0);

    mask->setPosition(50, 50);
    Picture second = frame();
    EXPECT_PIXEL_NEAR(second, 10, 10, kBlack, 0);
    EXPECT_PIXEL_NEAR(second, 60, 60, kWhite, 0);
    EXPECT_PIXEL_NEAR(second, 79, 79, kWhite, 0);
    EXPECT_PIXEL_NEAR(second, 81, 81, kBlack, 0);
}

// A rotated rectangle is no scissor: it goes through the alpha target and keeps its corners.
TEST_F(RenderMask, RotatedRectangleMaskClipsToTheDiamond) {
    auto content = solid(kSize, kSize, kWhite);
    auto mask = rectShape({-20, -20, 40, 40}, kWhite);
    mask->setPosition(50, 50);
    mask->setRotation(45);
    content->setMask(mask);
    root_->addChild(content);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 50, 50, kWhite, 0);
    EXPECT_PIXEL_NEAR(out, 50, 25, kWhite, 0);  // the top corner reaches up to 50 - 28
    EXPECT_PIXEL_NEAR(out, 33, 33, kBlack, 0);  // the square's corner, cut off
}

// The wipe: a grey ramp whose red was copied into alpha, shifted by an animated alpha offset.
TEST_F(RenderMask, GreyscaleMaskWipesWithItsAlphaOffset) {
    Picture ramp = *Picture::create(kSize, kSize, kBlack);
    for (int x = 0; x < kSize; ++x) {
        uint32_t v = static_cast<uint32_t>(x * 255 / (kSize - 1));
        ramp.fillRect({x, 0, 1, kSize}, 0xFF000000 | v << 16 | v << 8 | v);
    }
    auto maskPicture = std::make_shared<Picture>(*Picture::create(kSize, kSize, kWhite));
    maskPicture->copyChannel(ramp, ramp.rect(), {0, 0}, ColorChannel::Red, ColorChannel::Alpha);
    auto mask = std::make_shared<Bitmap>(maskPicture);
    auto content = solid(kSize, kSize, 0xFFFF0000);
    content->setMask(mask);
    root_->addChild(content);

    struct Step {
        double offset;
        int x;
        int red;
    } steps[] = {{-255, 99, 0}, {-128, 20, 0}, {-128, 99, 127}, {0, 50, 129}, {128, 20, 179}, {255, 0, 255}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.offset);
        mask->setColorTransform({.alphaOffset = s.offset});
        Picture out = frame();
        EXPECT_NEAR(channels(out.pixel(s.x, 50)).r, s.red, 3) << "at x " << s.x;
    }
}

TEST_F(RenderMask, ContainerMaskedByAPictureMask) {
    auto group = std::make_shared<Container>();
    group->addChild(solid(50, 100, 0xFFFF0000));
    auto right = solid(50, 100, 0xFF0000FF);
    right->setX(50);
    group->addChild(right);
    auto maskPicture = std::make_shared<Picture>(*Picture::create(kSize, kSize, 0));
    maskPicture->fillRect({25, 0, 50, kSize}, 0x80808080);
    auto mask = std::make_shared<Bitmap>(maskPicture);
    group->setMask(mask);
    root_->addChild(group);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 10, 50, kBlack, 0);
    EXPECT_PIXEL_NEAR(out, 40, 50, 0xFF800000, 1);
    EXPECT_PIXEL_NEAR(out, 60, 50, 0xFF000080, 1);
    EXPECT_PIXEL_NEAR(out, 90, 50, kBlack, 0);
}

// A mask in the tree is placed by its own parent, not by the node it masks.
TEST_F(RenderMask, MaskInTheTreeFollowsItsOwnParent) {
    auto holder = std::make_shared<Container>();
    holder->setPosition(60, 0);
    auto mask = rectShape({0, 0, 20, 100}, kWhite);
    holder->addChild(mask);
    auto content = solid(kSize, kSize, kWhite);
    content->setX(-10);
    content->setMask(mask);
    root_->addChild(content);
    root_->addChild(holder);
    Picture out = frame();
    EXPECT_PIXEL_NEAR(out, 55, 50, kBlack, 0);
    EXPECT_PIXEL_NEAR(out, 65, 50, kWhite, 0);
    EXPECT_PIXEL_NEAR(out, 85, 50, kBlack, 0);
}

// A bitmap mask is sampled from its own texture; wrapped in a container beside another child it goes
// through an alpha target instead. Both must give the same pixels, however the mask is placed and faded (within one
// level: the direct path rounds the mask's alpha as the target stores it, but blends in one step).
TEST_F(RenderMask, PictureMaskSampledDirectlyMatchesTheAlphaTarget) {
    constexpr uint32_t kGround = 0xFF204060;
    auto contentPicture = std::make_shared<Picture>(*Picture::create(kSize, kSize, 0));
    auto maskPicture = std::make_shared<Picture>(*Picture::create(60, 40, 0));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint32_t a = static_cast<uint32_t>(128 + (x + y) % 128);
            uint32_t r = a * static_cast<uint32_t>(x) / kSize, b = a * static_cast<uint32_t>(y) / kSize;
            contentPicture->setPixel(x, y, a << 24 | r << 16 | b);
        }
    }
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            uint32_t a = static_cast<uint32_t>((x * 37 + y * 91) % 256);
            maskPicture->setPixel(x, y, a << 24 | a << 16 | a << 8 | a);
        }
    }
    auto content = std::make_shared<Bitmap>(contentPicture);
    content->setPosition(3, -2);
    root_->addChild(solid(kSize, kSize, kGround));
    root_->addChild(content);
    auto mask = std::make_shared<Bitmap>(maskPicture);
    mask->setPosition(47.3, 12.6);
    mask->setRotation(30);
    mask->setScaleX(1.3);
    mask->setScaleY(-1.1);
    mask->setAlpha(0.8);
    mask->setColorTransform({.alphaMultiplier = 1.5, .alphaOffset = -40});
    auto wrapper = std::make_shared<Container>();
    wrapper->addChild(std::make_shared<Container>());
    for (RenderQuality quality : {RenderQuality::Low, RenderQuality::Best}) {
        SCOPED_TRACE(static_cast<int>(quality));
        renderer_->setQuality(quality);
        if (mask->parent()) wrapper->removeChild(mask.get());
        content->setMask(mask);
        Picture direct = frame();
        wrapper->addChild(mask);
        content->setMask(wrapper);
        renderer_->invalidateAll();
        Picture offscreen = frame();
        int worst = 0, shown = 0, hidden = 0;
        for (size_t i = 0; i < direct.pixels().size(); ++i) {
            Rgba a = channels(direct.pixels()[i]), b = channels(offscreen.pixels()[i]);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            (direct.pixels()[i] == kGround ? hidden : shown) += 1;
        }
        EXPECT_LE(worst, 1);
        EXPECT_GT(shown, 1000);
        EXPECT_GT(hidden, 1000);
    }
}

// The player's wipe: a quarter-size mask picture shown four times as large in a holder, cached or
// not, whose alpha offset moves on. Sampled where it is used, it gives the bytes of the offscreen
// mask (the same holder with another, empty child) in one draw; where sampling could differ (best
// quality) it is drawn offscreen.
TEST_F(RenderMask, AQuarterMaskInAHolderIsSampledAsTheOffscreenMaskWouldBe) {
    auto points = std::make_shared<Picture>(*Picture::create(kSize / 4, kSize / 4, 0));
    for (int y = 0; y < kSize / 4; ++y) {
        for (int x = 0; x < kSize / 4; ++x) {
            uint32_t a = static_cast<uint32_t>((x * 37 + y * 11) % 256);
            points->setPixel(x, y, a << 24 | a << 16 | a << 8 | a);
        }
    }
    struct Case {
        bool cached;
        RenderQuality quality;
        bool sampled;
    } cases[] = {{true, RenderQuality::Low, true}, {false, RenderQuality::Low, true}, {true, RenderQuality::Best, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cached " << c.cached << ", best " << (c.quality == RenderQuality::Best));
        renderer_->setQuality(c.quality);
        root_ = std::make_shared<Container>();
        root_->addChild(redBlue());
        auto slot = std::make_shared<Container>();
        slot->setPosition(50, 50);
        auto content = solid(kSize, kSize, kWhite);
        content->setPosition(-50, -50);
        slot->addChild(content);
        auto holder = std::make_shared<Container>();
        holder->setPosition(-50, -50);
        auto bitmap = std::make_shared<Bitmap>(points);
        bitmap->setScaleX(4);
        bitmap->setScaleY(4);
        holder->addChild(bitmap);
        holder->setCacheAsBitmap(c.cached);
        slot->addChild(holder);
        content->setMask(holder);
        root_->addChild(slot);
        for (double offset : {-200.0, -37.5, 0.0, 81.3}) {
            SCOPED_TRACE(offset);
            holder->setColorTransform({.alphaOffset = offset});
            if (holder->numChildren() > 1) holder->removeChildAt(1);
            renderer_->invalidateAll();
            Picture sampled = frame();
            if (c.sampled) {
                EXPECT_EQ(renderer_->lastDraws(), 2) << "the picture under it and the masked content";
            }
            holder->addChild(std::make_shared<Container>());
            renderer_->invalidateAll();
            EXPECT_TRUE(std::ranges::equal(sampled.pixels(), frame().pixels()));
        }
    }
}

// The text box's masks: a holder sized over a 100 x 100 white rectangle. On whole pixels it is a
// scissor (one draw); off them, or not quite opaque, it is drawn offscreen; either way it gives the
// bytes of the offscreen mask (the same holder with another, empty child).
TEST_F(RenderMask, ARectangleInAHolderClipsAsTheOffscreenMaskWould) {
    struct Case {
        Rect place;
        double alpha;
        bool scissor;
    } cases[] = {{{10, 20, 30, 50}, 1, true}, {{10, 20, 30.4, 50}, 1, false}, {{10, 20, 30, 50}, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place.width << " alpha " << c.alpha);
        root_ = std::make_shared<Container>();
        auto content = redBlue();
        content->setScaleX(5);
        content->setScaleY(10);
        root_->addChild(content);
        auto holder = std::make_shared<Container>();
        holder->addChild(rectShape({0, 0, 100, 100}, kWhite));
        holder->setPosition(c.place.x, c.place.y);
        holder->setScaleX(c.place.width / 100);
        holder->setScaleY(c.place.height / 100);
        holder->setAlpha(c.alpha);
        content->setMask(holder);
        renderer_->invalidateAll();
        Picture clipped = frame();
        if (c.scissor) {
            EXPECT_EQ(renderer_->lastDraws(), 1);
        }
        holder->addChild(std::make_shared<Container>());
        renderer_->invalidateAll();
        EXPECT_TRUE(std::ranges::equal(clipped.pixels(), frame().pixels()));
    }
}

// A wipe raises a grey mask's alpha by an offset: where the mask stays at nought nothing is shaded,
// and the stage is what the whole quad gives (add over opaque black blends as normal does, and is
// drawn whole).
TEST_F(RenderMask, APictureMaskIsShadedOnlyWhereItsAlphaIsAboveNought) {
    struct Case {
        const char* what;
        double offset;
        bool smooth;
        int64_t shaded;  // beyond the black under it
    } cases[] = {
        {"the brighter half", -128, false, 60 * kSize},  // columns 5 to 9, a texel either side
        {"sampled bilinear", -128, true, 60 * kSize},
        {"nothing yet", -300, false, 0},
        {"all of it", 10, false, kSize * kSize},
    };
    auto gradient = std::make_shared<Picture>(*Picture::create(10, 10, 0));
    for (int x = 0; x < 10; ++x) gradient->fillRect({x, 0, 1, 10}, static_cast<uint32_t>(28 * x) << 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Picture> drawn;
        for (BlendMode blend : {BlendMode::Normal, BlendMode::Add}) {
            root_ = std::make_shared<Container>();
            root_->addChild(solid(kSize, kSize, kBlack));
            auto content = redBlue();
            content->setScaleX(5);
            content->setScaleY(10);
            content->setBlendMode(blend);
            auto mask = std::make_shared<Bitmap>(gradient);
            mask->setScaleX(10);
            mask->setScaleY(10);
            mask->setSmoothing(c.smooth);
            ColorTransform wipe;
            wipe.alphaOffset = c.offset;
            mask->setColorTransform(wipe);
            content->setMask(mask);
            root_->addChild(content);
            renderer_->invalidateAll();
            drawn.push_back(frame());
            if (blend == BlendMode::Normal) EXPECT_EQ(renderer_->lastShaded(), kSize * kSize + c.shaded);
        }
        EXPECT_TRUE(std::ranges::equal(drawn[0].pixels(), drawn[1].pixels()));
    }
}

}  // namespace
}  // namespace stage::test
