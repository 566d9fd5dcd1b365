/*
 * Draws textured quads and sprite batches into the bound framebuffer. draw() holds back plain
 * quads in held_ while they share one place, and flush() sends them out, a single one through
 * drawNow() and a stack through drawLayers() in one draw call. Masked, recoloured or specially
 * blended quads and sprites flush first, so the drawing order is kept. setSurface() and
 * setScissor() set the space that later draws use. Callers must flush before they change the
 * framebuffer or viewport or read pixels back.
 */
#include "stage/render/Painter.h"

#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace stage {

namespace {

// The quad as two separate triangles: llvmpipe rasterises such a pair as one rectangle, which is
// cheaper than a strip's two triangles.
constexpr std::array<float, 12> kUnitQuad{0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};
// Two floats a corner: 12 / 2 = 6 vertices, three for each triangle.
constexpr GLsizei kQuadVertices = kUnitQuad.size() / 2;
constexpr int kSpriteFloats = 5;

// AlphaOnly needs every colour multiplier at 1, every offset at 0 and alpha within 0 to 1. An
// alpha multiplier of 0.5 alone qualifies; 1.5 does not and takes the Full program. Only AlphaOnly
// quads can be stacked as layers.
ColorMode colorModeFor(const ColorTransform& c) {
    bool alphaOnly = c.redMultiplier == 1 && c.greenMultiplier == 1 && c.blueMultiplier == 1 &&
                     c.redOffset == 0 && c.greenOffset == 0 && c.blueOffset == 0 && c.alphaOffset == 0 &&
                     c.alphaMultiplier >= 0 && c.alphaMultiplier <= 1;
    return alphaOnly ? ColorMode::AlphaOnly : ColorMode::Full;
}

// Multiply and Difference are worked out in the program from a copy of the destination. Darken
// blends with GL_MIN, which ignores blend factors, so a transparent premultiplied pixel of 0 would
// turn the destination black if it were written plainly.
OutputMode outputFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::Multiply: return OutputMode::Multiply;
        case BlendMode::Difference: return OutputMode::Difference;
        case BlendMode::Darken: return OutputMode::OverWhite;
        default: return OutputMode::Plain;
    }
}

bool readsDestination(OutputMode m) { return m == OutputMode::Multiply || m == OutputMode::Difference; }

// The matrix as a column-major 3x3.
std::array<float, 9> columns(const Matrix& t) {
    return {static_cast<float>(t.a),  static_cast<float>(t.b),  0.f,
            static_cast<float>(t.c),  static_cast<float>(t.d),  0.f,
            static_cast<float>(t.tx), static_cast<float>(t.ty), 1.f};
}

// Surface pixels -> normalised device coordinates, after `m`.
std::array<float, 9> toNdc(const Matrix& m, const Surface& s, bool flip) {
    // Flipped, y 0 maps to 1 and y = height to -1, since -2 / 600 * 600 + 1 = -1 for a height of
    // 600; unflipped, y 0 maps to -1.
    double sy = flip ? -2.0 / s.height : 2.0 / s.height;
    double oy = flip ? 1.0 : -1.0;
    Matrix ndc{2.0 / s.width, 0, 0, sy, -1.0, oy};
    return columns(ndc * m);
}

// Can be composited with the layers on the same quad before reaching the destination.
bool isLayer(const QuadDraw& q) {
    return !q.mask && q.blend == BlendMode::Normal && colorModeFor(q.color) == ColorMode::AlphaOnly;
}

void* findClipControl() {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // The extension is looked for by name first, because a non-null address from SDL does not
        // prove that the context supports the function.
        if (name && std::string_view(name) == "GL_EXT_clip_control") {
            return SDL_GL_GetProcAddress("glClipControlEXT");
        }
    }
    return nullptr;
}

// Compares exactly, as layers share one matrix and one uvScale. Texture, alpha, opaqueCopy and
// oneTexel may differ, because drawLayers() takes those from each held quad.
bool sameQuad(const QuadDraw& a, const QuadDraw& b) {
    const Matrix &m = a.toSurface, &n = b.toSurface;
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty &&
           a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
           a.rect.height == b.rect.height && a.uvScale.x == b.uvScale.x && a.uvScale.y == b.uvScale.y &&
           a.smooth == b.smooth;
}

}  // namespace

Painter::Painter()
    : vao_(makeVertexArray()),
      quad_(makeBuffer()),
      nearest_(makeSampler(GL_NEAREST)),
      linear_(makeSampler(GL_LINEAR)),
      destination_(makeTexture()),
      spriteVao_(makeVertexArray()),
      spriteBuffer_(makeBuffer()) {
    clipControl_ = reinterpret_cast<ClipControl>(findClipControl());
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, quad_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(kUnitQuad), kUnitQuad.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this call, so the bind must
    // come first; later draws only need the vertex array.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // Sprite vertices: surface x, y, texture u, v, alpha.
    glBindVertexArray(spriteVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_.get());
    // Five floats make 20 bytes a vertex, with u, v at byte 8 and alpha at byte 16.
    constexpr GLsizei stride = kSpriteFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(vao_.get());
}

// Does not flush: held quads are placed by the surface current at flush time, so flush before
// switching.
void Painter::setSurface(Surface s) {
    surface_ = s;
    // Set on every surface: the origin is the context's, which other painters may share.
    if (clipControl_) clipControl_(s.flipY ? GL_UPPER_LEFT_EXT : GL_LOWER_LEFT_EXT, GL_NEGATIVE_ONE_TO_ONE_EXT);
}

void Painter::applyBlend(BlendMode mode, bool opaqueCopy) {
    // These cases already write the final colour, and blending would mix the destination in a
    // second time.
    if (opaqueCopy || readsDestination(outputFor(mode))) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    GLenum colorEquation = GL_FUNC_ADD;
    GLenum srcColor = GL_ONE;
    GLenum dstColor = GL_ONE_MINUS_SRC_ALPHA;
    // GL_ONE for the source means colours arrive premultiplied. Screen gives s + d * (1 - s), so
    // 0.5 on 0.5 makes 0.75; Subtract gives d - s, so 0.5 on 0.75 leaves 0.25. GL_MAX and GL_MIN
    // ignore the factors.
    switch (mode) {
        case BlendMode::Add: dstColor = GL_ONE; break;
        case BlendMode::Screen: dstColor = GL_ONE_MINUS_SRC_COLOR; break;
        case BlendMode::Lighten: colorEquation = GL_MAX; break;
        case BlendMode::Darken: colorEquation = GL_MIN; break;
        case BlendMode::Subtract:
            colorEquation = GL_FUNC_REVERSE_SUBTRACT;
            dstColor = GL_ONE;
            break;
        default: break;
    }
    // Alpha composites as normal in every mode, except that add adds it.
    GLenum dstAlpha = mode == BlendMode::Add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
    glBlendEquationSeparate(colorEquation, GL_FUNC_ADD);
    glBlendFuncSeparate(srcColor, dstColor, GL_ONE, dstAlpha);
}

void Painter::setScissor(IntRect r) {
    // Held quads belong to the old scissor and must be drawn before it changes.
    flush();
    scissor_ = r;
    // GL counts the scissor's rows from the framebuffer's row 0.
    glScissor(r.x, surface_.flipY ? surface_.height - r.bottom() : r.y, r.width, r.height);
}

// Counts the bounding box of the placed unit square inside the scissor and surface, so a rotated
// quad counts for more than it covers. Clipping to kFar comes before the rounding to keep the
// integers in range.
void Painter::countShaded(const Matrix& unitToSurface) {
    constexpr double kFar = 1 << 20;
    const IntRect covered = unitToSurface.mapRect({0, 0, 1, 1}).intersect({-kFar, -kFar, 2 * kFar, 2 * kFar}).roundOut();
    const IntRect shaded = covered.intersect(scissor_).intersect({0, 0, surface_.width, surface_.height});
    shaded_ += int64_t{shaded.width} * shaded.height;
}

void Painter::copyDestination(IntRect area) {
    glActiveTexture(GL_TEXTURE2);
    // The texture only grows, each side by itself: after surfaces of 800x600 and 400x700 it is
    // 800x700. Readers must therefore scale by destinationSize_, not by the surface.
    if (destinationSize_.x < surface_.width || destinationSize_.y < surface_.height) {
        destinationSize_ = {std::max(destinationSize_.x, surface_.width), std::max(destinationSize_.y, surface_.height)};
        allocateTexture(destination_, destinationSize_.x, destinationSize_.y);
    }
    glBindTexture(GL_TEXTURE_2D, destination_.get());
    // Kept in the framebuffer's rows, where the program reads it back.
    const int y = surface_.flipY ? surface_.height - area.bottom() : area.y;
    // Copies from the framebuffer bound for reading, which must be the one being drawn to.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, area.x, y, area.x, y, area.width, area.height);
    glActiveTexture(GL_TEXTURE0);
}

GLuint Painter::samplerFor(const QuadDraw& q) const {
    return q.smooth && !q.oneTexel ? linear_.get() : nearest_.get();
}

void Painter::draw(const QuadDraw& q) {
    if (q.rect.empty() || surface_.width <= 0 || surface_.height <= 0) return;
    if (!isLayer(q)) {
        // Earlier quads must land first, both to keep the order and because q may read the
        // destination beneath it.
        flush();
        drawNow(q);
        return;
    }
    if (!held_.empty() && (!sameQuad(held_.front(), q) || held_.size() == Programs::kMaxLayers)) flush();
    // The copy carries only the texture's name, so the texture must stay alive and unchanged until
    // the flush.
    held_.push_back(q);
}

// Callers must ask this before drawSprites(), which neither copies the destination nor writes over
// white; Multiply, Difference and Darken are refused.
bool Painter::spritesBlend(BlendMode mode) {
    return outputFor(mode) == OutputMode::Plain;
}

// Each place maps the unit square onto the surface, and alphas must have an entry for every place.
// The corners are transformed here on the CPU so that the whole batch goes out in one draw call,
// whatever the sprites' matrices.
void Painter::drawSprites(const SpriteDraw& d) {
    if (d.places.empty() || surface_.width <= 0 || surface_.height <= 0) return;
    flush();
    spriteVertices_.clear();
    const float u = static_cast<float>(d.uvScale.x), v = static_cast<float>(d.uvScale.y);
    for (size_t i = 0; i < d.places.size(); ++i) {
        const Matrix& m = d.places[i];
        const float alpha = d.alphas[i];
        countShaded(m);
        for (size_t k = 0; k < kUnitQuad.size(); k += 2) {
            const Point p = m.apply({kUnitQuad[k], kUnitQuad[k + 1]});
            // Six vertices of five floats make 30 floats a sprite, so 3 sprites fill 90 floats and
            // draw 18 vertices.
            spriteVertices_.insert(spriteVertices_.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                                           kUnitQuad[k] * u, kUnitQuad[k + 1] * v, alpha});
        }
    }
    const Program* program = programs_.sprites(colorModeFor(d.color));
    if (!program) return;
    const Program& p = *program;
    glUseProgram(p.id.get());
    // The vertices are already in surface pixels, so the only step left is the one to device
    // coordinates.
    std::array<float, 9> ndc = toNdc(Matrix{}, surface_, flipsNdc());
    glUniformMatrix3fv(p.toNdc, 1, GL_FALSE, ndc.data());
    const ColorTransform& c = d.color;
    glUniform4f(p.mul, static_cast<float>(c.redMultiplier), static_cast<float>(c.greenMultiplier),
                static_cast<float>(c.blueMultiplier), static_cast<float>(c.alphaMultiplier));
    // Offsets are in 0 to 255 units and the program works in 0 to 1: an offset of 51 becomes 0.2.
    glUniform4f(p.off, static_cast<float>(c.redOffset / 255), static_cast<float>(c.greenOffset / 255),
                static_cast<float>(c.blueOffset / 255), static_cast<float>(c.alphaOffset / 255));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glBindSampler(0, d.smooth ? linear_.get() : nearest_.get());
    applyBlend(d.blend, false);
    glBindVertexArray(spriteVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_.get());
    // Giving the buffer fresh storage for each batch lets the driver leave data alone that earlier
    // draws still read.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices_.size() * sizeof(float)),
                 spriteVertices_.data(), GL_STREAM_DRAW);
    ++draws_;
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVertices_.size() / kSpriteFloats));
    glBindVertexArray(vao_.get());
}

void Painter::flush() {
    if (held_.size() == 1) drawNow(held_.front());
    if (held_.size() > 1) drawLayers();
    // Cleared even when a program was unavailable, so such quads are dropped and not tried again.
    held_.clear();
}

void Painter::drawLayers() {
    const QuadDraw& q = held_.front();
    const Program* program = programs_.layers(static_cast<int>(held_.size()));
    if (!program) return;
    const Program& p = *program;
    glUseProgram(p.id.get());
    // Takes the unit square to the quad's rectangle, then to the surface: for a rectangle at 10,
    // 20 sized 100 by 50, corner 1, 1 becomes 110, 70 before toSurface. The front quad speaks for
    // all, since sameQuad() let them in.
    Matrix place = q.toSurface * Matrix{q.rect.width, 0, 0, q.rect.height, q.rect.x, q.rect.y};
    std::array<float, 9> m = toNdc(place, surface_, flipsNdc());
    glUniformMatrix3fv(p.toNdc, 1, GL_FALSE, m.data());
    glUniform2f(p.uvScale, static_cast<float>(q.uvScale.x), static_cast<float>(q.uvScale.y));
    std::array<float, Programs::kMaxLayers> alphas{};
    bool opaque = false;
    for (size_t i = 0; i < held_.size(); ++i) {
        alphas[i] = static_cast<float>(held_[i].color.alphaMultiplier);
        opaque = opaque || held_[i].opaqueCopy;
        // Texture unit i holds layer i, in the order drawn, matching alphas[i].
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, held_[i].texture);
        glBindSampler(static_cast<GLuint>(i), samplerFor(held_[i]));
    }
    glUniform1fv(p.alphas, static_cast<GLsizei>(held_.size()), alphas.data());
    glActiveTexture(GL_TEXTURE0);
    // A fully opaque layer makes the whole stack opaque.
    applyBlend(BlendMode::Normal, opaque);
    glBindVertexArray(vao_.get());
    ++draws_;
    countShaded(place);
    glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
}

void Painter::drawNow(const QuadDraw& q) {
    MaskMode maskMode = !q.mask ? MaskMode::None : q.mask->target ? MaskMode::Target : MaskMode::Picture;
    // opaqueCopy overrides the blend mode: the quad is written plainly and applyBlend() turns
    // blending off.
    ProgramKey key{colorModeFor(q.color), maskMode, q.opaqueCopy ? OutputMode::Plain : outputFor(q.blend)};
    const Program* program = programs_.get(key);
    if (!program) return;
    const Program& p = *program;
    if (readsDestination(key.output)) {
        // Clipped before rounding so that a huge quad cannot overflow the integers; a quad wholly
        // off the surface ends here, with nothing to copy or draw.
        IntRect area = q.toSurface.mapRect(q.rect).intersect({0, 0, 1 << 20, 1 << 20}).roundOut();
        area = area.intersect({0, 0, surface_.width, surface_.height});
        if (area.empty()) return;
        // Must precede the draw, as the program needs the pixels as they were beneath this quad.
        copyDestination(area);
    }
    glUseProgram(p.id.get());
    Matrix place = q.toSurface * Matrix{q.rect.width, 0, 0, q.rect.height, q.rect.x, q.rect.y};
    std::array<float, 9> m = toNdc(place, surface_, flipsNdc());
    glUniformMatrix3fv(p.toNdc, 1, GL_FALSE, m.data());
    glUniform2f(p.uvScale, static_cast<float>(q.uvScale.x), static_cast<float>(q.uvScale.y));
    const ColorTransform& c = q.color;
    glUniform4f(p.mul, static_cast<float>(c.redMultiplier), static_cast<float>(c.greenMultiplier),
                static_cast<float>(c.blueMultiplier), static_cast<float>(c.alphaMultiplier));
    glUniform4f(p.off, static_cast<float>(c.redOffset / 255), static_cast<float>(c.greenOffset / 255),
                static_cast<float>(c.blueOffset / 255), static_cast<float>(c.alphaOffset / 255));
    if (maskMode == MaskMode::Target) {
        const Target& t = *q.mask->target;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, t.texture.get());
        // Set each time because drawLayers() leaves its own samplers on the units it used. Nearest
        // suits a mask target, which is read texel for pixel.
        glBindSampler(1, nearest_.get());
        glUniform2f(p.maskScale, 1.f / static_cast<float>(t.width), 1.f / static_cast<float>(t.height));
    } else if (maskMode == MaskMode::Picture) {
        const MaskSource& k = *q.mask;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, k.picture);
        glBindSampler(1, k.smooth ? linear_.get() : nearest_.get());
        // The program places the mask by the framebuffer's rows.
        const Matrix fromRows = surface_.flipY ? Matrix{1, 0, 0, -1, 0, static_cast<double>(surface_.height)} : Matrix{};
        std::array<float, 9> fromSurface = columns(k.surfaceToPicture * fromRows);
        glUniformMatrix3fv(p.maskFromSurface, 1, GL_FALSE, fromSurface.data());
        glUniform2f(p.maskAlpha, static_cast<float>(k.alphaMultiplier), static_cast<float>(k.alphaOffset / 255));
    }
    if (readsDestination(key.output)) {
        glBindSampler(2, nearest_.get());
        // Scaled by the texture's allocated size, which can exceed the surface's.
        glUniform2f(p.dstScale, 1.f / static_cast<float>(destinationSize_.x),
                    1.f / static_cast<float>(destinationSize_.y));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, q.texture);
    glBindSampler(0, samplerFor(q));
    applyBlend(q.blend, q.opaqueCopy);
    glBindVertexArray(vao_.get());
    ++draws_;
    countShaded(place);
    glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
}

}  // namespace stage
