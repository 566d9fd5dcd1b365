#pragma once
// The image library: a ZIP archive of pictures, one member per class, named by the class name
// plus ".jpg" or ".png" ("c_back_01_j.jpg" holds class "c_back_01_j"). Pictures are decoded on
// first use and kept in a least-recently-used cache bounded in bytes; every request gets its own
// copy. A kept picture that a renderer holds as a texture is read from there instead of memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/media/ZipArchive.h"
#include "stage/picture/Picture.h"

namespace stage {

class ImageLibrary {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr size_t kDefaultCacheBudget = size_t{16} << 20;

    [[nodiscard]] static std::optional<ImageLibrary> openFile(const std::filesystem::path& path,
                                                              size_t cacheBudget = kDefaultCacheBudget);
    [[nodiscard]] static std::optional<ImageLibrary> openBytes(std::vector<uint8_t> bytes,
                                                               size_t cacheBudget = kDefaultCacheBudget);

    bool hasClass(const std::string& name) const { return members_.contains(name); }
    // A new picture the caller may paint on; null for a missing class or a picture that cannot be
    // decoded or is larger than kMaxSide on a side.
    std::shared_ptr<Picture> newPicture(const std::string& name);

    void clearCache();
    size_t cachedBytes() const { return cachedBytes_; }

private:
    struct Cached {
        std::string name;
        Picture picture;
    };

    ImageLibrary(ZipArchive archive, size_t cacheBudget);
    const Picture* cached(const std::string& name);
    std::optional<Picture> decode(const std::string& name) const;
    void evictDownTo(size_t budget);

    ZipArchive archive_;
    size_t cacheBudget_;
    std::unordered_map<std::string, std::string> members_;  // class name -> member name
    std::list<Cached> recent_;                                // most recently used first
    std::unordered_map<std::string, std::list<Cached>::iterator> cache_;
    size_t cachedBytes_ = 0;
};

}  // namespace stage
