#pragma once
// Outlines for vector items: rounded rectangles, ellipses and SVG-style path data
// ("M x y", "L", "H", "V", "C", "Q", "Z", lower case for relative), all as cubic path operations.

#include <optional>
#include <string_view>
#include <vector>

#include "stage/display/Shape.h"

namespace stage {

std::vector<PathOp> roundedRectPath(Rect r, double radius);  // radius clamped to half the sides
std::vector<PathOp> ellipsePath(Rect r);
// Nullopt on a malformed path.
std::optional<std::vector<PathOp>> parsePathData(std::string_view d);

}  // namespace stage
