/*
 * Splits the source into a grid of bins, one per destination pixel, and writes each bin's rounded
 * channel averages. The bins tile the source without gaps or overlap, so each source pixel counts
 * exactly once.
 */
#include "stage/picture/Reduce.h"

#include <array>
#include <cstdint>
#include <vector>

namespace stage {
namespace {

// The first source index of each destination index, and one past the last, in integer steps.
std::vector<int> binEdges(int source, int target) {
    std::vector<int> edges(static_cast<size_t>(target) + 1);
    // The 64-bit product cannot overflow before the division. Reducing 5 to 2 gives edges 0, 2, 5:
    // bins of two and three.
    for (int i = 0; i <= target; ++i)
        edges[static_cast<size_t>(i)] = static_cast<int>(int64_t{i} * source / target);
    return edges;
}

}  // namespace

std::optional<Picture> reduced(const Picture& source, int width, int height) {
    // Refusing to enlarge keeps every bin at least one pixel wide and high, so the division by
    // count below never meets zero.
    if (width <= 0 || height <= 0 || width > source.width() || height > source.height()) return std::nullopt;
    std::optional<Picture> out = Picture::create(width, height);
    if (!out) return std::nullopt;
    const std::vector<int> columns = binEdges(source.width(), width);
    const std::vector<int> rows = binEdges(source.height(), height);
    // If the source is parked, this takes its pixels back from the store.
    const auto pixels = source.pixels();
    // Premultiplied channels average correctly as they stand.
    std::vector<std::array<uint64_t, 4>> sums(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        // The sums are reused for each destination row, so they must start from zero.
        std::fill(sums.begin(), sums.end(), std::array<uint64_t, 4>{});
        for (int sy = rows[static_cast<size_t>(y)]; sy < rows[static_cast<size_t>(y) + 1]; ++sy) {
            const uint32_t* line = &pixels[static_cast<size_t>(sy) * static_cast<size_t>(source.width())];
            for (int x = 0; x < width; ++x) {
                auto& sum = sums[static_cast<size_t>(x)];
                for (int sx = columns[static_cast<size_t>(x)]; sx < columns[static_cast<size_t>(x) + 1]; ++sx) {
                    const uint32_t p = line[sx];
                    for (int c = 0; c < 4; ++c) sum[static_cast<size_t>(c)] += p >> (8 * c) & 0xFF;
                }
            }
        }
        const uint64_t binRows = static_cast<uint64_t>(rows[static_cast<size_t>(y) + 1] - rows[static_cast<size_t>(y)]);
        for (int x = 0; x < width; ++x) {
            const uint64_t count =
                binRows * static_cast<uint64_t>(columns[static_cast<size_t>(x) + 1] - columns[static_cast<size_t>(x)]);
            uint32_t p = 0;
            // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives 3. Colour
            // sums no larger than the alpha sum stay so after rounding, which keeps the result
            // premultiplied.
            for (int c = 0; c < 4; ++c)
                p |= static_cast<uint32_t>((sums[static_cast<size_t>(x)][static_cast<size_t>(c)] + count / 2) / count)
                     << (8 * c);
            out->setPixel(x, y, p);
        }
    }
    return out;
}

}  // namespace stage
