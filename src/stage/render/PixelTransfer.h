#pragma once
// Moving pixels between pictures and GL: uploads keep the picture's byte order (B, G, R, A on
// little-endian machines) and let the texture swizzle put red and blue back in place.

#include <vector>

#include "stage/picture/Picture.h"
#include "stage/render/GlObjects.h"

namespace stage {

// Replaces the texture's content with the picture (reallocating when the size differs).
void uploadPicture(const GlTexture& texture, const Picture& picture, bool sameSize);
// The texture's bytes exactly as uploadPicture put them there (any framebuffer binding is kept).
std::vector<uint32_t> readTexture(const GlTexture& texture, int width, int height);
// Reads a rectangle of the bound framebuffer (rows from the top of the target) into a picture.
Picture readFramebuffer(IntRect rect);
// Reads the bottom-left area of this size of the default framebuffer, whose row 0 is the bottom,
// into a picture whose first row is the top.
Picture readWindow(int width, int height);

}  // namespace stage
