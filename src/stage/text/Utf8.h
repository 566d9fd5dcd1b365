#pragma once
// UTF-8 and code points. Text is UTF-8 everywhere; where characters are counted it is converted
// here. Nothing throws: malformed bytes become U+FFFD (or a stand-in byte where offsets must hold).

#include <optional>
#include <string>
#include <string_view>

namespace stage {

// Each malformed byte decodes to U+FFFD.
std::u32string toCodePoints(std::string_view utf8);
// None when any byte is malformed (overlong forms, surrogates, stray or cut-short sequences).
std::optional<std::u32string> toCodePointsStrict(std::string_view utf8);
// Surrogates and values above U+10FFFF are written as U+FFFD.
std::string toUtf8(std::u32string_view codePoints);
void appendUtf8(std::string& out, char32_t codePoint);
// Replaces every malformed byte (and NUL) with `standIn`, so byte offsets stay valid.
std::string withMalformedBytesReplaced(std::string_view utf8, char standIn);

}  // namespace stage
