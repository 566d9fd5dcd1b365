#pragma once
// Draws shape items with cairo into a picture covering an area of the shape's local space.

#include <vector>

#include "stage/display/Shape.h"

namespace stage {

// Clears the picture and draws the items; the picture's top-left pixel is the area's top-left.
void drawShape(const std::vector<ShapeItem>& items, IntRect area, Picture& target);

}  // namespace stage
