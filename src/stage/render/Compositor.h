#pragma once
// The tree walk: draws a node and its subtree onto a surface.
//
// Colour transforms and alpha pass down to a single child; a container draws through an offscreen
// group when its children must be composited together first (alpha or colour over several, a
// non-normal blend, a picture mask, filters) or cached (cacheAsBitmap). Masks are scissors when
// they are plain rectangles, else offscreen alpha targets in the surface's pixel space.

#include <memory>

#include "stage/display/Container.h"
#include "stage/render/Damage.h"
#include "stage/render/NodeSlot.h"
#include "stage/render/Painter.h"
#include "stage/render/Target.h"

namespace stage {

// Where a walk draws: the bound target, its drawing area and clip, and how stage space maps onto it
// (masks that sit in the tree are placed from the stage).
struct DrawSurface {
    const Target* target = nullptr;
    int width = 0;
    int height = 0;
    Matrix fromStage;
    IntRect scissor;
    bool cull = false;  // skip nodes whose last drawn stage bounds miss the scissor
};

class Compositor {
public:
    Compositor(Painter& painter, TargetPool& pool, SlotOwner owner)
        : painter_(painter), pool_(pool), owner_(std::move(owner)) {}

    void setSmooth(bool smooth) { smooth_ = smooth; }
    // Binds the surface and draws the node (placed by `parentToSurface`) onto it.
    void draw(Node& node, const Matrix& parentToSurface, const DrawSurface& surface);
    void bind(const DrawSurface& s);

private:
    void drawNode(Node& n, const Matrix& parentToSurface, const ColorTransform& inherited, const DrawSurface& s,
                  bool asMask);
    void drawBody(Node& n, const Matrix& m, const ColorTransform& color, const Target* mask,
                  const DrawSurface& s);
    void drawContentAndChildren(Node& n, const Matrix& m, const ColorTransform& color, BlendMode blend,
                                const Target* mask, const DrawSurface& s);
    void drawContent(Node& n, const Matrix& m, const ColorTransform& color, BlendMode blend, const Target* mask,
                     const DrawSurface& s);
    void drawGroup(Node& n, Container& c, const Matrix& m, const ColorTransform& color, const Target* mask,
                   const DrawSurface& s);
    void drawCached(Node& n, Container& c, const Matrix& m, const ColorTransform& color, const Target* mask,
                    const DrawSurface& s);
    bool refreshCache(Node& n, Container& c, NodeSlot& slot);
    std::unique_ptr<Target> drawMask(Node& user, const Matrix& userToSurface, const Matrix& maskParentToSurface,
                                     const DrawSurface& s);
    Matrix maskParentToSurface(const Node& user, const Matrix& parentToSurface, const DrawSurface& s) const;

    Painter& painter_;
    TargetPool& pool_;
    SlotOwner owner_;
    bool smooth_ = false;
};

}  // namespace stage
