#include <gtest/gtest.h>

#include "stage/picture/Glow.h"

namespace stage {
namespace {

// A 4x4 opaque white square, outlined black the way the text box does it.
TEST(Glow, OutlineGrowsAndDarkensAroundAnOpaqueSquare) {
    Picture square = *Picture::create(4, 4, 0xFFFFFFFF);
    GlowFilter outline{.color = 0x000000, .alpha = 1, .blurX = 2, .blurY = 2, .strength = 1, .quality = 1};
    IntPoint margin = glowMargin(outline);
    EXPECT_EQ(margin.x, 1);
    EXPECT_EQ(margin.y, 1);
    Picture out = applyGlow(square, outline);
    ASSERT_EQ(out.width(), 6);
    ASSERT_EQ(out.height(), 6);
    EXPECT_EQ(out.pixel(1, 1), 0xFFFFFFFFu);  // the source sits at the margin, drawn over the glow
    EXPECT_EQ(out.pixel(4, 4), 0xFFFFFFFFu);
    uint32_t edge = out.pixel(0, 2);           // beside the square: one column of the 3x3 box
    EXPECT_EQ(edge & 0xFFFFFF, 0u);
    EXPECT_EQ(edge >> 24, 85u);
    uint32_t corner = out.pixel(0, 0);
    EXPECT_EQ(corner & 0xFFFFFF, 0u);
    EXPECT_EQ(corner >> 24, 28u);              // one cell of nine
}

TEST(Glow, ColoursStrengthensAndFadesFarFromTheSource) {
    Picture dot = *Picture::create(1, 1, 0xFFFFFFFF);
    GlowFilter red{.color = 0xFF0000, .alpha = 0.5, .blurX = 6, .blurY = 6, .strength = 2, .quality = 2};
    Picture out = applyGlow(dot, red);
    IntPoint margin = glowMargin(red);
    EXPECT_EQ(margin.x, 6);
    ASSERT_EQ(out.width(), 13);
    EXPECT_EQ(out.pixel(6, 6), 0xFFFFFFFFu);
    uint32_t near = out.pixel(5, 6);
    EXPECT_GT(near >> 24, 0u);
    EXPECT_LE(near >> 24, 128u);                          // never more than the filter's alpha
    EXPECT_EQ((near >> 16) & 0xFF, near >> 24);           // premultiplied pure red
    EXPECT_EQ(near & 0xFFFF, 0u);
    EXPECT_EQ(out.pixel(0, 0), 0u);                       // the blur does not reach the far corner
}

TEST(Glow, StrengthClampsToOpaque) {
    Picture square = *Picture::create(4, 4, 0xFFFFFFFF);
    GlowFilter strong{.color = 0x00FF00, .alpha = 1, .blurX = 2, .blurY = 2, .strength = 10, .quality = 1};
    Picture out = applyGlow(square, strong);
    EXPECT_EQ(out.pixel(0, 0), 0xFF00FF00u);
}

TEST(Glow, TranslucentSourceShowsGlowThrough) {
    Picture ghost = *Picture::create(3, 3, 0x80808080);
    GlowFilter black{.color = 0, .alpha = 1, .blurX = 0, .blurY = 0, .strength = 2, .quality = 1};
    Picture out = applyGlow(ghost, black);
    ASSERT_EQ(out.width(), 3);
    EXPECT_EQ(out.pixel(1, 1), 0xFF808080u);  // glow of alpha 255 under half-covered grey
}

}  // namespace
}  // namespace stage
