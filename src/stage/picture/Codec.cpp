#include "stage/picture/Codec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace stage {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

template <size_t N>
bool startsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, N>& signature) {
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

bool sidesFit(long width, long height, int maxSide) {
    long limit = std::min(maxSide, Picture::kMaxSide);
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

// libpng's simplified API catches its own longjmp and reports failure through the return value.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

struct TurboHandle {
    tjhandle handle;
    explicit TurboHandle(tjhandle h) : handle(h) {}
    ~TurboHandle() {
        if (handle) tjDestroy(handle);
    }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
};

struct TurboFree {
    void operator()(unsigned char* p) const { tjFree(p); }
};

std::nullopt_t fail(std::string* failure, std::string why) {
    if (failure) *failure = std::move(why);
    return std::nullopt;
}

std::string sizeFailure(long width, long height, int maxSide) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels is over the side limit of " +
           std::to_string(std::min(maxSide, Picture::kMaxSide));
}

std::string jpegFailure(tjhandle handle) { return std::string("damaged JPEG data: ") + tjGetErrorStr2(handle); }

// Photoshop and the tools that follow it store CMYK inverted and say so with an "Adobe" APP14
// segment; without it the values are plain ink amounts.
bool hasAdobeMarker(std::span<const uint8_t> bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xDA) return false;  // start of scan: no more header segments
        const size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2) return false;
        static constexpr std::array<uint8_t, 5> kAdobe = {'A', 'd', 'o', 'b', 'e'};
        if (marker == 0xEE && length >= 2 + kAdobe.size() && at + 4 + kAdobe.size() <= bytes.size() &&
            std::equal(kAdobe.begin(), kAdobe.end(), bytes.begin() + static_cast<ptrdiff_t>(at + 4)))
            return true;
        at += 2 + length;
    }
    return false;
}

// A naive separation without a colour profile, as screens show print files when no profile is given.
void inkToPixels(std::span<const unsigned char> ink, bool inverted, std::span<uint32_t> pixels) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* cmyk = &ink[i * 4];
        auto amount = [&](int channel) { return inverted ? cmyk[channel] : 255 - cmyk[channel]; };
        const unsigned key = static_cast<unsigned>(amount(3));
        auto level = [&](int channel) { return (static_cast<unsigned>(amount(channel)) * key + 127) / 255; };
        pixels[i] = 0xFF000000u | level(0) << 16 | level(1) << 8 | level(2);
    }
}

}  // namespace

std::optional<Picture> decodePng(std::span<const uint8_t> bytes, int maxSide, std::string* failure) {
    if (!startsWith(bytes, kPngSignature)) return fail(failure, "not PNG data");
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
        return fail(failure, std::string("damaged PNG data: ") + png.image.message);
    if (!sidesFit(png.image.width, png.image.height, maxSide))
        return fail(failure, sizeFailure(png.image.width, png.image.height, maxSide));
    std::optional<Picture> picture =
        Picture::create(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
    if (!picture) return fail(failure, "no memory for the picture");
    // BGRA bytes are native ARGB32 on little-endian machines.
    png.image.format = PNG_FORMAT_BGRA;
    auto pixels = picture->pixels();
    if (!png_image_finish_read(&png.image, nullptr, pixels.data(), 0, nullptr))
        return fail(failure, std::string("damaged PNG data: ") + png.image.message);
    for (uint32_t& p : pixels) p = premultiply(p);
    return picture;
}

std::optional<Picture> decodeJpeg(std::span<const uint8_t> bytes, int maxSide, std::string* failure) {
    if (!startsWith(bytes, kJpegSignature) || bytes.size() > std::numeric_limits<unsigned long>::max())
        return fail(failure, "not JPEG data");
    TurboHandle tj(tjInitDecompress());
    if (!tj.handle) return fail(failure, "the JPEG decoder did not start");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0)
        return fail(failure, jpegFailure(tj.handle));
    if (!sidesFit(width, height, maxSide)) return fail(failure, sizeFailure(width, height, maxSide));
    std::optional<Picture> picture = Picture::create(width, height);
    if (!picture) return fail(failure, "no memory for the picture");
    const bool inked = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    if (!inked) {
        auto* out = reinterpret_cast<unsigned char*>(picture->pixels().data());
        // Truncated data only warns in libjpeg; treat it as damaged.
        if (tjDecompress2(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), out, width, 0, height,
                          TJPF_BGRA, TJFLAG_STOPONWARNING) != 0)
            return fail(failure, jpegFailure(tj.handle));
        for (uint32_t& p : picture->pixels()) p |= 0xFF000000u;
        return picture;
    }
    std::vector<unsigned char> ink(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (tjDecompress2(tj.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), ink.data(), width, 0, height,
                      TJPF_CMYK, TJFLAG_STOPONWARNING) != 0)
        return fail(failure, jpegFailure(tj.handle));
    inkToPixels(ink, hasAdobeMarker(bytes), picture->pixels());
    return picture;
}

std::optional<Picture> decodeImage(std::span<const uint8_t> bytes, int maxSide, std::string* failure) {
    if (startsWith(bytes, kPngSignature)) return decodePng(bytes, maxSide, failure);
    if (startsWith(bytes, kJpegSignature)) return decodeJpeg(bytes, maxSide, failure);
    return fail(failure, "neither PNG nor JPEG data");
}

std::vector<uint8_t> encodeJpeg(const Picture& picture, int quality) {
    // On black, premultiplied colour is the flattened colour; only alpha has to become opaque.
    std::vector<uint32_t> flat(picture.pixels().begin(), picture.pixels().end());
    for (uint32_t& p : flat) p |= 0xFF000000u;
    TurboHandle tj(tjInitCompress());
    if (!tj.handle) return {};
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    int status = tjCompress2(tj.handle, reinterpret_cast<const unsigned char*>(flat.data()), picture.width(), 0,
                             picture.height(), TJPF_BGRA, &raw, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
    std::unique_ptr<unsigned char, TurboFree> owned(raw);
    if (status != 0 || !owned) return {};
    return {owned.get(), owned.get() + size};
}

std::vector<uint8_t> encodePng(const Picture& picture) {
    std::vector<uint32_t> straight(picture.pixels().begin(), picture.pixels().end());
    for (uint32_t& p : straight) p = unpremultiply(p);
    PngImage png;
    png.image.width = static_cast<png_uint_32>(picture.width());
    png.image.height = static_cast<png_uint_32>(picture.height());
    png.image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, straight.data(), 0, nullptr)) return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png.image, bytes.data(), &size, 0, straight.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

}  // namespace stage
