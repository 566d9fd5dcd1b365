/*
 * Hands out offscreen targets, reusing released ones before making new ones. acquire() takes a
 * target out of the free list, and release() puts it back and evicts the oldest entries until the
 * byte budget holds. keptBytes_ counts only the targets in that list, so both methods must adjust
 * it with every change to the list.
 */
#include "stage/render/Target.h"

#include <algorithm>

namespace stage {

namespace {

constexpr int kGranule = 64;

// 65 becomes 128 and 64 stays 64; the max() turns 0 into 64, so no side is ever zero.
int roundUp(int side) { return std::max(kGranule, (side + kGranule - 1) / kGranule * kGranule); }

}  // namespace

void allocateTexture(const GlTexture& texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter needs mipmaps, and with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

std::unique_ptr<Target> makeTarget(int width, int height) {
    auto target = std::make_unique<Target>();
    target->texture = makeTexture();
    target->framebuffer = makeFramebuffer();
    target->width = width;
    target->height = height;
    allocateTexture(target->texture, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture.get(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return nullptr;
    return target;
}

std::unique_ptr<Target> TargetPool::acquire(int width, int height) {
    auto fits = [&](const std::unique_ptr<Target>& t) { return t->width >= width && t->height >= height; };
    // The smallest that fits, so a small group does not take the stage-sized one.
    auto best = free_.end();
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (!fits(*it)) continue;
        if (best == free_.end() || (*it)->width * (*it)->height < (*best)->width * (*best)->height) best = it;
    }
    if (best != free_.end()) {
        std::unique_ptr<Target> t = std::move(*best);
        free_.erase(best);
        keptBytes_ -= t->bytes();
        return t;
    }
    return makeTarget(roundUp(width), roundUp(height));
}

void TargetPool::release(std::unique_ptr<Target> target) {
    // A target over the whole budget is destroyed here; kept, it would push out every other one.
    if (!target || target->bytes() > kKeptBytes) return;
    keptBytes_ += target->bytes();
    free_.push_back(std::move(target));
    while (keptBytes_ > kKeptBytes) {
        keptBytes_ -= free_.front()->bytes();
        free_.erase(free_.begin());
    }
}

}  // namespace stage
