/*
 * A lookup locks a weak reference under a picture's identity and revision, so it yields a texture
 * only while something else still owns one.
 */
#include "stage/render/SharedUploads.h"

#include <algorithm>
#include <functional>

namespace stage {

size_t SharedUploads::Hash::operator()(const PictureKey& key) const {
    return std::hash<const void*>{}(key.picture) ^ (std::hash<uint64_t>{}(key.revision) << 1);
}

std::shared_ptr<PictureTexture> SharedUploads::find(const PictureKey& key) const {
    auto it = uploads_.find(key);
    return it == uploads_.end() ? nullptr : it->second.lock();
}

void SharedUploads::keep(const PictureKey& key, const std::shared_ptr<PictureTexture>& upload) {
    // If 40 of 64 entries are alive after the sweep, the next one waits for 80.
    if (uploads_.size() >= pruneAt_) {
        std::erase_if(uploads_, [](const auto& entry) { return entry.second.expired(); });
        pruneAt_ = std::max(pruneAt_, 2 * uploads_.size());
    }
    uploads_[key] = upload;
}

}  // namespace stage
