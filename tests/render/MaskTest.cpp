#include <gtest/gtest.h>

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

}  // namespace
}  // namespace stage::test
