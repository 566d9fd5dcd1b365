#pragma once
// Rasters of shape art shared by every shape with the same items over the same area: menus repeat
// the same backdrop in many clips, and each copy would otherwise hold (and upload) its own picture.
// Held weakly: a raster lives as long as some shape shows it.

#include <memory>
#include <vector>

#include "stage/display/Shape.h"

namespace stage {

// The raster of the items over the area, drawn now unless a live shape already holds the same one.
// Null when the area is too large for a picture.
std::shared_ptr<const Picture> sharedShapeRaster(const std::vector<ShapeItem>& items, IntRect area);

}  // namespace stage
