#pragma once
// The glow filter: the source's alpha blurred, strengthened and coloured, drawn behind the source.

#include <cstdint>

#include "stage/picture/Geometry.h"
#include "stage/picture/Picture.h"

namespace stage {

struct GlowFilter {
    uint32_t color = 0xFF0000;  // RGB
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int quality = 1;  // number of box-blur passes
    bool operator==(const GlowFilter&) const = default;
};

// How far the glow reaches beyond the source on each side, in pixels.
IntPoint glowMargin(const GlowFilter& filter);
// The filtered picture, grown by the margin on every side (so the source sits at the margin).
Picture applyGlow(const Picture& source, const GlowFilter& filter);

}  // namespace stage
