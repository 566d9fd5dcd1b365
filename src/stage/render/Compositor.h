#pragma once
// The tree walk: draws a node and its subtree onto a surface.
//
// Sprite batches draw their art once into a texture and all their sprites from it in one draw
// (one quad per sprite where a mask or a blend that reads the destination needs the quad path).
//
// Colour transforms and alpha pass down to a single child; a container draws through an offscreen
// group when its children must be composited together first (alpha or colour over several, a
// non-normal blend, a picture mask, filters) or cached (cacheAsBitmap). Masks are scissors when
// they are plain rectangles, sampled directly when they are a plain picture, else offscreen alpha
// targets in the surface's pixel space; a container holding nothing but one such picture counts as
// that picture where sampling it gives the same alpha. Pictures known to be opaque are drawn
// without blending, and on the stage nothing is drawn under an opaque picture that covers the whole
// redrawn area. Pictures laid texel for pixel are sampled nearest even when smoothed. A bitmap's
// picture is parked in its texture once uploaded, so its pixels are not held twice.

#include <memory>
#include <vector>

#include "stage/display/Container.h"
#include "stage/display/SpriteBatch.h"
#include "stage/render/Damage.h"
#include "stage/render/NodeSlot.h"
#include "stage/render/Painter.h"
#include "stage/render/SharedUploads.h"
#include "stage/render/Target.h"

namespace stage {

// A mask taken as one picture node: where that node's parent sits and the alpha transform to apply.
struct MaskPicture {
    Node* picture = nullptr;
    Matrix parentToSurface;
    ColorTransform color;
};

// Where a walk draws: the bound target, its drawing area and clip (rows from the top), and how stage
// space maps onto it (masks that sit in the tree are placed from the stage).
struct DrawSurface {
    const Target* target = nullptr;
    int width = 0;
    int height = 0;
    Matrix fromStage;
    IntRect scissor;
    bool cull = false;   // skip nodes whose last drawn stage bounds miss the scissor
    bool flipY = false;  // the target's row 0 is the bottom (the window's back buffer)
};

class Compositor {
public:
    Compositor(Painter& painter, TargetPool& pool, SlotOwner owner)
        : painter_(painter), pool_(pool), owner_(std::move(owner)) {}

    void setSmooth(bool smooth) { smooth_ = smooth; }
    // Binds the surface and draws the node (placed by `parentToSurface`) onto it; with a `cover`
    // (from opaqueCover), only that node and what comes after it.
    void draw(Node& node, const Matrix& parentToSurface, const DrawSurface& surface, const Node* cover = nullptr);
    // The topmost node in the subtree whose opaque picture hides the surface's whole clip, if any.
    const Node* opaqueCover(Node& node, const Matrix& parentToSurface, const DrawSurface& surface);
    void bind(const DrawSurface& s);
    // Uploads the content textures of the node and its visible descendants (glow is left to the draw).
    void prepare(Node& node);

private:
    void drawNode(Node& n, const Matrix& parentToSurface, const ColorTransform& inherited, const DrawSurface& s,
                  bool asMask);
    void drawBody(Node& n, const Matrix& m, const ColorTransform& color, const MaskSource* mask,
                  const DrawSurface& s);
    void drawContentAndChildren(Node& n, const Matrix& m, const ColorTransform& color, BlendMode blend,
                                const MaskSource* mask, const DrawSurface& s);
    void drawContent(Node& n, const Matrix& m, const ColorTransform& color, BlendMode blend, const MaskSource* mask,
                     const DrawSurface& s);
    void drawGroup(Node& n, Container& c, const Matrix& m, const ColorTransform& color, const MaskSource* mask,
                   const DrawSurface& s);
    void drawCached(Node& n, Container& c, const Matrix& m, const ColorTransform& color, const MaskSource* mask,
                    const DrawSurface& s);
    bool refreshCache(Node& n, Container& c, NodeSlot& slot);
    void drawSprites(SpriteBatch& batch, const Matrix& m, const ColorTransform& color, BlendMode blend,
                     const MaskSource* mask, const DrawSurface& s);
    // The batch's source drawn once into the batch's cache target; false when it draws nothing.
    bool refreshSpriteArt(SpriteBatch& batch, NodeSlot& slot);
    std::unique_ptr<Target> drawMask(Node& user, const Matrix& userToSurface, const Matrix& maskParentToSurface,
                                     const DrawSurface& s);
    // The picture a mask can be sampled through; false when the mask must be drawn offscreen.
    bool samplableMask(Node& mask, const Matrix& maskParentToSurface, MaskPicture& out) const;
    MaskSource pictureMask(const MaskPicture& mask);
    IntRect maskReach(const MaskPicture& mask, const MaskSource& source) const;
    GLuint contentTexture(Node& n, const Picture& pic);
    Matrix maskParentToSurface(const Node& user, const Matrix& parentToSurface, const DrawSurface& s) const;

    Painter& painter_;
    TargetPool& pool_;
    SlotOwner owner_;
    PictureTextures textures_;
    SharedUploads uploads_;
    bool smooth_ = false;
    const Node* hiddenBy_ = nullptr;  // while set, only it and its ancestors are drawn
    std::vector<Matrix> spritePlaces_;  // reused from frame to frame
    std::vector<float> spriteAlphas_;
};

}  // namespace stage
