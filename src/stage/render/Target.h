#pragma once
// Offscreen render targets: an RGBA8 texture with its framebuffer. Row 0 of every target is the top
// row of what it shows, so reading back needs no flip and scissor rectangles use stage rows.
// The pool hands out targets with sides rounded up, so animated groups reuse them, and keeps the
// most recently released within a byte budget.

#include <memory>
#include <vector>

#include "stage/render/GlObjects.h"

namespace stage {

struct Target {
    GlTexture texture;
    GlFramebuffer framebuffer;
    int width = 0;   // the texture's size
    int height = 0;
    size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
};

// Null when the framebuffer is incomplete.
std::unique_ptr<Target> makeTarget(int width, int height);

class TargetPool {
public:
    // A target at least this large; its content is undefined.
    std::unique_ptr<Target> acquire(int width, int height);
    void release(std::unique_ptr<Target> target);

    size_t keptBytes() const { return keptBytes_; }

    static constexpr size_t kKeptBytes = size_t{16} << 20;

private:
    std::vector<std::unique_ptr<Target>> free_;  // least recently released first
    size_t keptBytes_ = 0;
};

// Allocates (or reallocates) an RGBA8 texture of this size with undefined content.
void allocateTexture(const GlTexture& texture, int width, int height);

}  // namespace stage
