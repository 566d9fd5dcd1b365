#include "stage/render/MaskPlan.h"

#include <algorithm>
#include <cmath>

#include "stage/display/Container.h"
#include "stage/render/Content.h"

namespace stage {

namespace {

bool onWholePixels(const Rect& r) {
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
    return whole(r.x) && whole(r.y) && whole(r.right()) && whole(r.bottom());
}

// Whether the mask's colour transform and alpha leave a fully opaque pixel fully opaque.
bool keepsFullAlpha(const Node& mask) {
    double alpha = std::clamp(mask.alpha(), 0.0, 1.0);
    const ColorTransform& c = mask.colorTransform();
    return (c.alphaMultiplier + c.alphaOffset / 255) * alpha >= 1;
}

bool isSolidRectangle(const Node& mask, const Matrix& m);  // upright, on whole pixels or not

// A container that draws nothing but one child draws that child's rectangle, when neither changes a
// fully opaque pixel and nothing is cached or blended on the way.
bool holdsSolidRectangle(const Container& holder, const Matrix& m) {
    if (holder.numChildren() != 1 || holder.mask() || !holder.filters().empty() || holder.cacheAsBitmap() ||
        holder.blendMode() != BlendMode::Normal || contentOf(holder).picture || !keepsFullAlpha(holder)) {
        return false;
    }
    const Node& only = *holder.childAt(0);
    if (!only.visible() || only.isMask() || only.cacheAsBitmap() || only.blendMode() != BlendMode::Normal) return false;
    return isSolidRectangle(only, m * only.localMatrix());
}

bool isSolidRectangle(const Node& mask, const Matrix& m) {
    auto* container = dynamic_cast<const Container*>(&mask);
    if (container && container->numChildren() > 0) return holdsSolidRectangle(*container, m);
    if (mask.mask() || !mask.filters().empty() || m.b != 0 || m.c != 0 || !keepsFullAlpha(mask)) return false;
    Content content = contentOf(mask);
    if (!content.picture) return false;
    const Rect& r = content.rect;
    Rect bounds = mask.localBounds();
    bool exact = r.x == bounds.x && r.y == bounds.y && r.width == bounds.width && r.height == bounds.height;
    return exact && content.picture->opaque();
}

}  // namespace

std::optional<Rect> solidMaskArea(const Node& mask, const Matrix& parentToSurface) {
    Matrix m = parentToSurface * mask.localMatrix();
    if (!isSolidRectangle(mask, m)) return std::nullopt;
    return m.mapRect(mask.localBounds());
}

MaskPlan planMask(const Node& mask, const Matrix& parentToSurface) {
    Matrix m = parentToSurface * mask.localMatrix();
    Rect area = m.mapRect(mask.localBounds());
    if (area.empty()) return {MaskPlan::Kind::Hidden, {}};
    if (isSolidRectangle(mask, m) && onWholePixels(area)) {
        // Far beyond any surface, so the rounding below cannot overflow.
        constexpr double kFar = 1 << 24;
        Rect r = area.intersect({-kFar, -kFar, 2 * kFar, 2 * kFar});
        auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
        return {MaskPlan::Kind::Rectangle, {whole(r.x), whole(r.y), whole(r.width), whole(r.height)}};
    }
    return {MaskPlan::Kind::Picture, {}};
}

}  // namespace stage
