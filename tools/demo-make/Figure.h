#pragma once
// A standing character from the head to the thighs, facing the viewer, on a transparent
// background: hair style and colours, outfit, pose and expression come from the recipe element.
// The head is centred at (x, y) of the element, so a face region sits at a known place.

#include <pugixml.hpp>

#include "demo-make/Canvas.h"

namespace demomake {

void drawFigure(Canvas& canvas, const pugi::xml_node& node);

}  // namespace demomake
