#pragma once
// A pixel store that keeps a picture as its PNG or JPEG file and decodes it on every read: for
// pictures read seldom, whose file is a small share of their pixels (the transition masks).

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "stage/picture/Picture.h"

namespace stage {

class EncodedPixels final : public PixelStore {
public:
    // The decoded picture parked in a store of its file; nullopt where the file does not decode.
    [[nodiscard]] static std::optional<Picture> decodeParked(std::vector<uint8_t> file);

    // The file of the pictures parked here.
    explicit EncodedPixels(std::vector<uint8_t> file) : file_(std::move(file)) {}
    std::vector<uint32_t> read() const override;

private:
    std::vector<uint8_t> file_;
};

}  // namespace stage
