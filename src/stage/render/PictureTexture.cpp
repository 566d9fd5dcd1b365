/*
 * Keeps a picture's pixels in a GL texture that can become their holder. Uploading fills the
 * texture, parking marks it as holding the pixels, and reading fetches them from GL or, once the
 * texture is gone, from memory. The registry holds weak references, so its destructor evacuates
 * only textures still in use elsewhere, and the context must still be current then.
 */
#include "stage/render/PictureTexture.h"

#include <algorithm>

#include "stage/render/PixelTransfer.h"

namespace stage {

void PictureTexture::upload(const Picture& p) {
    if (!texture_) texture_ = makeTexture();
    uploadPicture(texture_, p, p.width() == width_ && p.height() == height_);
    width_ = p.width();
    height_ = p.height();
    parked_ = false;
}

void PictureTexture::park(const std::shared_ptr<PictureTexture>& texture, const Picture& p) {
    texture->parked_ = true;
    p.park(texture);
}

std::vector<uint32_t> PictureTexture::read() const {
    if (!texture_) return evacuated_;
    return readTexture(texture_, width_, height_);
}

void PictureTexture::evacuate() {
    // On a second call the texture is already gone, so the pixels saved by the first are kept.
    if (parked_ && texture_) evacuated_ = readTexture(texture_, width_, height_);
    texture_ = GlTexture();
}

PictureTextures::~PictureTextures() {
    for (const std::weak_ptr<PictureTexture>& t : made_) {
        if (std::shared_ptr<PictureTexture> live = t.lock()) live->evacuate();
    }
}

std::shared_ptr<PictureTexture> PictureTextures::make(std::weak_ptr<const void> owner) {
    if (made_.size() >= pruneAt_) {
        std::erase_if(made_, [](const std::weak_ptr<PictureTexture>& t) { return t.expired(); });
        // With 40 live entries left of 64 the next sweep waits for 80, so sweeps stay rare as the
        // list grows.
        pruneAt_ = std::max(pruneAt_, 2 * made_.size());
    }
    auto made = std::make_shared<PictureTexture>(std::move(owner));
    made_.push_back(made);
    return made;
}

}  // namespace stage
