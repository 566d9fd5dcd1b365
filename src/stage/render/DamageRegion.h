#pragma once
// A frame's damage as a few rectangles. Each rectangle costs a pass of drawing and a present, so
// rectangles that overlap or lie close are merged; past the limit the pair whose union adds the
// fewest pixels is merged.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/picture/Geometry.h"

namespace stage {

class DamageRegion {
public:
    static constexpr size_t kMaxRects = 8;
    // Two rectangles whose union covers at most this many pixels more than both are drawn as one.
    static constexpr int64_t kMergeSlack = 64 * 64;

    DamageRegion() = default;
    DamageRegion(IntRect r) { add(r); }  // one rectangle is a region: implicit on purpose

    void add(IntRect r);
    void add(const DamageRegion& other);
    const std::vector<IntRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    IntRect bounds() const;
    int64_t area() const;  // of the rectangles, an overlap counted twice as it is drawn twice

private:
    std::vector<IntRect> rects_;
};

// The pixels the union of two rectangles covers beyond both of them (negative where they overlap).
int64_t mergeCost(IntRect a, IntRect b);
// The bounds of the pixels a solid rectangle may cover differently once it changed from one area to
// the other: all but the whole pixels inside both.
IntRect changedBounds(const Rect& before, const Rect& after);

}  // namespace stage
