/*
 * Turns the stage damage of a frame into the window areas to refresh and to show. Damage is mapped
 * through the letterbox, then pushed onto a short history of what recent presents changed. How
 * much of that history must be copied again depends on how the back buffer behaves between
 * presents, so next() has to be called once per present, in order.
 */
#include "stage/render/PresentHistory.h"

#include <algorithm>
#include <cmath>

namespace stage {

IntRect stageToDrawable(IntRect stageArea, const Letterbox& box, IntPoint stageSize) {
    const IntRect& v = box.viewport;
    if (stageArea.empty() || v.empty() || stageSize.x <= 0 || stageSize.y <= 0) return {};
    // At one to one no neighbouring pixels are blended, so the area is only shifted by the bars
    // and clipped.
    if (v.width == stageSize.x && v.height == stageSize.y) {
        return IntRect{stageArea.x + v.x, stageArea.y + v.y, stageArea.width, stageArea.height}.intersect(v);
    }
    const double sx = static_cast<double>(v.width) / stageSize.x;
    const double sy = static_cast<double>(v.height) / stageSize.y;
    // At scale 2, a stage area at x 10 of width 5 becomes 18 to 32 instead of 20 to 30.
    Rect grown{(stageArea.x - 1) * sx, (stageArea.y - 1) * sy, (stageArea.width + 2) * sx,
               (stageArea.height + 2) * sy};
    IntRect r = grown.roundOut();
    return IntRect{r.x + v.x, r.y + v.y, r.width, r.height}.intersect(v);
}

DamageRegion stageToDrawable(const DamageRegion& stageArea, const Letterbox& box, IntPoint stageSize) {
    DamageRegion region;
    for (IntRect r : stageArea.rects()) region.add(stageToDrawable(r, box, stageSize));
    return region;
}

bool windowHoldsStage(BackBuffer backBuffer, IntPoint drawable, IntPoint stageSize) {
    return backBuffer == BackBuffer::Kept && drawable.x == stageSize.x && drawable.y == stageSize.y;
}

PresentRegion PresentHistory::next(const DamageRegion& stageDamage, bool whole, IntPoint drawable, IntPoint stageSize,
                                   int bufferAge) {
    const IntRect all{0, 0, drawable.x, drawable.y};
    if (drawable.x != drawable_.x || drawable.y != drawable_.y) {
        whole = true;
        // Remembered rectangles are in pixels of the old size, so none of them may count for a
        // buffer of the new one.
        known_ = 0;
        drawable_ = drawable;
    }
    const Letterbox box = Letterbox::fit(drawable.x, drawable.y, stageSize.x, stageSize.y);
    const DamageRegion changed = whole ? DamageRegion(all) : stageToDrawable(stageDamage, box, stageSize);
    std::move_backward(shown_.begin(), shown_.end() - 1, shown_.end());
    shown_[0] = changed;
    known_ = std::min(known_ + 1, kRemembered);

    // Stays whole for a lost buffer, an age of 0 or an age beyond the known history.
    DamageRegion copy = all;
    if (backBuffer_ == BackBuffer::Kept) {
        copy = changed;
    } else if (backBuffer_ == BackBuffer::Aged && bufferAge > 0 && static_cast<size_t>(bufferAge) <= known_) {
        // That buffer was last on screen `age` presents ago; everything shown since has to be redone.
        copy = {};
        for (size_t i = 0; i < static_cast<size_t>(bufferAge); ++i) copy.add(shown_[i]);
    }
    return {copy, changed};
}

}  // namespace stage
