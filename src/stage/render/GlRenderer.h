#pragma once
// The OpenGL ES 3.0 renderer: a persistent stage target redrawn where damaged, presented
// letterboxed into the default framebuffer; or, for a window that keeps its back buffer and shows
// the stage unscaled, that back buffer redrawn where damaged.

#include <memory>

#include "stage/render/Compositor.h"
#include "stage/render/Renderer.h"

namespace stage {

class GlRenderer final : public Renderer {
public:
    [[nodiscard]] static std::unique_ptr<GlRenderer> create(int stageWidth, int stageHeight, std::string& error);

    void setQuality(RenderQuality q) override;
    RenderQuality quality() const override { return quality_; }
    void invalidateAll() override { redrawAll_ = true; }
    void drawIntoWindow(bool on) override;
    bool drawsIntoWindow() const override { return intoWindow_; }
    bool renderFrame(Node& root) override;
    void present(int drawableWidth, int drawableHeight, const DamageRegion& area) override;
    void readyBlit(int drawableWidth, int drawableHeight) override;
    void waitUntilDrawn() override;
    void prepare(Node& node) override { compositor_.prepare(node); }
    Picture readStage() override;
    Picture renderToPicture(Node& node, const Matrix& matrix, int width, int height, uint32_t clearArgb) override;
    const DamageRegion& lastDamage() const override { return lastDamage_; }
    int64_t lastDraws() const override { return lastDraws_; }
    int64_t lastShaded() const override { return lastShaded_; }
    int programsCompiled() const override { return painter_->programsCompiled(); }

private:
    GlRenderer(int width, int height, std::unique_ptr<Painter> painter, std::unique_ptr<Target> stage);
    DrawSurface stageSurface(IntRect scissor) const;
    void drawStage(Node& root, IntRect scissor);
    void copyStage(IntRect box, int drawableHeight);

    int width_;
    int height_;
    std::shared_ptr<const int> owner_;  // the render slots this renderer made point at it
    std::unique_ptr<Painter> painter_;
    TargetPool pool_;
    std::unique_ptr<Target> stage_;  // none while drawn into the window
    Target window_;  // the default framebuffer
    Compositor compositor_;
    RenderQuality quality_ = RenderQuality::Low;
    bool redrawAll_ = true;
    bool intoWindow_ = false;
    bool blitReady_ = false;
    DamageRegion lastDamage_;
    int64_t lastDraws_ = 0;
    int64_t lastShaded_ = 0;
};

}  // namespace stage
