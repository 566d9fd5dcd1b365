#pragma once
// The textures of pictures that several nodes show (shapes of the same art share one raster): the
// first node to show a picture uploads it, the others take the same texture. Held weakly, by the
// render slots that show them.

#include <memory>
#include <unordered_map>

#include "stage/render/NodeSlot.h"
#include "stage/render/PictureTexture.h"

namespace stage {

class SharedUploads {
public:
    // The texture holding this very picture, if a node shows it now.
    std::shared_ptr<PictureTexture> find(const PictureKey& key) const;
    void keep(const PictureKey& key, const std::shared_ptr<PictureTexture>& upload);
    // The texture no longer holds that picture.
    void forget(const PictureKey& key) { uploads_.erase(key); }

private:
    struct Hash {
        size_t operator()(const PictureKey& key) const;
    };
    std::unordered_map<PictureKey, std::weak_ptr<PictureTexture>, Hash> uploads_;
    size_t pruneAt_ = 64;
};

}  // namespace stage
