#pragma once
// A picture in memory: premultiplied ARGB32 pixels, one uint32_t each (0xAARRGGBB in native order,
// the same layout cairo uses on little-endian machines), rows packed without padding.
// Pictures are plain values; a picture shown on stage is uploaded as a texture whenever its
// revision changes, so every operation that writes pixels bumps the revision.
// A picture may hand its pixels to a store (the renderer keeps them as a texture) so they are not
// held twice; the first access afterwards takes them back.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "stage/picture/Geometry.h"

namespace stage {

enum class ColorChannel : uint8_t { Blue = 0, Green = 1, Red = 2, Alpha = 3 };

// Holds the pixels of pictures that keep no copy of their own.
class PixelStore {
public:
    virtual ~PixelStore() = default;
    // The pixels exactly as they were handed over, rows packed.
    virtual std::vector<uint32_t> read() const = 0;
    // A picture took these pixels back and parked them, unchanged, in `other`: this store may drop
    // its own copy and read them from there.
    virtual void forwardTo(const std::shared_ptr<PixelStore>& /*other*/) {}
    // The store this one reads from, if it forwards.
    virtual std::shared_ptr<PixelStore> forwarded() const { return nullptr; }
};

class Picture {
public:
    static constexpr int kMaxSide = 8192;

    // Fails (nullopt) on a non-positive or oversized side.
    [[nodiscard]] static std::optional<Picture> create(int width, int height, uint32_t fillArgb = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    // Unique across all pictures, so a new picture never looks like an old one to a texture cache.
    uint64_t revision() const { return revision_; }
    void touch() { revision_ = nextRevision(); }

    std::span<uint32_t> pixels() { return storage(); }
    std::span<const uint32_t> pixels() const { return storage(); }
    uint32_t pixel(int x, int y) const;          // 0 outside the picture
    void setPixel(int x, int y, uint32_t argb);  // ignored outside the picture

    // Every operation clips to both pictures; rectangles are in pixels.
    void fillRect(IntRect rect, uint32_t argb);
    // Copies pixels; with mergeAlpha the source is composited over the destination (source over).
    void copyPixels(const Picture& src, IntRect srcRect, IntPoint dst, bool mergeAlpha);
    // Copies one channel of the source into one channel of this picture, keeping the rest.
    // Works on straight (unpremultiplied) values and premultiplies again afterwards.
    void copyChannel(const Picture& src, IntRect srcRect, IntPoint dst, ColorChannel from, ColorChannel to);
    // Fills a rectangle of this picture with the source transformed by a matrix (source space to
    // this picture's space), repeating the source, nearest sampling unless smooth.
    void fillWithPicture(const Picture& src, const Matrix& matrix, IntRect rect, bool smooth);

    IntRect rect() const { return {0, 0, width_, height_}; }

    // Every pixel fully opaque (remembered until the revision changes).
    bool opaque() const;
    // The bounds of the pixels whose alpha is at least this level, 1 to 255 (every level's
    // remembered until the revision changes).
    IntRect alphaBounds(int level) const;

    // Drops the pixels, which the store keeps; copies of the picture share the store. Reading or
    // writing takes them back; the revision stays. Pixels taken back from a store and parked again
    // unchanged are forwarded from that store. Where the pixels live is no change of the picture,
    // so a shared const picture may be parked too.
    void park(std::shared_ptr<PixelStore> store) const;
    const std::shared_ptr<PixelStore>& store() const { return store_; }
    bool parked() const { return store_ != nullptr; }

private:
    Picture(int width, int height, uint32_t fillArgb);
    void measureAlpha() const;
    int width_ = 0;
    int height_ = 0;
    // Pictures are also made off the main thread (start-up decodes the clip library's beside the
    // app's start), and a revision must never repeat.
    static uint64_t nextRevision() {
        static std::atomic<uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    std::vector<uint32_t>& storage() const;

    uint64_t revision_ = nextRevision();
    // Taking parked pixels back is no change of the picture, so const readers may do it.
    mutable std::vector<uint32_t> pixels_;
    mutable std::shared_ptr<PixelStore> store_;
    mutable std::weak_ptr<PixelStore> takenFrom_;
    mutable uint64_t takenAt_ = 0;  // the revision then
    mutable uint64_t opaqueRevision_ = 0;
    mutable bool opaque_ = false;
    mutable uint64_t alphaRevision_ = 0;
    mutable std::vector<IntRect> alphaBounds_;  // by level
};

// Straight (unpremultiplied) 0xAARRGGBB to premultiplied and back.
uint32_t premultiply(uint32_t straightArgb);
uint32_t unpremultiply(uint32_t premultipliedArgb);

}  // namespace stage
