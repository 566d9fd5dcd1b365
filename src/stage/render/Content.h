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

}  // namespace stage
