#pragma once
// Character and paragraph format, and text with colour spans (parsed from the small HTML subset).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextFormat {
    std::string font;          // family; empty means the default face
    double size = 12;          // pixels
    bool bold = false;
    double letterSpacing = 0;  // pixels added after every character
    double leading = 0;        // pixels added between lines
    double lineHeight = 0;     // above 0: the pitch of every line in pixels, leading included
    TextAlign align = TextAlign::Left;
    uint32_t color = 0x000000;  // RGB
    bool operator==(const TextFormat&) const = default;
};

struct ColorSpan {
    size_t begin = 0;  // byte offsets into StyledText::text
    size_t end = 0;
    uint32_t color = 0;  // RGB
    bool operator==(const ColorSpan&) const = default;
};

// Plain UTF-8 text (line breaks as "\n") with colour spans; text outside every span takes the
// format's colour.
struct StyledText {
    std::string text;
    std::vector<ColorSpan> spans;
    bool operator==(const StyledText&) const = default;
};

// The HTML subset: <font color="#RRGGBB"> (single or double quotes, nested), <br>, and the
// entities &lt; &gt; &amp; &quot; &apos; and numeric ones. "\r", "\n" and "\r\n" are line breaks.
// Unknown tags are dropped with their text kept; a lone "<" or "&" shows as itself.
StyledText parseHtml(std::string_view html);
// Plain text as the field shows it: "\r" and "\r\n" become "\n".
StyledText plainText(std::string_view text);
// Escapes "<", ">", "&" and quotes so that text shows as itself inside HTML.
std::string escapeHtml(std::string_view text);

}  // namespace stage
