#pragma once
// How a mask is applied. A mask that covers nothing hides its user; a mask that draws a fully
// opaque, axis-aligned rectangle on whole pixels (itself, or a container holding only that) is a
// scissor; anything else is drawn offscreen and its alpha multiplied in.

#include <optional>

#include "stage/display/Node.h"
#include "stage/picture/Geometry.h"

namespace stage {

struct MaskPlan {
    enum class Kind : uint8_t { Hidden, Rectangle, Picture } kind = Kind::Picture;
    IntRect rect;  // Rectangle: surface pixels
};

// `parentToSurface` places the mask's parent space on the surface.
MaskPlan planMask(const Node& mask, const Matrix& parentToSurface);
// The surface area of a mask that is one fully opaque upright rectangle, on whole pixels or not:
// drawn offscreen, it covers the pixels whose centres lie inside, and no others.
std::optional<Rect> solidMaskArea(const Node& mask, const Matrix& parentToSurface);

}  // namespace stage
