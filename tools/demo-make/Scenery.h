#pragma once
// Outdoor and decorative elements of a picture recipe: sky, lights, clouds, hills, water, text.
// Each reads its parameters from its recipe element and paints over what is already there.

#include <pugixml.hpp>

#include "demo-make/Canvas.h"

namespace demomake {

void drawSky(Canvas& canvas, const pugi::xml_node& node);
void drawGlow(Canvas& canvas, const pugi::xml_node& node);
void drawSun(Canvas& canvas, const pugi::xml_node& node);
void drawMoon(Canvas& canvas, const pugi::xml_node& node);
void drawStars(Canvas& canvas, const pugi::xml_node& node);
void drawClouds(Canvas& canvas, const pugi::xml_node& node);
void drawHills(Canvas& canvas, const pugi::xml_node& node);
void drawWater(Canvas& canvas, const pugi::xml_node& node);
void drawPetals(Canvas& canvas, const pugi::xml_node& node);
void drawFill(Canvas& canvas, const pugi::xml_node& node);
void drawBand(Canvas& canvas, const pugi::xml_node& node);
void drawVignette(Canvas& canvas, const pugi::xml_node& node);
void drawText(Canvas& canvas, const pugi::xml_node& node);

}  // namespace demomake
