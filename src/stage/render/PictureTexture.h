#pragma once
// A picture's texture, which also keeps the pixels of the pictures parked in it: a picture that
// only the renderer reads is not held on both sides, and reads its pixels back when someone asks.
// Shared by the render slots that show the picture and by the pictures parked in it.

#include <memory>
#include <vector>

#include "stage/picture/Picture.h"
#include "stage/render/GlObjects.h"

namespace stage {

class PictureTexture final : public PixelStore {
public:
    explicit PictureTexture(std::weak_ptr<const void> owner) : owner_(std::move(owner)) {}

    // Replaces the content with the picture (reallocating when the size differs).
    void upload(const Picture& p);
    // Hands the texture the pixels of the picture it holds.
    static void park(const std::shared_ptr<PictureTexture>& texture, const Picture& p);
    std::vector<uint32_t> read() const override;
    // While the renderer's context is current, before it goes: parked pixels move into memory and
    // the texture is deleted.
    void evacuate();

    GLuint texture() const { return texture_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool parked() const { return parked_; }
    // Made by this renderer and still on the GPU.
    bool liveFor(const std::shared_ptr<const void>& owner) const { return texture_ && owner_.lock() == owner; }

private:
    std::weak_ptr<const void> owner_;
    GlTexture texture_;
    int width_ = 0;
    int height_ = 0;
    bool parked_ = false;
    std::vector<uint32_t> evacuated_;
};

// Every picture texture a renderer made, evacuated when the renderer goes.
class PictureTextures {
public:
    PictureTextures() = default;
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    std::shared_ptr<PictureTexture> make(std::weak_ptr<const void> owner);

private:
    std::vector<std::weak_ptr<PictureTexture>> made_;
    size_t pruneAt_ = 64;
};

}  // namespace stage
