/*
 * Moves pixels between pictures and GL in both directions. Uploads copy picture bytes as they are
 * and rely on a swizzle to swap red and blue when sampling. Reading a texture back therefore
 * returns the original words, while reading a framebuffer yields true RGBA that has to be swapped
 * on the CPU.
 */
#include "stage/render/PixelTransfer.h"

#include <algorithm>

namespace stage {

void uploadPicture(const GlTexture& texture, const Picture& picture, bool sameSize) {
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const void* data = picture.pixels().data();
    // Writing into the existing storage needs texture storage of exactly this size; the swizzle
    // and filters set when it was allocated stay with the texture object.
    if (sameSize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        data);
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this the
    // texture would be incomplete wherever no sampler object overrides it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

std::vector<uint32_t> readTexture(const GlTexture& texture, int width, int height) {
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    GLint reading = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    GlFramebuffer reader = makeFramebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, reader.get());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.get(), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The texture holds the picture's bytes unchanged (the swizzle only applies when sampling).
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // Restored before the temporary framebuffer goes out of scope, since deleting a bound
    // framebuffer would reset the binding to 0.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
    return out;
}

Picture readFramebuffer(IntRect rect) {
    Picture picture = *Picture::create(rect.width, rect.height);
    std::span<uint32_t> out = picture.pixels();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // R, G, B, A bytes read as one little-endian word are 0xAABBGGRR: swap red and blue.
    for (uint32_t& p : out) p = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    picture.touch();
    return picture;
}

Picture readWindow(int width, int height) {
    // This binds both the read and draw targets and leaves the default framebuffer bound on
    // return.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Picture picture = readFramebuffer({0, 0, width, height});
    std::span<uint32_t> rows = picture.pixels();
    const auto row = [&](int y) { return rows.begin() + static_cast<ptrdiff_t>(y) * width; };
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2 stays
    // put.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(row(top), row(top) + width, row(bottom));
    }
    picture.touch();
    return picture;
}

}  // namespace stage
