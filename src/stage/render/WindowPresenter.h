#pragma once
// Puts a window's back buffer on screen, whole or in part, by the best means the current context
// offers, chosen once: GLX's copy of a sub-rectangle (the back buffer stays as it was), EGL's swap
// with damage or partial update (the back buffer comes back aged), else SDL's full swap.

#include <cstdint>

#include "stage/picture/Geometry.h"
#include "stage/render/DamageRegion.h"
#include "stage/render/PresentHistory.h"

struct SDL_Window;

namespace stage {

enum class PresentMethod : uint8_t { FullSwap, CopySubBuffer, SwapWithDamage, PartialUpdate };

const char* describe(PresentMethod method);

class WindowPresenter {
public:
    // Looks at the context current on the window.
    [[nodiscard]] static WindowPresenter detect(SDL_Window* window);

    PresentMethod method() const { return method_; }
    BackBuffer backBuffer() const;
    // Whether only the region given to present() reaches the screen.
    bool presentsPart() const {
        return method_ == PresentMethod::CopySubBuffer || method_ == PresentMethod::SwapWithDamage;
    }
    // The back buffer's age as the platform reports it (0: unknown).
    int bufferAge() const;
    // Declares the part of the back buffer the frame redraws; call before drawing into it.
    void beginFrame(const DamageRegion& copy, int drawableHeight) const;
    // The drawable changed size: has the platform take up the new size, which a copy of a
    // sub-rectangle alone never does (its back buffer would keep the old size). What the back
    // buffer holds afterwards is not known.
    void resized() const;
    // Presents the region (rows from the top) of a drawable this tall.
    void present(const DamageRegion& shown, int drawableHeight) const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    using SwapWithDamage = unsigned (*)(void* display, void* surface, const int32_t* rects, int32_t count);
    using SetDamageRegion = unsigned (*)(void* display, void* surface, int32_t* rects, int32_t count);

    bool detectGlx(void* gl, void* current);

    SDL_Window* window_ = nullptr;
    PresentMethod method_ = PresentMethod::FullSwap;
    bool knowsAge_ = false;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;  // GLX
    void* surface_ = nullptr;     // EGL
    CopySubBuffer copySubBuffer_ = nullptr;
    SwapWithDamage swapWithDamage_ = nullptr;
    SetDamageRegion setDamageRegion_ = nullptr;
};

}  // namespace stage
