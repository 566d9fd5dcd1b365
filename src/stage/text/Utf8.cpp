/*
 * Converts between UTF-8 bytes and code points around one strict decoder, decodeOne, which both
 * decoding functions and the byte replacer share. They differ in what they do when it refuses a
 * byte: substitute U+FFFD, give up, or overwrite that byte in a copy. Encoding goes through
 * appendUtf8, which toUtf8 calls for each code point.
 */
#include "stage/text/Utf8.h"


namespace stage {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one well-formed sequence at `pos` and advances past it; nullopt (pos unchanged) when
// the bytes there are malformed, overlong, a surrogate or beyond U+10FFFF.
std::optional<char32_t> decodeOne(std::string_view s, size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t length = 0;
    char32_t value = 0;
    // The smallest value this length may carry. C0 80 decodes to 0, below 0x80, so it is refused
    // as an overlong form.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // The caller keeps pos below the size, so the subtraction cannot wrap around; the check also
    // keeps the loop inside the text.
    if (s.size() - pos < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (!isContinuation(b)) return std::nullopt;
        // Each continuation byte adds six bits: ED 95 9C gives 0xD, then 0x355, then 0xD55C.
        value = (value << 6) | (b & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    pos += length;
    return value;
}

}  // namespace

std::u32string toCodePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        if (auto cp = decodeOne(utf8, pos)) {
            out.push_back(*cp);
        } else {
            out.push_back(kReplacement);
            // Moves on by one byte, so a cut-short E2 82 gives two U+FFFD and a good character
            // after it is still read.
            ++pos;
        }
    }
    return out;
}

std::optional<std::u32string> toCodePointsStrict(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        auto cp = decodeOne(utf8, pos);
        if (!cp) return std::nullopt;
        out.push_back(*cp);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string toUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

std::string withMalformedBytesReplaced(std::string_view utf8, char standIn) {
    std::string out(utf8);
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        if (!decodeOne(utf8, pos)) {
            out[start] = standIn;
            pos = start + 1;
        } else if (utf8[start] == '\0') {
            // NUL decodes well as a single byte, so it needs its own test.
            out[start] = standIn;
        }
    }
    return out;
}

}  // namespace stage
