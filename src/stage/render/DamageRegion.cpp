#include "stage/render/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace stage {

namespace {

int64_t areaOf(IntRect r) { return int64_t{r.width} * r.height; }

}  // namespace

int64_t mergeCost(IntRect a, IntRect b) { return areaOf(a.unite(b)) - areaOf(a) - areaOf(b); }

void DamageRegion::add(IntRect r) {
    if (r.empty()) return;
    // A merged rectangle may now lie close to one it was not close to before.
    for (auto near = rects_.begin(); near != rects_.end();) {
        if (mergeCost(r, *near) > kMergeSlack) {
            ++near;
            continue;
        }
        r = r.unite(*near);
        rects_.erase(near);
        near = rects_.begin();
    }
    rects_.push_back(r);
    if (rects_.size() <= kMaxRects) return;
    size_t bestA = 0;
    size_t bestB = 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t a = 0; a < rects_.size(); ++a) {
        for (size_t b = a + 1; b < rects_.size(); ++b) {
            const int64_t cost = mergeCost(rects_[a], rects_[b]);
            if (cost < best) {
                best = cost;
                bestA = a;
                bestB = b;
            }
        }
    }
    const IntRect merged = rects_[bestA].unite(rects_[bestB]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
    add(merged);
}

void DamageRegion::add(const DamageRegion& other) {
    for (IntRect r : other.rects_) add(r);
}

IntRect DamageRegion::bounds() const {
    IntRect b;
    for (IntRect r : rects_) b = b.unite(r);
    return b;
}

int64_t DamageRegion::area() const {
    int64_t sum = 0;
    for (IntRect r : rects_) sum += areaOf(r);
    return sum;
}

}  // namespace stage
