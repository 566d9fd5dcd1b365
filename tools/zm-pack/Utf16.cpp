/*
 * Decodes the whole text strictly first, then encodes each code point, so malformed input never
 * yields a partial result.
 */
#include "zm-pack/Utf16.h"

#include "stage/text/Utf8.h"

namespace zmpack {
namespace {

void appendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Surrogate pair: U+1F600 gives offset 0xF600, hence 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200
    // = 0xDE00.
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

}  // namespace

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
    const auto codePoints = stage::toCodePointsStrict(text);
    if (!codePoints) return std::nullopt;
    std::u16string out;
    for (char32_t codePoint : *codePoints) appendUtf16(out, codePoint);
    return out;
}

}  // namespace zmpack
