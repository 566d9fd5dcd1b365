#pragma once
// An SDL window with an OpenGL ES 3.0 context current on it. Headless use takes a hidden window
// (SDL's offscreen driver gives EGL on Mesa); the application takes a visible, resizable one.

#include <memory>
#include <string>

#include "stage/picture/Geometry.h"
#include "stage/render/WindowPresenter.h"

struct SDL_Window;

namespace stage {

class GlContext {
public:
    struct Result {
        std::unique_ptr<GlContext> context;  // null on failure
        std::string error;                   // why it failed
    };

    [[nodiscard]] static Result create(const std::string& title, int width, int height, bool visible,
                                       bool resizable);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    // How a visible window's frames reach the screen, chosen when it was made; a hidden one's are
    // never presented.
    const WindowPresenter& presenter() const { return presenter_; }
    // The window's size in pixels (may differ from its size in screen units).
    IntPoint drawableSize() const;

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    WindowPresenter presenter_;
    bool videoStarted_ = false;
};

}  // namespace stage
