/*
 * Brings up SDL video, a window and an OpenGL ES 3.0 context in that order, and takes them down in
 * reverse. Creation works on a partly filled object that records each step as it succeeds, so the
 * destructor can clean up after a failure at any step.
 */
#include "stage/render/GlContext.h"

#include <SDL.h>

namespace stage {

namespace {

void requestEs30() {
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

GlContext::Result GlContext::create(const std::string& title, int width, int height, bool visible,
                                    bool resizable) {
    // Owned from the start, so an early return destroys it; the error text is built before that
    // cleanup runs.
    std::unique_ptr<GlContext> gl(new GlContext());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {nullptr, sdlError("video start failed")};
    gl->videoStarted_ = true;
    requestEs30();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    gl->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
    if (!gl->window_) return {nullptr, sdlError("window creation failed")};
    gl->context_ = SDL_GL_CreateContext(gl->window_);
    if (!gl->context_) return {nullptr, sdlError("OpenGL ES 3.0 context creation failed")};
    if (SDL_GL_MakeCurrent(gl->window_, gl->context_) != 0) return {nullptr, sdlError("context not current")};
    if (visible) gl->presenter_ = WindowPresenter::detect(gl->window_);
    return {std::move(gl), {}};
}

GlContext::~GlContext() {
    // The context goes before its window, and the video subsystem last; steps never reached left
    // null or false and are skipped.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

IntPoint GlContext::drawableSize() const {
    IntPoint size;
    // With high DPI allowed, an 800 by 600 window at scale 2 reports 1600 by 1200 here.
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

}  // namespace stage
