#pragma once
// Indoor and town scenes drawn as one element each: a school corridor in one-point perspective,
// a room with a window, a street at night with lamps.

#include <pugixml.hpp>

#include "demo-make/Canvas.h"

namespace demomake {

void drawCorridor(Canvas& canvas, const pugi::xml_node& node);
void drawRoom(Canvas& canvas, const pugi::xml_node& node);
void drawStreet(Canvas& canvas, const pugi::xml_node& node);

}  // namespace demomake
