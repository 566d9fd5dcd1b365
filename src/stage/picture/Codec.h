#pragma once
// PNG and JPEG in memory. Decoders refuse damaged data and pictures with a side over `maxSide`
// (never above Picture::kMaxSide) by answering nullopt, and say why in `failure` when it is given;
// encoders answer empty bytes on failure. CMYK and YCCK JPEGs decode to RGB.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stage/picture/Picture.h"

namespace stage {

[[nodiscard]] std::optional<Picture> decodePng(std::span<const uint8_t> bytes, int maxSide = Picture::kMaxSide,
                                               std::string* failure = nullptr);
[[nodiscard]] std::optional<Picture> decodeJpeg(std::span<const uint8_t> bytes, int maxSide = Picture::kMaxSide,
                                                std::string* failure = nullptr);
// Chooses the decoder by the data's signature.
[[nodiscard]] std::optional<Picture> decodeImage(std::span<const uint8_t> bytes, int maxSide = Picture::kMaxSide,
                                                 std::string* failure = nullptr);

// Baseline JPEG, 4:2:0; the picture is flattened onto opaque black since JPEG has no alpha.
std::vector<uint8_t> encodeJpeg(const Picture& picture, int quality);
// Straight-alpha RGBA PNG; the same picture always gives the same bytes.
std::vector<uint8_t> encodePng(const Picture& picture);

}  // namespace stage
