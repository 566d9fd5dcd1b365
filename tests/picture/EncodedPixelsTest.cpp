#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "stage/picture/Codec.h"
#include "stage/picture/EncodedPixels.h"

namespace stage {
namespace {

Picture pattern() {
    Picture p = *Picture::create(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) p.setPixel(x, y, premultiply(0x80000000u | static_cast<uint32_t>(x * 40 << 16 | y * 90)));
    return p;
}

// Kept as its file, the picture holds no pixels; a copy decodes them on reading and the original
// stays parked, so reading it again decodes again to the same pixels.
TEST(EncodedPixels, AParkedPictureDecodesItsFileOnEveryRead) {
    const std::vector<uint8_t> file = encodePng(pattern());
    std::optional<Picture> parked = EncodedPixels::decodeParked(file);
    ASSERT_TRUE(parked);
    EXPECT_TRUE(parked->parked());
    EXPECT_EQ(parked->width(), 6);
    EXPECT_EQ(parked->height(), 3);
    const Picture decoded = *decodeImage(file);
    for (int round = 0; round < 2; ++round) {
        const Picture copy = *parked;
        EXPECT_TRUE(std::ranges::equal(copy.pixels(), decoded.pixels()));
        EXPECT_TRUE(parked->parked());
    }
}

TEST(EncodedPixels, AFileThatDoesNotDecodeGivesNoPicture) {
    std::vector<uint8_t> file = encodePng(pattern());
    file.resize(file.size() / 2);
    EXPECT_FALSE(EncodedPixels::decodeParked(file));
    EXPECT_FALSE(EncodedPixels::decodeParked({}));
}

}  // namespace
}  // namespace stage
