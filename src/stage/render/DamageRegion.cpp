#include "stage/render/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace stage {

namespace {

int64_t areaOf(IntRect r) { return int64_t{r.width} * r.height; }

}  // namespace

int64_t mergeCost(IntRect a, IntRect b) { return areaOf(a.unite(b)) - areaOf(a) - areaOf(b); }

namespace {

// The bounds of `a` less `b`. Unless `b` spans all of `a`'s columns or all its rows, a whole row
// and a whole column of `a` stay outside `b`, so the bounds are `a` itself.
IntRect differenceBounds(IntRect a, IntRect b) {
    if (a.empty() || a.intersect(b).empty()) return a;
    const bool allColumns = b.x <= a.x && b.right() >= a.right();
    const bool allRows = b.y <= a.y && b.bottom() >= a.bottom();
    if (allColumns && allRows) return {};
    if (allColumns) {
        const IntRect above{a.x, a.y, a.width, b.y - a.y};
        const IntRect below{a.x, b.bottom(), a.width, a.bottom() - b.bottom()};
        return above.unite(below);
    }
    if (allRows) {
        const IntRect left{a.x, a.y, b.x - a.x, a.height};
        const IntRect right{b.right(), a.y, a.right() - b.right(), a.height};
        return left.unite(right);
    }
    return a;
}

}  // namespace

IntRect changedBounds(const Rect& before, const Rect& after) {
    const IntRect kept = before.roundIn().intersect(after.roundIn());
    return differenceBounds(before.roundOut(), kept).unite(differenceBounds(after.roundOut(), kept));
}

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
