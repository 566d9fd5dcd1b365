#pragma once
// Draws shape items with cairo into a new picture covering an area of the shape's local space.

#include <optional>
#include <vector>

#include "stage/display/Shape.h"

namespace stage {

// Null when the area is empty or too large for a picture.
std::optional<Picture> rasteriseShape(const std::vector<ShapeItem>& items, IntRect area);

}  // namespace stage
