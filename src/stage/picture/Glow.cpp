#include "stage/picture/Glow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace stage {

namespace {

constexpr int kMaxQuality = 15;
constexpr double kMaxBlur = 255;

int passesOf(const GlowFilter& filter) { return std::clamp(filter.quality, 1, kMaxQuality); }

// A box of width `blur` is approximated by the odd box 2r+1 around each pixel.
int radiusOf(double blur) {
    if (!(blur > 0)) return 0;
    return static_cast<int>(std::lround(std::min(blur, kMaxBlur) / 2));
}

// Scales a factor to a fixed-point integer with `one` as 1.0; NaN and negatives give 0.
uint32_t fixedPoint(double factor, double max, uint32_t one) {
    if (!(factor > 0)) return 0;
    return static_cast<uint32_t>(std::lround(std::min(factor, max) * one));
}

// One box blur pass along a line of `count` values spaced by `step`, zero outside.
void boxBlurLine(const uint8_t* in, uint8_t* out, int count, ptrdiff_t step, int radius) {
    const uint32_t window = static_cast<uint32_t>(2 * radius + 1);
    uint32_t sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i) sum += in[i * step];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count) sum += in[(i + radius) * step];
        out[i * step] = static_cast<uint8_t>((sum + window / 2) / window);
        if (i - radius >= 0) sum -= in[(i - radius) * step];
    }
}

struct AlphaPlane {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values;
    uint8_t* row(int y) { return values.data() + static_cast<ptrdiff_t>(y) * width; }
};

AlphaPlane grownAlpha(const Picture& source, IntPoint margin) {
    AlphaPlane plane{source.width() + 2 * margin.x, source.height() + 2 * margin.y, {}};
    plane.values.assign(static_cast<size_t>(plane.width) * static_cast<size_t>(plane.height), 0);
    for (int y = 0; y < source.height(); ++y) {
        uint8_t* out = plane.row(y + margin.y) + margin.x;
        auto in = source.pixels().subspan(static_cast<size_t>(y) * static_cast<size_t>(source.width()),
                                          static_cast<size_t>(source.width()));
        for (size_t x = 0; x < in.size(); ++x) out[x] = static_cast<uint8_t>(in[x] >> 24);
    }
    return plane;
}

void blur(AlphaPlane& plane, int radiusX, int radiusY, int passes) {
    std::vector<uint8_t> scratch(plane.values.size());
    for (int pass = 0; pass < passes; ++pass) {
        if (radiusX > 0) {
            for (int y = 0; y < plane.height; ++y) {
                boxBlurLine(plane.row(y), scratch.data() + static_cast<ptrdiff_t>(y) * plane.width,
                            plane.width, 1, radiusX);
            }
            plane.values.swap(scratch);
        }
        if (radiusY > 0) {
            for (int x = 0; x < plane.width; ++x) {
                boxBlurLine(plane.values.data() + x, scratch.data() + x, plane.height, plane.width, radiusY);
            }
            plane.values.swap(scratch);
        }
    }
}

uint32_t mulDiv255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

uint32_t glowPixel(uint32_t alpha, uint32_t rgb) {
    return (alpha << 24) | (mulDiv255((rgb >> 16) & 0xFF, alpha) << 16) |
           (mulDiv255((rgb >> 8) & 0xFF, alpha) << 8) | mulDiv255(rgb & 0xFF, alpha);
}

}  // namespace

IntPoint glowMargin(const GlowFilter& filter) {
    int passes = passesOf(filter);
    return {radiusOf(filter.blurX) * passes, radiusOf(filter.blurY) * passes};
}

Picture applyGlow(const Picture& source, const GlowFilter& filter) {
    IntPoint margin = glowMargin(filter);
    AlphaPlane plane = grownAlpha(source, margin);
    blur(plane, radiusOf(filter.blurX), radiusOf(filter.blurY), passesOf(filter));

    constexpr uint32_t kStrengthOne = 256;
    const uint32_t strength = fixedPoint(filter.strength, 255, kStrengthOne);
    const uint32_t opacity = fixedPoint(filter.alpha, 1, 255);
    std::vector<uint32_t> colourOf(256);
    for (uint32_t a = 0; a < 256; ++a) {
        uint32_t strengthened = std::min(255u, (a * strength + kStrengthOne / 2) / kStrengthOne);
        colourOf[a] = glowPixel(mulDiv255(strengthened, opacity), filter.color & 0xFFFFFF);
    }

    // A source already near the size limit has no room to grow; it is shown without its glow.
    std::optional<Picture> out = Picture::create(plane.width, plane.height);
    if (!out) return source;
    auto pixels = out->pixels();
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colourOf[plane.values[i]];
    out->copyPixels(source, source.rect(), margin, true);
    return std::move(*out);
}

}  // namespace stage
