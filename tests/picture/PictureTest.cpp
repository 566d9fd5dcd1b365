#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stage/picture/Picture.h"

namespace stage {
namespace {

Picture make(int w, int h, uint32_t fill = 0) { return *Picture::create(w, h, fill); }

TEST(Picture, CreateRefusesEmptyAndOversizedSides) {
    EXPECT_FALSE(Picture::create(0, 5));
    EXPECT_FALSE(Picture::create(5, -1));
    EXPECT_FALSE(Picture::create(Picture::kMaxSide + 1, 1));
    auto p = Picture::create(3, 2, 0xFF102030);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pixel(2, 1), 0xFF102030u);
    EXPECT_EQ(p->pixel(3, 0), 0u);
    EXPECT_EQ(p->pixel(-1, 0), 0u);
}

TEST(Picture, EveryWriterBumpsTheRevision) {
    Picture p = make(4, 4);
    Picture src = make(2, 2, 0xFFFFFFFF);
    uint64_t r = p.revision();
    p.setPixel(0, 0, 1);
    EXPECT_GT(p.revision(), r);
    r = p.revision();
    p.fillRect({0, 0, 1, 1}, 2);
    EXPECT_GT(p.revision(), r);
    r = p.revision();
    p.copyPixels(src, src.rect(), {0, 0}, false);
    EXPECT_GT(p.revision(), r);
    r = p.revision();
    p.copyChannel(src, src.rect(), {0, 0}, ColorChannel::Red, ColorChannel::Alpha);
    EXPECT_GT(p.revision(), r);
    r = p.revision();
    p.fillWithPicture(src, Matrix{}, p.rect(), false);
    EXPECT_GT(p.revision(), r);
}

TEST(Picture, FillRectClipsToThePicture) {
    Picture p = make(4, 3);
    p.fillRect({-2, 1, 4, 10}, 0xFFFF0000);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint32_t expected = (y >= 1 && x < 2) ? 0xFFFF0000u : 0u;
            EXPECT_EQ(p.pixel(x, y), expected) << x << "," << y;
        }
    }
    p.fillRect({10, 10, 5, 5}, 0xFFFFFFFF);  // wholly outside: nothing, no crash
    EXPECT_EQ(p.pixel(3, 2), 0u);
}

TEST(Picture, CopyPixelsReplacesOrMergesSourceOver) {
    Picture dst = make(2, 1, 0xFF0000FF);        // opaque blue
    Picture src = make(2, 1, 0x80800000);        // half-transparent red, premultiplied
    Picture merged = dst;
    dst.copyPixels(src, src.rect(), {0, 0}, false);
    EXPECT_EQ(dst.pixel(0, 0), 0x80800000u);
    merged.copyPixels(src, src.rect(), {0, 0}, true);
    EXPECT_EQ(merged.pixel(0, 0), 0xFF80007Fu);  // red 128 + blue 255 * 127/255
}

TEST(Picture, CopyPixelsClipsSourceAndDestination) {
    Picture src = make(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) src.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 3 + x));
    Picture dst = make(3, 3);
    dst.copyPixels(src, {-1, -1, 3, 3}, {1, 1}, false);  // src (0,0) lands at (2,2)
    EXPECT_EQ(dst.pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(dst.pixel(1, 1), 0u);
    dst.copyPixels(src, {1, 1, 2, 2}, {-1, -1}, false);  // only src (2,2) lands, at (0,0)
    EXPECT_EQ(dst.pixel(0, 0), 0xFF000008u);
    EXPECT_EQ(dst.pixel(1, 0), 0u);
}

TEST(Picture, CopyPixelsWithinOnePictureOverlapping) {
    Picture p = make(4, 1);
    for (int x = 0; x < 4; ++x) p.setPixel(x, 0, 0xFF000000u | static_cast<uint32_t>(x));
    p.copyPixels(p, {0, 0, 3, 1}, {1, 0}, false);
    EXPECT_EQ(p.pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(p.pixel(2, 0), 0xFF000001u);
    EXPECT_EQ(p.pixel(3, 0), 0xFF000002u);
}

TEST(Picture, CopyChannelTurnsAGreyMaskIntoAlpha) {
    Picture mask = make(3, 1);
    mask.setPixel(0, 0, 0xFF000000);
    mask.setPixel(1, 0, 0xFF808080);
    mask.setPixel(2, 0, 0xFFFFFFFF);
    Picture target = make(3, 1, 0xFF00FF00);  // opaque green
    target.copyChannel(mask, mask.rect(), {0, 0}, ColorChannel::Red, ColorChannel::Alpha);
    EXPECT_EQ(target.pixel(0, 0), 0u);
    EXPECT_EQ(target.pixel(1, 0), 0x80008000u);  // alpha 128, green premultiplied
    EXPECT_EQ(target.pixel(2, 0), 0xFF00FF00u);
}

TEST(Picture, CopyChannelReadsStraightSourceValues) {
    Picture src = make(1, 1, premultiply(0x40C00000));  // red 192 at alpha 64
    Picture dst = make(1, 1, 0xFF000000);
    dst.copyChannel(src, src.rect(), {0, 0}, ColorChannel::Red, ColorChannel::Blue);
    EXPECT_NEAR(static_cast<int>(dst.pixel(0, 0) & 0xFF), 192, 2);
    EXPECT_EQ(dst.pixel(0, 0) >> 8, 0xFF0000u);
}

TEST(Picture, FillWithPictureScalesNearestAndRepeats) {
    Picture src = make(2, 2);
    src.setPixel(0, 0, 0xFF000001);
    src.setPixel(1, 0, 0xFF000002);
    src.setPixel(0, 1, 0xFF000003);
    src.setPixel(1, 1, 0xFF000004);
    Picture dst = make(8, 4);
    dst.fillWithPicture(src, Matrix::scaling(2, 2), dst.rect(), false);
    const uint32_t expected[4][8] = {
        {1, 1, 2, 2, 1, 1, 2, 2},
        {1, 1, 2, 2, 1, 1, 2, 2},
        {3, 3, 4, 4, 3, 3, 4, 4},
        {3, 3, 4, 4, 3, 3, 4, 4},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.pixel(x, y), 0xFF000000u | expected[y][x]) << x << "," << y;
}

TEST(Picture, FillWithPictureRepeatsNegativeOffsetsAndKeepsOutsideRect) {
    Picture src = make(2, 1);
    src.setPixel(0, 0, 0xFF0000AA);
    src.setPixel(1, 0, 0xFF0000BB);
    Picture dst = make(4, 2, 0xFF123456);
    dst.fillWithPicture(src, Matrix::translation(-1, 0), {0, 0, 4, 1}, false);
    EXPECT_EQ(dst.pixel(0, 0), 0xFF0000BBu);
    EXPECT_EQ(dst.pixel(1, 0), 0xFF0000AAu);
    EXPECT_EQ(dst.pixel(2, 0), 0xFF0000BBu);
    EXPECT_EQ(dst.pixel(0, 1), 0xFF123456u);
}

TEST(Picture, FillWithPictureSmoothBlendsNeighbours) {
    Picture src = make(2, 1);
    src.setPixel(0, 0, 0xFF000000);
    src.setPixel(1, 0, 0xFFFFFFFF);
    Picture dst = make(4, 1);
    dst.fillWithPicture(src, Matrix::scaling(2, 1), dst.rect(), true);
    uint32_t inner = dst.pixel(1, 0) & 0xFF;
    EXPECT_GT(inner, 0u);
    EXPECT_LT(inner, 255u);
    EXPECT_EQ(dst.pixel(1, 0) >> 24, 0xFFu);
}

TEST(Picture, PremultiplyRoundTrip) {
    struct Case {
        uint32_t straight;
        uint32_t premultiplied;
    };
    const Case cases[] = {
        {0xFF123456, 0xFF123456},  // opaque: unchanged
        {0x00FFFFFF, 0x00000000},  // clear: colour is lost
        {0x80FF0000, 0x80800000},
        {0x80FF8000, 0x80804000},
        {0x01FFFFFF, 0x01010101},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(premultiply(c.straight), c.premultiplied) << std::hex << c.straight;
        uint32_t back = unpremultiply(c.premultiplied);
        EXPECT_EQ(back >> 24, c.straight >> 24);
        if ((c.straight >> 24) >= 0x80) {
            for (int shift = 0; shift < 24; shift += 8) {
                int want = static_cast<int>((c.straight >> shift) & 0xFF);
                int got = static_cast<int>((back >> shift) & 0xFF);
                EXPECT_NEAR(got, want, 1) << std::hex << c.straight;
            }
        }
    }
    EXPECT_EQ(unpremultiply(0x01010101), 0x01FFFFFFu);
}

// Keeps what it was handed and counts how often it is read.
struct CountingStore : PixelStore {
    explicit CountingStore(std::vector<uint32_t> kept) : kept(std::move(kept)) {}
    std::vector<uint32_t> read() const override {
        ++reads;
        return kept;
    }
    std::vector<uint32_t> kept;
    mutable int reads = 0;
};

std::shared_ptr<CountingStore> storeOf(const Picture& p) {
    return std::make_shared<CountingStore>(std::vector<uint32_t>(p.pixels().begin(), p.pixels().end()));
}

TEST(PictureParking, PixelsComeBackOnFirstUseWithTheRevisionKept) {
    Picture p = make(2, 2, 0x80400000);
    p.setPixel(1, 1, 0xFF00FF00);
    const uint64_t revision = p.revision();
    auto store = storeOf(p);
    p.park(store);
    EXPECT_TRUE(p.parked());
    EXPECT_FALSE(p.opaque());  // known without reading the store
    EXPECT_EQ(store->reads, 0);

    Picture copy = p;  // shares the store, copies nothing
    EXPECT_TRUE(copy.parked());
    EXPECT_EQ(p.pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(p.pixel(0, 0), 0x80400000u);
    EXPECT_EQ(store->reads, 1);
    EXPECT_FALSE(p.parked());
    EXPECT_EQ(p.revision(), revision);
    EXPECT_TRUE(copy.parked());
}

TEST(PictureParking, WritersTakeThePixelsBackFirst) {
    Picture src = make(1, 1, 0xFFFFFFFF);
    const std::vector<void (*)(Picture&, const Picture&)> writers{
        [](Picture& p, const Picture&) { p.setPixel(0, 0, 0xFFFFFFFF); },
        [](Picture& p, const Picture&) { p.fillRect({0, 0, 1, 1}, 0xFFFFFFFF); },
        [](Picture& p, const Picture& s) { p.copyPixels(s, s.rect(), {0, 0}, false); },
        [](Picture& p, const Picture& s) { p.copyChannel(s, s.rect(), {0, 0}, ColorChannel::Red, ColorChannel::Blue); },
        [](Picture& p, const Picture& s) { p.fillWithPicture(s, Matrix{}, {0, 0, 1, 1}, false); },
    };
    for (size_t i = 0; i < writers.size(); ++i) {
        Picture p = make(2, 1, 0xFF000000);
        p.setPixel(1, 0, 0xFF112233);
        const uint64_t revision = p.revision();
        p.park(storeOf(p));
        writers[i](p, src);
        EXPECT_FALSE(p.parked()) << i;
        EXPECT_GT(p.revision(), revision) << i;
        EXPECT_EQ(p.pixel(1, 0), 0xFF112233u) << i;  // the untouched pixel came back
    }
}

TEST(Picture, AlphaBoundsHoldThePixelsAtOrAboveEachLevel) {
    Picture p = make(10, 10, 0);
    const auto bounds = [&p](int level) {
        const IntRect r = p.alphaBounds(level);
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    EXPECT_EQ(bounds(1), "0,0 0x0") << "all clear";
    p.setPixel(2, 3, 0x40000000);
    p.setPixel(7, 8, 0xFF000000);
    p.setPixel(5, 1, 0x80000000);
    EXPECT_EQ(bounds(0), "2,1 6x8") << "a level below 1 counts as 1";
    EXPECT_EQ(bounds(1), "2,1 6x8");
    EXPECT_EQ(bounds(0x40), "2,1 6x8");
    EXPECT_EQ(bounds(0x41), "5,1 3x8");
    EXPECT_EQ(bounds(0x81), "7,8 1x1");
    EXPECT_EQ(bounds(300), "7,8 1x1") << "a level above 255 counts as 255";
    p.fillRect(p.rect(), 0xFF000000);
    EXPECT_EQ(bounds(255), "0,0 10x10");
}

TEST(PictureParking, OpaqueFollowsTheRevision) {
    Picture p = make(2, 1, 0xFF000000);
    EXPECT_TRUE(p.opaque());
    p.setPixel(0, 0, 0x80000000);
    EXPECT_FALSE(p.opaque());
    p.fillRect(p.rect(), 0xFFFFFFFF);
    EXPECT_TRUE(p.opaque());
}

}  // namespace
}  // namespace stage
