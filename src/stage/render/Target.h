#pragma once
// Offscreen render targets: an RGBA8 texture with its framebuffer. Row 0 of every target is the top
// row of what it shows, so reading back needs no flip and scissor rectangles use stage rows.
// The pool hands out targets with sides rounded up, so animated groups reuse them.

#include <memory>
#include <vector>

#include "stage/render/GlObjects.h"

namespace stage {

struct Target {
    GlTexture texture;
    GlFramebuffer framebuffer;
    int width = 0;   // the texture's size
    int height = 0;
};

// Null when the framebuffer is incomplete.
std::unique_ptr<Target> makeTarget(int width, int height);

class TargetPool {
public:
    // A target at least this large; its content is undefined.
    std::unique_ptr<Target> acquire(int width, int height);
    void release(std::unique_ptr<Target> target);

private:
    static constexpr size_t kKept = 8;
    std::vector<std::unique_ptr<Target>> free_;
};

// Allocates (or reallocates) an RGBA8 texture of this size with undefined content.
void allocateTexture(const GlTexture& texture, int width, int height);

}  // namespace stage
