/*
 * Finds out which windowing interface owns the current GL context and picks how finished frames
 * reach the screen. detect() tries GLX first and EGL second; if neither matches, the presenter
 * keeps its defaults and swaps whole buffers. The function pointers, display and surface or
 * drawable it stores are what the later calls use, so they hold for that context and window only.
 * In a frame, beginFrame() comes before drawing and present() after it. Regions arrive with rows
 * counted from the top and are flipped here for GLX and EGL.
 */
#include "stage/render/WindowPresenter.h"

#include <SDL.h>
#include <dlfcn.h>

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace stage {

namespace {

constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN

// Compares whole names between spaces, because a plain substring search would also accept a longer
// name that merely begins with the wanted one. A null list, as a failed query gives, has no
// extensions.
bool hasExtension(const char* list, std::string_view name) {
    if (!list) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// GLX is reached through the GL library SDL loaded; nothing is loaded here when it did not.
struct Glx {
    using GetProcAddress = void* (*)(const unsigned char*);
    using GetCurrentContext = void* (*)();
    using GetCurrentDisplay = void* (*)();
    using GetCurrentDrawable = unsigned long (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using QueryExtensionsString = const char* (*)(void*, int);

    template <class F>
    static F load(void* library, const char* name) {
        return reinterpret_cast<F>(dlsym(library, name));
    }
};

// The bottom edge becomes the origin: with a drawable 600 high, a rectangle at y 100 and 50 high
// starts at 600 - 150 = 450.
std::array<int32_t, 4> glRect(IntRect r, int drawableHeight) {
    return {r.x, drawableHeight - r.bottom(), r.width, r.height};
}

// x, y, width, height of every rectangle in turn, rows from the bottom, as EGL takes a list.
std::vector<int32_t> glRects(const DamageRegion& region, int drawableHeight) {
    std::vector<int32_t> list;
    for (IntRect r : region.rects()) {
        const std::array<int32_t, 4> rect = glRect(r, drawableHeight);
        list.insert(list.end(), rect.begin(), rect.end());
    }
    return list;
}

int32_t rectCount(const DamageRegion& region) { return static_cast<int32_t>(region.rects().size()); }

}  // namespace

const char* describe(PresentMethod method) {
    switch (method) {
        case PresentMethod::CopySubBuffer: return "GLX_MESA_copy_sub_buffer (the changed part)";
        case PresentMethod::SwapWithDamage: return "EGL swap with damage (the changed part)";
        case PresentMethod::PartialUpdate: return "EGL_KHR_partial_update (the changed part redrawn)";
        case PresentMethod::FullSwap: break;
    }
    return "full swap";
}

WindowPresenter WindowPresenter::detect(SDL_Window* window) {
    WindowPresenter p;
    p.window_ = window;
    void* current = SDL_GL_GetCurrentContext();
    if (!current) return p;
    // RTLD_NOLOAD gives a handle only if the library is already in the process. That handle counts
    // as a reference, so dlclose() balances it.
    if (void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        const bool glx = p.detectGlx(gl, current);
        dlclose(gl);
        if (glx) return p;
    }
    if (eglGetCurrentContext() != current) return p;
    EGLDisplay display = eglGetCurrentDisplay();
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    p.display_ = display;
    p.surface_ = eglGetCurrentSurface(EGL_DRAW);
    p.knowsAge_ = hasExtension(extensions, "EGL_EXT_buffer_age") || hasExtension(extensions, "EGL_KHR_partial_update");
    for (const char* name : {"EGL_KHR_swap_buffers_with_damage", "EGL_EXT_swap_buffers_with_damage"}) {
        // The first name that yields a function wins; if the KHR lookup gives null, the EXT one is
        // still tried.
        if (p.swapWithDamage_ || !hasExtension(extensions, name)) continue;
        const bool khr = std::strstr(name, "KHR") != nullptr;
        p.swapWithDamage_ = reinterpret_cast<SwapWithDamage>(
            eglGetProcAddress(khr ? "eglSwapBuffersWithDamageKHR" : "eglSwapBuffersWithDamageEXT"));
    }
    if (hasExtension(extensions, "EGL_KHR_partial_update")) {
        p.setDamageRegion_ = reinterpret_cast<SetDamageRegion>(eglGetProcAddress("eglSetDamageRegionKHR"));
    }
    // Swap with damage is preferred as it limits what is presented; partial update only limits
    // what is redrawn and still ends in a full swap.
    if (p.swapWithDamage_) {
        p.method_ = PresentMethod::SwapWithDamage;
    } else if (p.setDamageRegion_) {
        p.method_ = PresentMethod::PartialUpdate;
    }
    return p;
}

// True when the context is GLX's; then the sub-rectangle copy is taken where offered.
bool WindowPresenter::detectGlx(void* gl, void* current) {
    auto getContext = Glx::load<Glx::GetCurrentContext>(gl, "glXGetCurrentContext");
    if (!getContext || getContext() != current) return false;
    auto getDisplay = Glx::load<Glx::GetCurrentDisplay>(gl, "glXGetCurrentDisplay");
    auto getDrawable = Glx::load<Glx::GetCurrentDrawable>(gl, "glXGetCurrentDrawable");
    auto queryContext = Glx::load<Glx::QueryContext>(gl, "glXQueryContext");
    auto extensions = Glx::load<Glx::QueryExtensionsString>(gl, "glXQueryExtensionsString");
    auto getProc = Glx::load<Glx::GetProcAddress>(gl, "glXGetProcAddressARB");
    // From here on the answer is true even when something is missing: the context is GLX's, so
    // detect() must not go on to EGL, and method_ stays FullSwap.
    if (!getDisplay || !getDrawable || !queryContext || !extensions || !getProc) return true;
    int screen = 0;
    void* display = getDisplay();
    if (queryContext(display, current, kGlxScreen, &screen) != 0) return true;
    if (!hasExtension(extensions(display, screen), "GLX_MESA_copy_sub_buffer")) return true;
    copySubBuffer_ =
        reinterpret_cast<CopySubBuffer>(getProc(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    if (!copySubBuffer_) return true;
    // Set only once the function is known to exist, since present() calls it unchecked.
    method_ = PresentMethod::CopySubBuffer;
    display_ = display;
    drawable_ = getDrawable();
    return true;
}

BackBuffer WindowPresenter::backBuffer() const {
    if (method_ == PresentMethod::CopySubBuffer) return BackBuffer::Kept;
    // Lost also covers GLX without the copy, where knowsAge_ was never set.
    return knowsAge_ ? BackBuffer::Aged : BackBuffer::Lost;
}

int WindowPresenter::bufferAge() const {
    if (!knowsAge_) return 0;
    EGLint age = 0;
    if (!eglQuerySurface(display_, surface_, EGL_BUFFER_AGE_EXT, &age)) return 0;
    return age;
}

void WindowPresenter::beginFrame(const DamageRegion& copy, int drawableHeight) const {
    // Depends on the function, not on method_: with swap with damage chosen, the region is still
    // declared when partial update is offered.
    if (!setDamageRegion_ || copy.empty()) return;
    std::vector<int32_t> rects = glRects(copy, drawableHeight);
    setDamageRegion_(display_, surface_, rects.data(), rectCount(copy));
}

void WindowPresenter::resized() const {
    // The other methods swap on each non-empty present() anyway.
    if (method_ == PresentMethod::CopySubBuffer) SDL_GL_SwapWindow(window_);
}

void WindowPresenter::present(const DamageRegion& shown, int drawableHeight) const {
    if (shown.empty()) return;
    switch (method_) {
        case PresentMethod::CopySubBuffer:
            // One rectangle a call; the back buffer stays as it was between them.
            for (IntRect r : shown.rects()) {
                const std::array<int32_t, 4> rect = glRect(r, drawableHeight);
                copySubBuffer_(display_, drawable_, rect[0], rect[1], rect[2], rect[3]);
            }
            return;
        case PresentMethod::SwapWithDamage:
            // The temporary list lives until the end of this statement, so its pointer is valid
            // for the whole call.
            swapWithDamage_(display_, surface_, glRects(shown, drawableHeight).data(), rectCount(shown));
            return;
        case PresentMethod::PartialUpdate:
        case PresentMethod::FullSwap:
            SDL_GL_SwapWindow(window_);
            return;
    }
}

}  // namespace stage
