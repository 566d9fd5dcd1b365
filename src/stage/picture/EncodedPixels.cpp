#include "stage/picture/EncodedPixels.h"

#include <span>
#include <utility>

#include "stage/picture/Codec.h"

namespace stage {

std::optional<Picture> EncodedPixels::decodeParked(std::vector<uint8_t> file) {
    std::optional<Picture> picture = decodeImage(file);
    if (!picture) return std::nullopt;
    picture->park(std::make_shared<EncodedPixels>(std::move(file)));
    return picture;
}

// The file decoded once already, so it decodes again; a picture takes a short answer as zeros.
std::vector<uint32_t> EncodedPixels::read() const {
    std::optional<Picture> picture = decodeImage(file_);
    if (!picture) return {};
    const std::span<const uint32_t> pixels = std::as_const(*picture).pixels();
    return {pixels.begin(), pixels.end()};
}

}  // namespace stage
