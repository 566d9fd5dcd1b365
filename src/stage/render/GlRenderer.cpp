/*
 * Draws a node tree into a stage-sized target, or straight into the window's back buffer, and
 * copies the target into the window. renderFrame() gathers the damaged rectangles and has
 * drawStage() redraw each through the compositor; present() then fits the result into the drawable
 * and clears the bars around it. intoWindow_ picks the path: while it is set there is no stage
 * target to copy, and present() returns at once. redrawAll_ widens the next frame's damage to the
 * whole stage. Calls that draw or read back need the GL context current.
 */
#include "stage/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stage/picture/Letterbox.h"
#include "stage/render/PixelTransfer.h"

namespace stage {

namespace {

constexpr uint32_t kStageBackground = 0xFF000000;

// Takes 0xAARRGGBB: 0xFF000000 gives red, green and blue 0 and alpha 1. glClear acts on the bound
// framebuffer within the current scissor, so both must be set first.
void clearTo(uint32_t argb) {
    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.f; };
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(int stageWidth, int stageHeight) {
    std::string error;
    std::unique_ptr<GlRenderer> r = GlRenderer::create(stageWidth, stageHeight, error);
    if (!r) std::fprintf(stderr, "renderer: %s\n", error.c_str());
    return r;
}

std::unique_ptr<GlRenderer> GlRenderer::create(int stageWidth, int stageHeight, std::string& error) {
    if (stageWidth <= 0 || stageHeight <= 0 || stageWidth > Picture::kMaxSide || stageHeight > Picture::kMaxSide) {
        error = "bad stage size";
        return nullptr;
    }
    // glGetString returns null without a current context, so this check has to come before the
    // Painter, whose constructor already makes GL objects.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no current GL context";
        return nullptr;
    }
    auto painter = std::make_unique<Painter>();
    std::unique_ptr<Target> stage = makeTarget(stageWidth, stageHeight);
    if (!stage) {
        error = "stage framebuffer incomplete";
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(stageWidth, stageHeight, std::move(painter), std::move(stage)));
}

// compositor_ is built from painter_, pool_ and owner_, so the header must keep declaring it after
// them: members are initialised in declaration order. The number owner_ points at means nothing;
// slots compare the pointer's identity and watch for its expiry.
GlRenderer::GlRenderer(int width, int height, std::unique_ptr<Painter> painter, std::unique_ptr<Target> stage)
    : width_(width),
      height_(height),
      owner_(std::make_shared<const int>(0)),
      painter_(std::move(painter)),
      stage_(std::move(stage)),
      compositor_(*painter_, pool_, owner_) {
    window_.width = width;
    window_.height = height;
}

void GlRenderer::setQuality(RenderQuality q) {
    if (q == quality_) return;
    quality_ = q;
    compositor_.setSmooth(q == RenderQuality::Best);
    redrawAll_ = true;
}

void GlRenderer::drawIntoWindow(bool on) {
    // Only where the window rasterises as the stage target does.
    on = on && painter_->turnsByClipOrigin();
    if (on == intoWindow_) return;
    if (on) {
        stage_.reset();  // a target is resident from the start: the driver clears it when made
    } else {
        stage_ = makeTarget(width_, height_);
        if (!stage_) {
            std::fprintf(stderr, "renderer: no stage target for the window; the stage is drawn unscaled\n");
            // intoWindow_ is still true here, so drawing, present() and readStage() keep to the
            // window and do not touch the null stage_.
            return;
        }
    }
    intoWindow_ = on;
    // Neither the stage target nor the back buffer has been kept up meanwhile.
    redrawAll_ = true;
}

DrawSurface GlRenderer::stageSurface(IntRect scissor) const {
    if (intoWindow_) return {&window_, width_, height_, Matrix{}, scissor, true, true};
    return {stage_.get(), width_, height_, Matrix{}, scissor, true};
}

bool GlRenderer::renderFrame(Node& root) {
    // Leaving here keeps lastDamage_, lastDraws_ and lastShaded_ as the previous frame set them.
    if (!redrawAll_ && !root.changed() && !root.subtreeChanged()) return false;
    IntRect whole{0, 0, width_, height_};
    DamageRegion damage = collectDamage(root, whole, owner_);
    if (redrawAll_) damage = whole;
    noteChanges(root, owner_, true);
    redrawAll_ = false;
    lastDamage_ = damage;
    if (damage.empty()) return false;
    const int64_t before = painter_->draws();
    const int64_t shadedBefore = painter_->shadedPixels();
    for (IntRect rect : damage.rects()) drawStage(root, rect);
    lastDraws_ = painter_->draws() - before;
    lastShaded_ = painter_->shadedPixels() - shadedBefore;
    return true;
}

void GlRenderer::drawStage(Node& root, IntRect scissor) {
    DrawSurface surface = stageSurface(scissor);
    // With a cover the clear below is skipped, as opaque content will overwrite the whole scissor;
    // without one, old pixels would show through wherever the tree draws nothing.
    const Node* cover = compositor_.opaqueCover(root, Matrix{}, surface);
    compositor_.bind(surface);
    if (!cover) clearTo(kStageBackground);
    compositor_.draw(root, Matrix{}, surface, cover);
}

void GlRenderer::present(int drawableWidth, int drawableHeight, const DamageRegion& area) {
    if (intoWindow_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Outside the area the window keeps what it shows; both the blit and the quad obey the scissor.
    glEnable(GL_SCISSOR_TEST);
    const IntRect box = Letterbox::fit(drawableWidth, drawableHeight, width_, height_).viewport;
    for (IntRect rect : area.rects()) {
        rect = rect.intersect({0, 0, drawableWidth, drawableHeight});
        if (rect.empty()) continue;
        glViewport(0, 0, drawableWidth, drawableHeight);
        // The rectangle counts rows from the top, GL from the bottom: in a drawable 800 high, y 10
        // and height 20 give a scissor starting at 770.
        glScissor(rect.x, drawableHeight - rect.bottom(), rect.width, rect.height);
        // Bars exist only where the box is smaller than the drawable; otherwise the copy covers
        // every pixel and a clear would be wasted.
        if (box.width != drawableWidth || box.height != drawableHeight) clearTo(0xFF000000);
        if (!box.empty()) copyStage(box, drawableHeight);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::copyStage(IntRect box, int drawableHeight) {
    // Unscaled, a blit (turned upright: the stage target's first row is the stage's top) costs less
    // than drawing a quad once the driver has built it; building it takes longer than the quad, whose
    // program the stage's own draws have built, so the first present draws the quad.
    if (blitReady_ && box.width == width_ && box.height == height_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stage_->framebuffer.get());
        // The destination's top edge is given first, which turns the picture over: with a drawable
        // 800 high and a box at y 100, 600 high, stage row 0 lands at GL row 700 and the last at
        // 100.
        glBlitFramebuffer(0, 0, width_, height_, box.x, drawableHeight - box.y, box.right(),
                          drawableHeight - box.bottom(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return;
    }
    glViewport(box.x, drawableHeight - box.bottom(), box.width, box.height);
    // The quad is placed in stage units and the viewport above scales it to the box, so no matrix
    // is needed.
    painter_->setSurface({width_, height_, true});
    QuadDraw q;
    q.texture = stage_->texture.get();
    q.rect = {0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    q.smooth = box.width != width_ || box.height != height_;
    q.opaqueCopy = true;
    painter_->draw(q);
    // The painter holds plain quads back; unflushed, this one would be drawn later under another
    // viewport or framebuffer.
    painter_->flush();
}

void GlRenderer::readyBlit(int drawableWidth, int drawableHeight) {
    if (blitReady_) return;
    // Set before present(), so that copyStage() already takes the blit path when the sizes match.
    blitReady_ = true;
    present(drawableWidth, drawableHeight, IntRect{0, 0, drawableWidth, drawableHeight});
}

void GlRenderer::waitUntilDrawn() { glFinish(); }

Picture GlRenderer::readStage() {
    if (intoWindow_) return readWindow(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, stage_->framebuffer.get());
    return readFramebuffer({0, 0, width_, height_});
}

Picture GlRenderer::renderToPicture(Node& node, const Matrix& matrix, int width, int height, uint32_t clearArgb) {
    width = std::clamp(width, 1, Picture::kMaxSide);
    height = std::clamp(height, 1, Picture::kMaxSide);
    std::unique_ptr<Target> target = pool_.acquire(width, height);
    if (!target) return *Picture::create(width, height, clearArgb);
    noteChanges(node, owner_, false);
    Matrix fromStage = matrix;
    // `matrix` places the parent's space on the surface, so going from the stage means first
    // undoing the parent's own stage matrix.
    if (node.parent()) fromStage = matrix * node.parent()->matrixTo(nullptr).inverted();
    DrawSurface surface{target.get(), width, height, fromStage, {0, 0, width, height}, false};
    compositor_.bind(surface);
    clearTo(clearArgb);
    compositor_.draw(node, matrix, surface);
    // Read before the release, after which the pool may hand the target to another user.
    Picture picture = readFramebuffer({0, 0, width, height});
    pool_.release(std::move(target));
    return picture;
}

}  // namespace stage
