/*
 * Serves pictures by class name from an archive held in memory. newPicture() copies from the cache
 * if it can; otherwise it decodes the member, makes room, keeps the result and returns a copy.
 * recent_ holds the kept pictures in order of use, cache_ maps names to its nodes, and
 * cachedBytes_ is their total size; the three must change together.
 */
#include "stage/media/ImageLibrary.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <span>

#include "stage/picture/Codec.h"

namespace stage {

namespace {

constexpr size_t kSuffixLength = 4;

bool isPictureMember(const std::string& name) {
    // The strict comparison rejects a bare ".jpg", which would give an empty class name.
    return name.size() > kSuffixLength &&
           (name.ends_with(".jpg") || name.ends_with(".png"));
}

// A kept picture's pixels, until a renderer holds them.
class KeptPixels final : public PixelStore {
public:
    explicit KeptPixels(std::span<const uint32_t> pixels) : pixels_(pixels.begin(), pixels.end()) {}
    std::vector<uint32_t> read() const override { return to_ ? to_->read() : pixels_; }
    void forwardTo(const std::shared_ptr<PixelStore>& other) override {
        to_ = other;
        // Swapping with an empty vector gives the memory back, which clear() would not have to do.
        // From here on read() goes to the other store.
        std::vector<uint32_t>().swap(pixels_);
    }
    std::shared_ptr<PixelStore> forwarded() const override { return to_; }

private:
    std::vector<uint32_t> pixels_;
    std::shared_ptr<PixelStore> to_;
};

// Widens before multiplying, so large sides cannot overflow int. A 1024 by 1024 picture counts as
// 4194304 bytes, whether or not its pixels have been forwarded.
size_t bytesOf(const Picture& p) {
    return static_cast<size_t>(p.width()) * static_cast<size_t>(p.height()) * sizeof(uint32_t);
}

}  // namespace

std::optional<ImageLibrary> ImageLibrary::openFile(const std::filesystem::path& path, size_t cacheBudget) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return openBytes(std::move(bytes), cacheBudget);
}

std::optional<ImageLibrary> ImageLibrary::openBytes(std::vector<uint8_t> bytes, size_t cacheBudget) {
    // Members are pictures, never more than the largest one allowed.
    constexpr size_t kMemberCap = size_t{kMaxSide} * kMaxSide * sizeof(uint32_t);
    std::optional<ZipArchive> archive =
        ZipArchive::open(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), kMemberCap);
    if (!archive) return std::nullopt;
    return ImageLibrary(std::move(*archive), cacheBudget);
}

ImageLibrary::ImageLibrary(ZipArchive archive, size_t cacheBudget)
    : archive_(std::move(archive)), cacheBudget_(cacheBudget) {
    for (const std::string& member : archive_.names()) {
        // emplace keeps the first entry, so if "a.jpg" and "a.png" both exist, class "a" is
        // whichever names() lists first.
        if (isPictureMember(member)) members_.emplace(member.substr(0, member.size() - kSuffixLength), member);
    }
}

std::shared_ptr<Picture> ImageLibrary::newPicture(const std::string& name) {
    if (!hasClass(name)) return nullptr;
    if (const Picture* picture = cached(name)) return std::make_shared<Picture>(*picture);
    std::optional<Picture> picture = decode(name);
    if (!picture) return nullptr;
    size_t size = bytesOf(*picture);
    // A picture larger than the whole budget is handed out without being kept. This also stops the
    // subtraction below from wrapping around.
    if (size > cacheBudget_) return std::make_shared<Picture>(std::move(*picture));
    // Room is made before inserting: with a budget of 16777216 bytes and a picture of 4194304,
    // older ones are dropped until at most 12582912 remain.
    evictDownTo(cacheBudget_ - size);
    picture->park(std::make_shared<KeptPixels>(picture->pixels()));
    recent_.push_front({name, std::move(*picture)});
    cache_[name] = recent_.begin();
    cachedBytes_ += size;
    return std::make_shared<Picture>(recent_.front().picture);
}

const Picture* ImageLibrary::cached(const std::string& name) {
    auto found = cache_.find(name);
    if (found == cache_.end()) return nullptr;
    // Splicing moves the node to the front without invalidating the iterators stored in cache_.
    recent_.splice(recent_.begin(), recent_, found->second);
    return &found->second->picture;
}

// A failure is logged but not remembered, so asking for the same class again tries and logs again.
// The preset message stands when no bytes could be read.
std::optional<Picture> ImageLibrary::decode(const std::string& name) const {
    auto member = members_.find(name);
    std::optional<std::vector<uint8_t>> bytes =
        member != members_.end() ? archive_.member(member->second) : std::nullopt;
    std::string failure = "its member cannot be read from the library";
    std::optional<Picture> picture = bytes ? decodeImage(*bytes, kMaxSide, &failure) : std::nullopt;
    if (!picture) std::cerr << "image library: " << name << " is not shown: " << failure << "\n";
    return picture;
}

void ImageLibrary::evictDownTo(size_t budget) {
    while (cachedBytes_ > budget && !recent_.empty()) {
        cachedBytes_ -= bytesOf(recent_.back().picture);
        // The name lives in the list node, so the map entry must go before the node does.
        cache_.erase(recent_.back().name);
        recent_.pop_back();
    }
}

void ImageLibrary::clearCache() {
    recent_.clear();
    cache_.clear();
    cachedBytes_ = 0;
}

}  // namespace stage
