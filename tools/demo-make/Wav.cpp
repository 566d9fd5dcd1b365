/*
 * Walks the chunks of a RIFF/WAVE byte span and turns the first data chunk into float samples. The
 * format chunk must come earlier, because parsing ends as soon as samples are read. The helpers
 * read without checking bounds, so parseWav tests sizes before it calls them.
 */
#include "demo-make/Wav.h"

#include <algorithm>
#include <cstring>

namespace demomake {
namespace {

uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

uint16_t le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

bool tagIs(std::span<const uint8_t> b, size_t at, const char* tag) { return std::memcmp(b.data() + at, tag, 4) == 0; }

}  // namespace

std::optional<Audio> parseWav(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) return std::nullopt;
    std::optional<Audio> audio;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        // The loop condition leaves room for the eight header bytes, so this subtraction cannot
        // wrap.
        const size_t size = std::min<size_t>(le32(bytes, at + 4), bytes.size() - at - 8);
        const size_t body = at + 8;
        if (tagIs(bytes, at, "fmt ")) {
            if (size < 16 || le16(bytes, body) != 1 || le16(bytes, body + 14) != 16) return std::nullopt;
            const int channels = le16(bytes, body + 2);
            if (channels != 1 && channels != 2) return std::nullopt;
            audio = Audio{static_cast<int>(le32(bytes, body + 4)), channels, {}};
        } else if (tagIs(bytes, at, "data")) {
            if (!audio) return std::nullopt;
            audio->samples.reserve(size / 2);
            // An odd last byte is dropped. Bytes 00 80 read as -32768 and become -1.0.
            for (size_t i = 0; i + 1 < size; i += 2)
                audio->samples.push_back(static_cast<int16_t>(le16(bytes, body + i)) / 32768.0f);
            return audio;
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next header at 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace demomake
