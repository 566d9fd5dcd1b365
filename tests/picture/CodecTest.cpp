#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "stage/picture/Codec.h"

namespace stage {
namespace {

// A gradient with some translucent pixels and a pattern, so codecs see real structure.
Picture gradient(int w, int h, bool translucent, bool checker = true) {
    Picture p = *Picture::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t r = static_cast<uint32_t>(x * 255 / (w - 1)), g = static_cast<uint32_t>(y * 255 / (h - 1));
            uint32_t b = checker ? static_cast<uint32_t>(((x / 4 + y / 4) % 2) * 200) : 60;
            uint32_t a = translucent ? static_cast<uint32_t>(255 - (x + y) % 256) : 255;
            p.setPixel(x, y, premultiply((a << 24) | (r << 16) | (g << 8) | b));
        }
    }
    return p;
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

double meanChannelError(const Picture& a, const Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a.pixels()[i] >> shift) & 0xFF) -
                            static_cast<int>((b.pixels()[i] >> shift) & 0xFF));
    return sum / (3.0 * static_cast<double>(a.pixels().size()));
}

TEST(Codec, PngRoundTripIsExactForOpaqueAndDeterministic) {
    Picture p = gradient(37, 23, false);
    std::vector<uint8_t> bytes = encodePng(p);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(encodePng(p), bytes);
    auto back = decodePng(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 37);
    ASSERT_EQ(back->height(), 23);
    EXPECT_TRUE(std::equal(p.pixels().begin(), p.pixels().end(), back->pixels().begin()));
}

TEST(Codec, PngRoundTripKeepsPremultipliedTranslucentPixels) {
    Picture p = gradient(40, 20, true);
    auto back = decodeImage(encodePng(p));
    ASSERT_TRUE(back);
    // Premultiplied values survive unpremultiply -> 8 bit -> premultiply unchanged.
    EXPECT_TRUE(std::equal(p.pixels().begin(), p.pixels().end(), back->pixels().begin()));
}

TEST(Codec, JpegRoundTripIsCloseAndOpaque) {
    Picture p = gradient(64, 48, false, false);
    std::vector<uint8_t> bytes = encodeJpeg(p, 90);
    ASSERT_FALSE(bytes.empty());
    auto back = decodeImage(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 64);
    ASSERT_EQ(back->height(), 48);
    EXPECT_LT(meanChannelError(p, *back), 4.0);
    EXPECT_EQ(back->pixel(10, 10) >> 24, 0xFFu);
}

TEST(Codec, JpegFlattensOntoBlack) {
    Picture clear = *Picture::create(16, 16, premultiply(0x00FFFFFF));
    Picture half = *Picture::create(16, 16, premultiply(0x80FFFFFF));
    auto a = decodeJpeg(encodeJpeg(clear, 90));
    auto b = decodeJpeg(encodeJpeg(half, 90));
    ASSERT_TRUE(a && b);
    EXPECT_LE(a->pixel(8, 8) & 0xFF, 2u);
    EXPECT_NEAR(static_cast<int>(b->pixel(8, 8) & 0xFF), 128, 3);
}

TEST(Codec, DamagedAndTruncatedDataIsRefused) {
    Picture p = gradient(32, 32, false);
    std::vector<uint8_t> png = encodePng(p), jpeg = encodeJpeg(p, 80);
    std::vector<uint8_t> pngCut(png.begin(), png.begin() + static_cast<ptrdiff_t>(png.size() / 2));
    std::vector<uint8_t> jpegCut(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(jpeg.size() / 2));
    std::vector<uint8_t> pngBad = png;
    for (size_t i = 40; i < pngBad.size(); i += 7) pngBad[i] ^= 0x5A;
    std::vector<uint8_t> jpegBad(jpeg.begin(), jpeg.begin() + 3);
    jpegBad.resize(200, 0x11);
    const std::vector<uint8_t> garbage = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(decodePng(pngCut));
    EXPECT_FALSE(decodePng(pngBad));
    EXPECT_FALSE(decodeJpeg(jpegCut));
    EXPECT_FALSE(decodeJpeg(jpegBad));
    EXPECT_FALSE(decodeImage(garbage));
    EXPECT_FALSE(decodeImage({}));
    EXPECT_FALSE(decodePng(jpeg));
    EXPECT_FALSE(decodeJpeg(png));
}

TEST(Codec, OversizedPicturesAreRefused) {
    Picture wide = *Picture::create(300, 2, 0xFF00FF00);
    EXPECT_FALSE(decodePng(encodePng(wide), 256));
    EXPECT_FALSE(decodeJpeg(encodeJpeg(wide, 50), 256));
    EXPECT_TRUE(decodeImage(encodePng(wide), 300));

    // A well-formed PNG header claiming more than the largest picture is refused before any
    // pixels are read.
    std::vector<uint8_t> png = encodePng(wide);
    auto putBigEndian = [&png](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    putBigEndian(16, Picture::kMaxSide + 1);     // IHDR width
    putBigEndian(29, crc32(png.data() + 12, 17));  // IHDR chunk type and data
    EXPECT_FALSE(decodePng(png));
    EXPECT_FALSE(decodePng(png, Picture::kMaxSide * 2));  // the caller cannot raise the ceiling
}

// Encodes ink values as TurboJPEG writes them: a YCCK JPEG with an "Adobe" segment, so the stored
// values are read as inverted ink, as Photoshop writes them.
std::vector<uint8_t> encodeInk(const std::vector<uint8_t>& cmyk, int w, int h) {
    tjhandle tj = tjInitCompress();
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(tj, cmyk.data(), w, 0, h, TJPF_CMYK, &raw, &size, TJSAMP_444, 100, 0), 0);
    std::vector<uint8_t> bytes(raw, raw + size);
    tjFree(raw);
    tjDestroy(tj);
    return bytes;
}

TEST(Codec, CmykJpegsDecodeToTheirColours) {
    struct Case {
        std::vector<uint8_t> stored;  // inverted C, M, Y, K
        uint32_t rgb;
    };
    const Case cases[] = {
        {{255, 0, 0, 255}, 0xFF0000},    // magenta and yellow ink: red
        {{0, 255, 255, 255}, 0x00FFFF},  // cyan ink
        {{255, 255, 255, 255}, 0xFFFFFF},
        {{255, 255, 255, 0}, 0x000000},  // full key
        {{255, 255, 255, 127}, 0x7F7F7F},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block;
        for (int i = 0; i < 64; ++i) block.insert(block.end(), c.stored.begin(), c.stored.end());
        std::string failure;
        auto picture = decodeJpeg(encodeInk(block, 8, 8), Picture::kMaxSide, &failure);
        ASSERT_TRUE(picture) << failure;
        const uint32_t pixel = picture->pixel(4, 4);
        EXPECT_EQ(pixel >> 24, 0xFFu);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>(pixel >> shift & 0xFF), static_cast<int>(c.rgb >> shift & 0xFF), 3)
                << std::hex << c.rgb;
    }
}

TEST(Codec, FailuresNameTheirCause) {
    Picture wide = *Picture::create(300, 2, 0xFF00FF00);
    std::vector<uint8_t> jpeg = encodeJpeg(wide, 50);
    std::vector<uint8_t> jpegCut(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(jpeg.size() / 2));
    struct Case {
        std::optional<Picture> (*decode)(std::span<const uint8_t>, int, std::string*);
        std::vector<uint8_t> bytes;
        int maxSide;
        const char* cause;
    };
    const Case cases[] = {
        {decodeJpeg, jpeg, 256, "over the side limit of 256"},
        {decodePng, encodePng(wide), 256, "300 x 2 pixels"},
        {decodeJpeg, jpegCut, Picture::kMaxSide, "damaged JPEG data"},
        {decodeImage, {'h', 'i'}, Picture::kMaxSide, "neither PNG nor JPEG"},
    };
    for (const Case& c : cases) {
        std::string failure;
        EXPECT_FALSE(c.decode(c.bytes, c.maxSide, &failure));
        EXPECT_NE(failure.find(c.cause), std::string::npos) << failure;
    }
}

}  // namespace
}  // namespace stage
