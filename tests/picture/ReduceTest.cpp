/*
 * Checks that shrinking a picture averages its source pixels instead of picking some, keeps a
 * premultiplied colour as it is, and gives no result for a larger or zero size.
 */
#include <gtest/gtest.h>

#include "stage/picture/Reduce.h"

namespace stage {
namespace {

// One-pixel stripes are where sampling without averaging shows moiré.
Picture stripes(int w, int h) {
    Picture p = *Picture::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    return p;
}

TEST(Reduce, FineDetailAveragesToAnEvenTone) {
    // Shrinks by exactly 3, then by about 3.2, where target pixels straddle source pixels.
    for (auto [w, h] : {std::pair{384, 216}, std::pair{410, 230}}) {
        auto out = reduced(stripes(w, h), 128, 72);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->width(), 128);
        ASSERT_EQ(out->height(), 72);
        for (int y = 0; y < 72; ++y) {
            for (int x = 0; x < 128; ++x) {
                const uint32_t p = out->pixel(x, y);
                EXPECT_EQ(p >> 24, 0xFFu);
                // A 3 × 3 block holds five pixels of one tone and four of the other, so its mean
                // is about 142 or 113.
                EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 16) << w << " at " << x << "," << y;
            }
        }
    }
}

TEST(Reduce, KeepsPremultipliedColourAndRefusesGrowing) {
    Picture half = *Picture::create(4, 4, 0x80400000u);  // red at half alpha, premultiplied
    auto out = reduced(half, 2, 2);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixel(1, 1), 0x80400000u);
    EXPECT_FALSE(reduced(half, 5, 4));
    EXPECT_FALSE(reduced(half, 0, 4));
}

}  // namespace
}  // namespace stage
