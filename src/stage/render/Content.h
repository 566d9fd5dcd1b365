#pragma once
// What a node draws of its own, as the renderer takes it: a picture spanning a rectangle of the
// node's local space. A plain solid rectangle comes as its one-pixel colour stretched over the
// rectangle, so no raster of it is ever made; with filters the full raster is taken, since the
// glow is made from it.

#include "stage/display/Node.h"
#include "stage/picture/Picture.h"

namespace stage {

struct Content {
    const Picture* picture = nullptr;  // null: the node draws nothing of its own
    Rect rect;
    bool clear = false;  // a solid rectangle with no alpha at all
};

Content contentOf(const Node& n);

// The part of a rectangle that a picture spanning it reaches with texels of at least this alpha
// level, a texel more on each side for bilinear sampling; empty when no texel has that alpha. Below
// level 1, or where the picture does not lie a texel per unit, the whole rectangle.
Rect reachOf(const Picture& picture, const Rect& rect, int level);

}  // namespace stage
