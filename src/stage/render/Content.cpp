/*
 * Finds what a node draws of its own and narrows that rectangle to the texels that show.
 */
#include "stage/render/Content.h"

#include "stage/display/Shape.h"

namespace stage {

Content contentOf(const Node& n) {
    if (const auto* shape = dynamic_cast<const Shape*>(&n); shape && n.filters().empty()) {
        if (std::optional<SolidRect> solid = shape->solidRect())
            return {solid->texel, solid->rect, (solid->texel->pixel(0, 0) >> 24) == 0};
    }
    const Picture* pic = n.contentPicture();
    if (!pic) return {};
    Point o = n.contentOrigin();
    return {pic, {o.x, o.y, static_cast<double>(pic->width()), static_cast<double>(pic->height())}};
}

Rect reachOf(const Picture& picture, const Rect& rect, int level) {
    // Texel offsets count as local units only at one texel per unit, so a stretched picture keeps
    // its whole rectangle.
    if (level < 1 || rect.width != picture.width() || rect.height != picture.height()) return rect;
    const IntRect shown = picture.alphaBounds(level);
    if (shown.empty()) return {};
    // Shown texels 0 to 4 of a 10-wide picture at x 0 widen to -1 to 5, then clip to 0 to 5.
    const Rect texels{rect.x + shown.x - 1, rect.y + shown.y - 1, shown.width + 2.0, shown.height + 2.0};
    return texels.intersect(rect);
}

}  // namespace stage
