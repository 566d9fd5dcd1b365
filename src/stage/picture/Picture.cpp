#include "stage/picture/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace stage {

namespace {

constexpr uint32_t channelOf(uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

// x * y / 255, rounded, for bytes.
constexpr uint32_t mulDiv255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

uint32_t sourceOver(uint32_t src, uint32_t dst) {
    uint32_t inverse = 255 - (src >> 24);
    if (inverse == 0) return src;
    if (inverse == 255) return dst;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = channelOf(src, shift) + mulDiv255(channelOf(dst, shift), inverse);
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

int shiftOf(ColorChannel c) { return static_cast<int>(c) * 8; }

// The source rectangle clipped to both pictures, and where it lands in the destination.
struct CopySpan {
    IntRect src;
    IntPoint dst;
};

CopySpan clipCopy(IntRect srcRect, IntPoint dst, const IntRect& srcBounds, const IntRect& dstBounds) {
    IntRect s = srcRect.intersect(srcBounds);
    if (s.empty()) return {};
    IntPoint d{dst.x + (s.x - srcRect.x), dst.y + (s.y - srcRect.y)};
    IntRect landed = IntRect{d.x, d.y, s.width, s.height}.intersect(dstBounds);
    if (landed.empty()) return {};
    return {{s.x + (landed.x - d.x), s.y + (landed.y - d.y), landed.width, landed.height},
            {landed.x, landed.y}};
}

// A repeating source coordinate: the pixel index for any finite position.
int wrapIndex(double v, int size) {
    if (v >= 0 && v < size) return static_cast<int>(v);
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::floor(v), static_cast<double>(size));
    if (m < 0) m += size;
    return std::clamp(static_cast<int>(m), 0, size - 1);
}

uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t weight256) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t a = channelOf(p, shift), b = channelOf(q, shift);
        out |= ((a * (256 - weight256) + b * weight256 + 128) >> 8) << shift;
    }
    return out;
}

uint32_t sampleBilinear(const Picture& src, double sx, double sy) {
    double fx = sx - 0.5, fy = sy - 0.5;
    if (!std::isfinite(fx) || !std::isfinite(fy)) return src.pixel(0, 0);
    double flx = std::floor(fx), fly = std::floor(fy);
    auto wx = static_cast<uint32_t>(std::lround((fx - flx) * 256));
    auto wy = static_cast<uint32_t>(std::lround((fy - fly) * 256));
    int x0 = wrapIndex(flx, src.width()), x1 = wrapIndex(flx + 1, src.width());
    int y0 = wrapIndex(fly, src.height()), y1 = wrapIndex(fly + 1, src.height());
    uint32_t top = lerpPixel(src.pixel(x0, y0), src.pixel(x1, y0), wx);
    uint32_t bottom = lerpPixel(src.pixel(x0, y1), src.pixel(x1, y1), wx);
    return lerpPixel(top, bottom, wy);
}

}  // namespace

Picture::Picture(int width, int height, uint32_t fillArgb)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fillArgb) {}

std::optional<Picture> Picture::create(int width, int height, uint32_t fillArgb) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    return Picture(width, height, fillArgb);
}

std::vector<uint32_t>& Picture::storage() const {
    if (store_) {
        pixels_ = store_->read();
        takenFrom_ = std::exchange(store_, nullptr);
        takenAt_ = revision_;
        pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));  // a short store loses no bounds
    }
    return pixels_;
}

void Picture::park(std::shared_ptr<PixelStore> store) const {
    opaque();  // known without the pixels later
    if (std::shared_ptr<PixelStore> from = takenFrom_.lock(); from && takenAt_ == revision_) from->forwardTo(store);
    takenFrom_.reset();
    store_ = std::move(store);
    std::vector<uint32_t>().swap(pixels_);
}

bool Picture::opaque() const {
    if (opaqueRevision_ != revision_) {
        opaque_ = std::ranges::all_of(pixels(), [](uint32_t px) { return (px >> 24) == 0xFF; });
        opaqueRevision_ = revision_;
    }
    return opaque_;
}

IntRect Picture::alphaBounds(int level) const {
    if (alphaRevision_ != revision_) {
        alphaBounds_.assign(256, IntRect{});
        if (opaque()) {
            std::ranges::fill(alphaBounds_, rect());
        } else {
            measureAlpha();
        }
        alphaRevision_ = revision_;
    }
    return alphaBounds_[static_cast<size_t>(std::clamp(level, 1, 255))];
}

// Each level's own pixels first, then every level takes in those above it.
void Picture::measureAlpha() const {
    const std::span<const uint32_t> all = pixels();
    std::array<int, 256> left, right, top, bottom;  // right and bottom inclusive
    left.fill(width_);
    top.fill(height_);
    right.fill(-1);
    bottom.fill(-1);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = all.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            const uint32_t alpha = row[x] >> 24;
            left[alpha] = std::min(left[alpha], x);
            right[alpha] = std::max(right[alpha], x);
            top[alpha] = std::min(top[alpha], y);
            bottom[alpha] = y;
        }
    }
    IntRect above;
    for (size_t level = 255; level >= 1; --level) {
        if (right[level] >= 0) {
            above = above.unite({left[level], top[level], right[level] - left[level] + 1, bottom[level] - top[level] + 1});
        }
        alphaBounds_[level] = above;
    }
}

uint32_t Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return storage()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Picture::setPixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    storage()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = argb;
    touch();
}

void Picture::fillRect(IntRect rect, uint32_t argb) {
    IntRect r = rect.intersect(this->rect());
    if (r.empty()) return;
    for (int y = r.y; y < r.bottom(); ++y) {
        auto row = pixels().subspan(static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                        static_cast<size_t>(r.x),
                                    static_cast<size_t>(r.width));
        std::fill(row.begin(), row.end(), argb);
    }
    touch();
}

void Picture::copyPixels(const Picture& src, IntRect srcRect, IntPoint dst, bool mergeAlpha) {
    CopySpan span = clipCopy(srcRect, dst, src.rect(), rect());
    if (span.src.empty()) return;
    // Copying within one picture may overlap; read from a snapshot then.
    std::optional<Picture> snapshot;
    if (&src == this) snapshot = *this;
    const Picture& from = snapshot ? *snapshot : src;
    std::vector<uint32_t>& out = storage();
    for (int row = 0; row < span.src.height; ++row) {
        for (int col = 0; col < span.src.width; ++col) {
            uint32_t s = from.pixel(span.src.x + col, span.src.y + row);
            size_t at = static_cast<size_t>(span.dst.y + row) * static_cast<size_t>(width_) +
                        static_cast<size_t>(span.dst.x + col);
            out[at] = mergeAlpha ? sourceOver(s, out[at]) : s;
        }
    }
    touch();
}

void Picture::copyChannel(const Picture& src, IntRect srcRect, IntPoint dst, ColorChannel from, ColorChannel to) {
    CopySpan span = clipCopy(srcRect, dst, src.rect(), rect());
    if (span.src.empty()) return;
    std::optional<Picture> snapshot;
    if (&src == this) snapshot = *this;
    const Picture& source = snapshot ? *snapshot : src;
    int fromShift = shiftOf(from), toShift = shiftOf(to);
    std::vector<uint32_t>& out = storage();
    for (int row = 0; row < span.src.height; ++row) {
        for (int col = 0; col < span.src.width; ++col) {
            uint32_t value = channelOf(unpremultiply(source.pixel(span.src.x + col, span.src.y + row)), fromShift);
            size_t at = static_cast<size_t>(span.dst.y + row) * static_cast<size_t>(width_) +
                        static_cast<size_t>(span.dst.x + col);
            uint32_t straight = unpremultiply(out[at]);
            straight = (straight & ~(0xFFu << toShift)) | (value << toShift);
            out[at] = premultiply(straight);
        }
    }
    touch();
}

void Picture::fillWithPicture(const Picture& src, const Matrix& matrix, IntRect rect, bool smooth) {
    IntRect r = rect.intersect(this->rect());
    if (r.empty() || !matrix.invertible()) return;
    std::optional<Picture> snapshot;
    if (&src == this) snapshot = *this;
    const Picture& source = snapshot ? *snapshot : src;
    Matrix inverse = matrix.inverted();
    std::vector<uint32_t>& out = storage();
    for (int y = r.y; y < r.bottom(); ++y) {
        // Sample at pixel centres, stepping along the row.
        Point p = inverse.apply({r.x + 0.5, y + 0.5});
        size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(r.x);
        for (int x = 0; x < r.width; ++x, ++at) {
            double sx = p.x + inverse.a * x, sy = p.y + inverse.b * x;
            out[at] = smooth ? sampleBilinear(source, sx, sy)
                                 : source.pixel(wrapIndex(sx, source.width()), wrapIndex(sy, source.height()));
        }
    }
    touch();
}

uint32_t premultiply(uint32_t straightArgb) {
    uint32_t a = straightArgb >> 24;
    if (a == 255) return straightArgb;
    if (a == 0) return 0;
    return (a << 24) | (mulDiv255(channelOf(straightArgb, 16), a) << 16) |
           (mulDiv255(channelOf(straightArgb, 8), a) << 8) | mulDiv255(channelOf(straightArgb, 0), a);
}

uint32_t unpremultiply(uint32_t premultipliedArgb) {
    uint32_t a = premultipliedArgb >> 24;
    if (a == 255) return premultipliedArgb;
    if (a == 0) return 0;
    auto undo = [a](uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return (a << 24) | (undo(channelOf(premultipliedArgb, 16)) << 16) |
           (undo(channelOf(premultipliedArgb, 8)) << 8) | undo(channelOf(premultipliedArgb, 0));
}

}  // namespace stage
