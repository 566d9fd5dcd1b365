#pragma once
// Draws textured quads onto the bound surface: picks the program for the draw's features from the
// table, sets the blend state and, for blends the fixed-function stage cannot do exactly
// (multiply, difference), copies the destination under the quad first.
//
// Plain layers that follow one another on the same quad are held back and drawn in one pass;
// flush() draws what is held and must come before any other change to GL state or to textures.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stage/display/Types.h"
#include "stage/picture/Geometry.h"
#include "stage/render/Programs.h"
#include "stage/render/Target.h"

namespace stage {

// The bound framebuffer's drawing area: surface pixels map to its viewport (0, 0, width, height).
struct Surface {
    int width = 0;
    int height = 0;
    bool flipY = false;  // the default framebuffer, whose row 0 is the bottom
};

// What a draw is multiplied by: the alpha of a target in the surface's pixel space, or of a picture
// placed on the surface with its own alpha transform.
struct MaskSource {
    const Target* target = nullptr;
    GLuint picture = 0;
    Matrix surfaceToPicture;  // surface pixels to the picture's unit square
    bool smooth = false;
    double alphaMultiplier = 1;
    double alphaOffset = 0;  // 0..255 scale
};

struct QuadDraw {
    GLuint texture = 0;
    Rect rect;                 // the quad in source space; the texture spans it, a texel per unit
                               // (or one texel of a solid colour over all of it)
    Point uvScale{1, 1};       // part of the texture used (targets larger than their content)
    Matrix toSurface;          // source space to surface pixels
    bool smooth = false;
    ColorTransform color;
    BlendMode blend = BlendMode::Normal;
    const MaskSource* mask = nullptr;
    bool opaqueCopy = false;       // replaces the destination (no blending)
    bool oneTexel = false;         // the texture is a single texel: both filters give it, nearest costs less
};

// Many copies of one texture in one draw: each sprite maps the unit square onto the surface.
struct SpriteDraw {
    GLuint texture = 0;
    Point uvScale{1, 1};
    std::span<const Matrix> places;  // unit square to surface pixels, one per sprite
    std::span<const float> alphas;   // one per sprite, 0..1
    bool smooth = false;
    ColorTransform color;
    BlendMode blend = BlendMode::Normal;  // one that needs no copy of the destination
};

class Painter {
public:
    // Needs a current GL context.
    Painter();

    void setSurface(Surface s);
    // Whether a surface whose row 0 is the bottom is turned upright by the clip origin, so that it
    // rasterises pixel for pixel as a target does (with the same rule for edges on pixel centres).
    bool turnsByClipOrigin() const { return clipControl_ != nullptr; }
    const Surface& surface() const { return surface_; }
    // Flushes, then clips what follows to the rectangle of surface pixels (GL's scissor box); set
    // after the surface.
    void setScissor(IntRect r);
    void draw(const QuadDraw& q);
    void drawSprites(const SpriteDraw& d);
    // Whether drawSprites can draw in this blend mode.
    static bool spritesBlend(BlendMode mode);
    void flush();
    // Draw calls issued so far.
    int64_t draws() const { return draws_; }
    // Pixels the draws so far covered within their scissor: the fragments the rasteriser shaded.
    int64_t shadedPixels() const { return shaded_; }
    // Shader programs compiled so far.
    int programsCompiled() const { return programs_.compiled(); }

private:
    // Without the clip origin, a surface whose row 0 is the bottom is turned upright in the matrix.
    bool flipsNdc() const { return surface_.flipY && !clipControl_; }
    void drawNow(const QuadDraw& q);
    void drawLayers();
    void applyBlend(BlendMode mode, bool opaqueCopy);
    void copyDestination(IntRect area);
    GLuint samplerFor(const QuadDraw& q) const;
    void countShaded(const Matrix& unitToSurface);

    using ClipControl = void (*)(GLenum origin, GLenum depth);

    Programs programs_;
    ClipControl clipControl_ = nullptr;  // null where the driver lacks it
    GlVertexArray vao_;
    GlBuffer quad_;
    GlSampler nearest_;
    GlSampler linear_;
    GlTexture destination_;
    IntPoint destinationSize_{};
    Surface surface_;
    std::vector<QuadDraw> held_;
    int64_t draws_ = 0;
    IntRect scissor_;
    int64_t shaded_ = 0;
    GlVertexArray spriteVao_;
    GlBuffer spriteBuffer_;
    std::vector<float> spriteVertices_;  // kept between frames: a steady batch allocates nothing
};

}  // namespace stage
