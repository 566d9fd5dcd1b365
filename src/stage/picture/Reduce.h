#pragma once
// Shrinking a picture by averaging every source pixel into the one it falls on. Bilinear sampling
// without mipmaps skips source pixels once a picture is drawn at less than half its size, which shows
// as moiré; a picture reduced once to the size it is drawn at looks right and takes less memory.

#include <optional>

#include "stage/picture/Picture.h"

namespace stage {

// nullopt when a side is not positive or larger than the source's.
[[nodiscard]] std::optional<Picture> reduced(const Picture& source, int width, int height);

}  // namespace stage
