#pragma once
// The compositor: draws a node tree with OpenGL ES 3.0 into the current GL context's stage target.
// Pictures are uploaded as textures when their revision changes; text, shapes and glow come to it
// as CPU pictures. Frames in which nothing changed are skipped; a changed frame redraws only the
// damaged rectangles (scissored) of a persistent stage target, which is then presented, or of the
// window's back buffer itself where that can stand for the stage target.

#include <cstdint>
#include <memory>

#include "stage/display/Node.h"
#include "stage/picture/Picture.h"
#include "stage/render/DamageRegion.h"

namespace stage {

enum class RenderQuality : uint8_t { Low, Best };  // nearest or bilinear sampling

class Renderer {
public:
    // Needs a current GL ES 3.0 context. Returns null (with a reason on stderr) when it cannot start.
    static std::unique_ptr<Renderer> create(int stageWidth, int stageHeight);
    virtual ~Renderer() = default;

    virtual void setQuality(RenderQuality q) = 0;
    virtual RenderQuality quality() const = 0;
    // The next frame redraws everything.
    virtual void invalidateAll() = 0;
    // Whether frames are drawn straight into the window's back buffer instead of the stage target:
    // for a back buffer that keeps what it shows and takes the stage texel for pixel from its
    // bottom-left corner. Any change redraws everything in the next frame.
    virtual void drawIntoWindow(bool on) = 0;
    virtual bool drawsIntoWindow() const = 0;
    // Draws what changed into the stage target (or the window); returns false when nothing changed
    // (nothing drawn).
    virtual bool renderFrame(Node& root) = 0;
    // Blocks until every draw issued so far is rasterised. Without a swap nothing else bounds how
    // much work the driver queues.
    virtual void waitUntilDrawn() = 0;
    // Copies the stage target to the default framebuffer, letterboxed into a drawable of this size,
    // within an area of the drawable (rows from the top); the bars are cleared where it reaches them.
    // Drawn into the window, the back buffer holds the stage already and nothing is copied.
    virtual void present(int drawableWidth, int drawableHeight, const DamageRegion& area) = 0;
    // Has the driver build the unscaled copy the presents after the first use, by presenting again
    // into the back buffer what the window shows; once, after the first present's swap, so the first
    // frame shows without waiting for it.
    virtual void readyBlit(int drawableWidth, int drawableHeight) = 0;
    // Draws and uploads what the node and its visible descendants show of their own, so that the
    // frame that first shows them only composes.
    virtual void prepare(Node& node) = 0;
    // Reads the stage back from where it is drawn.
    virtual Picture readStage() = 0;
    // Draws a subtree into a new picture under a matrix (node's parent space to picture), e.g. for
    // thumbnails; the stage target is left as it was.
    virtual Picture renderToPicture(Node& node, const Matrix& matrix, int width, int height,
                                    uint32_t clearArgb) = 0;
    // The stage rectangles the last drawn frame redrew (none before the first).
    virtual const DamageRegion& lastDamage() const = 0;
    // The draw calls the last drawn frame issued.
    virtual int64_t lastDraws() const = 0;
    // The pixels the last drawn frame's draws covered, each draw counted (the rasteriser's work).
    virtual int64_t lastShaded() const = 0;
    // Shader programs compiled so far; each is compiled when a draw first needs it.
    virtual int programsCompiled() const = 0;
};

}  // namespace stage
