/*
 * Converts between a small HTML subset, plain text and text with colour spans. parseHtml makes one
 * pass: at each position it takes a line break, a tag, an entity or a run of ordinary text, and
 * hands the result to StyledBuilder. The builder keeps a stack of open colours and turns each
 * coloured stretch of output into a span of byte offsets. Helpers that recognise nothing report
 * that, and the character is then kept as text. plainText and escapeHtml work without the builder.
 */
#include "stage/text/TextFormat.h"

#include <charconv>
#include <optional>

#include "stage/text/Utf8.h"

namespace stage {
namespace {

// These tests cover ASCII only and ignore the locale, so bytes of multi-byte UTF-8 characters
// never match.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// "#RRGGBB" (the "#" may be left out); anything else is no colour.
std::optional<uint32_t> parseColor(std::string_view v) {
    if (!v.empty() && v.front() == '#') v.remove_prefix(1);
    if (v.size() != 6) return std::nullopt;
    uint32_t rgb = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), rgb, 16);
    // from_chars stops at the first character that is not a hex digit, so the end is checked too:
    // "12345G" is refused, while "#FF8000" gives 0xFF8000.
    if (ec != std::errc{} || end != v.data() + v.size()) return std::nullopt;
    return rgb;
}

std::optional<char32_t> namedEntity(std::string_view name) {
    if (name == "lt") return U'<';
    if (name == "gt") return U'>';
    if (name == "amp") return U'&';
    if (name == "quot") return U'"';
    if (name == "apos") return U'\'';
    if (name == "nbsp") return U'\u00A0';
    return std::nullopt;
}

// Takes the part after "#": "65" and "x41" both give "A".
std::optional<char32_t> numericEntity(std::string_view body) {
    int base = 10;
    if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
        base = 16;
        body.remove_prefix(1);
    }
    if (body.empty()) return std::nullopt;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, base);
    // Fails on trailing characters and on numbers too large for 32 bits.
    if (ec != std::errc{} || end != body.data() + body.size()) return std::nullopt;
    // Zero, values beyond Unicode and surrogate halves are not characters that can be encoded, so
    // such an entity stays in the text as written.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

// The character an entity body (between "&" and ";") stands for.
std::optional<char32_t> decodeEntity(std::string_view body) {
    if (!body.empty() && body.front() == '#') return numericEntity(body.substr(1));
    return namedEntity(body);
}

struct Tag {
    std::string_view name;
    std::string_view attributes;
    bool closing = false;
    bool selfClosing = false;
    size_t length = 0;  // bytes from "<" to ">" inclusive
};

// Finds the ">" that ends a tag opened at `lt`, stepping over quoted values; an unmatched quote
// falls back to the first ">".
std::optional<size_t> findTagEnd(std::string_view s, size_t lt) {
    char quote = 0;
    for (size_t i = lt + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    // Reached when no ">" lies outside quotes. The search starts over and ignores them, so <b
    // title="x>hi ends at the ">" after x. With no ">" at all there is no tag.
    const size_t plain = s.find('>', lt + 1);
    if (plain == std::string_view::npos) return std::nullopt;
    return plain;
}

// A tag starts with "<" followed by a letter, or "</" followed by a letter.
std::optional<Tag> readTag(std::string_view s, size_t lt) {
    size_t pos = lt + 1;
    Tag tag;
    if (pos < s.size() && s[pos] == '/') {
        tag.closing = true;
        ++pos;
    }
    if (pos >= s.size() || !isAsciiLetter(s[pos])) return std::nullopt;
    // The end is found before the name is read, as it bounds both the name and the attributes.
    const auto end = findTagEnd(s, lt);
    if (!end) return std::nullopt;
    const size_t nameStart = pos;
    while (pos < *end && (isAsciiLetter(s[pos]) || (s[pos] >= '0' && s[pos] <= '9'))) ++pos;
    tag.name = s.substr(nameStart, pos - nameStart);
    size_t attrEnd = *end;
    // For "<br/>" the name ends at offset 3 and ">" is at 4. The "/" at 3 marks the tag as
    // self-closing and is cut off, leaving no attributes and a length of 5.
    if (attrEnd > pos && s[attrEnd - 1] == '/') {
        tag.selfClosing = true;
        --attrEnd;
    }
    tag.attributes = s.substr(pos, attrEnd - pos);
    tag.length = *end - lt + 1;
    return tag;
}

// The value of one attribute (quoted with either quote, or bare); nullopt when absent.
std::optional<std::string_view> attribute(std::string_view attrs, std::string_view wanted) {
    size_t pos = 0;
    // Each round reads one name with its optional value. The value is consumed even when the name
    // is empty, so a stray "=" cannot stall the loop. The first matching name wins.
    while (pos < attrs.size()) {
        while (pos < attrs.size() && (isSpace(attrs[pos]) || attrs[pos] == '/')) ++pos;
        const size_t nameStart = pos;
        while (pos < attrs.size() && !isSpace(attrs[pos]) && attrs[pos] != '=') ++pos;
        const std::string_view name = attrs.substr(nameStart, pos - nameStart);
        while (pos < attrs.size() && isSpace(attrs[pos])) ++pos;
        // Stays empty for a name without "=", which still counts as present.
        std::string_view value;
        if (pos < attrs.size() && attrs[pos] == '=') {
            ++pos;
            while (pos < attrs.size() && isSpace(attrs[pos])) ++pos;
            if (pos < attrs.size() && (attrs[pos] == '"' || attrs[pos] == '\'')) {
                const char quote = attrs[pos++];
                const size_t close = attrs.find(quote, pos);
                // An unclosed quote takes the rest of the attributes as its value.
                const size_t valueEnd = close == std::string_view::npos ? attrs.size() : close;
                value = attrs.substr(pos, valueEnd - pos);
                pos = valueEnd == attrs.size() ? valueEnd : valueEnd + 1;
            } else {
                const size_t valueStart = pos;
                while (pos < attrs.size() && !isSpace(attrs[pos])) ++pos;
                value = attrs.substr(valueStart, pos - valueStart);
            }
        }
        if (!name.empty() && equalsIgnoreCase(name, wanted)) return value;
    }
    return std::nullopt;
}

// Builds StyledText: text is appended under the colour of the innermost open span.
class StyledBuilder {
public:
    void appendText(std::string_view bytes) { out_.text.append(bytes); }
    void appendChar(char32_t cp) { appendUtf8(out_.text, cp); }
    void lineBreak() { out_.text.push_back('\n'); }

    // A span without a usable colour keeps the enclosing colour, so closing tags still pair up.
    void openSpan(std::optional<uint32_t> color) {
        // The text so far belongs to the enclosing colour, so its span is written before the stack
        // changes.
        flush();
        colors_.push_back(color ? color : current());
    }
    void closeSpan() {
        // A closing tag with no open span is ignored.
        if (colors_.empty()) return;
        flush();
        colors_.pop_back();
    }
    // Closes the last run, which covers spans never closed in the source. The text is moved out,
    // so the builder is spent afterwards.
    StyledText finish() {
        flush();
        return std::move(out_);
    }

private:
    std::optional<uint32_t> current() const { return colors_.empty() ? std::nullopt : colors_.back(); }

    // Gives the text since runStart_ the current colour. For a<font color="#FF0000">b</font>c,
    // opening the span passes over "a", closing it writes the span 1 to 2, and finish() passes
    // over "c".
    void flush() {
        const size_t end = out_.text.size();
        if (const auto color = current(); color && end > runStart_) {
            // Touching runs of one colour are merged: 0 to 3 and 3 to 5 become 0 to 5.
            if (!out_.spans.empty() && out_.spans.back().end == runStart_ && out_.spans.back().color == *color) {
                out_.spans.back().end = end;
            } else {
                out_.spans.push_back({runStart_, end, *color});
            }
        }
        // Moves on even when no span was written, or uncoloured text would join the next coloured
        // run.
        runStart_ = end;
    }

    StyledText out_;
    // One entry per open span; an empty entry means the format's own colour.
    std::vector<std::optional<uint32_t>> colors_;
    size_t runStart_ = 0;
};

void applyTag(const Tag& tag, StyledBuilder& builder) {
    if (equalsIgnoreCase(tag.name, "br")) {
        // "</br>" adds no break, while "<br>" and "<br/>" each add one.
        if (!tag.closing) builder.lineBreak();
    } else if (equalsIgnoreCase(tag.name, "font")) {
        if (tag.closing) {
            builder.closeSpan();
        } else if (!tag.selfClosing) {
            const auto color = attribute(tag.attributes, "color");
            // A missing or unreadable colour still opens a span, so that its closing tag does not
            // end the outer one.
            builder.openSpan(color ? parseColor(*color) : std::nullopt);
        }
    }
}

// Handles "\r", "\n" and "\r\n" at `pos`; returns the bytes taken (0 when not a break).
size_t takeLineBreak(std::string_view s, size_t pos, StyledBuilder& builder) {
    if (s[pos] == '\n') {
        builder.lineBreak();
        return 1;
    }
    if (s[pos] == '\r') {
        builder.lineBreak();
        // "\r\n" is taken as a pair, or it would give two breaks.
        return (pos + 1 < s.size() && s[pos + 1] == '\n') ? 2 : 1;
    }
    return 0;
}

constexpr size_t kLongestEntity = 10;  // "&#x10FFFF;"

// Handles an entity at `pos` ("&"); returns the bytes taken (0 when it is a lone "&").
size_t takeEntity(std::string_view s, size_t pos, StyledBuilder& builder) {
    const size_t semi = s.find(';', pos + 1);
    // Keeps an ordinary "&" from pairing with a distant ";": in "& b, then c;" the ";" is 11 bytes
    // away, so the "&" is plain text.
    if (semi == std::string_view::npos || semi - pos > kLongestEntity) return 0;
    const auto cp = decodeEntity(s.substr(pos + 1, semi - pos - 1));
    if (!cp) return 0;
    builder.appendChar(*cp);
    // Counts both "&" and ";": for "&lt;" the ";" is 3 bytes on and 4 are taken.
    return semi - pos + 1;
}

// Returns the text from pos up to the next stop character, or to the end. The caller ensures that
// pos is not on a stop, so the run is never empty.
std::string_view plainRun(std::string_view s, size_t pos, std::string_view stops) {
    const size_t end = s.find_first_of(stops, pos);
    return s.substr(pos, (end == std::string_view::npos ? s.size() : end) - pos);
}

}  // namespace

StyledText parseHtml(std::string_view html) {
    StyledBuilder builder;
    size_t pos = 0;
    // Every branch moves pos by at least one byte, so the loop ends. Decoded characters go
    // straight to the output and are not read again: "&amp;lt;" shows as "&lt;".
    while (pos < html.size()) {
        const char c = html[pos];
        if (size_t n = takeLineBreak(html, pos, builder)) {
            pos += n;
        } else if (c == '<') {
            if (const auto tag = readTag(html, pos)) {
                applyTag(*tag, builder);
                pos += tag->length;
            } else {
                builder.appendText("<");
                ++pos;
            }
        } else if (c == '&') {
            const size_t n = takeEntity(html, pos, builder);
            if (n == 0) builder.appendText("&");
            pos += n == 0 ? 1 : n;
        } else {
            const std::string_view run = plainRun(html, pos, "\r\n<&");
            builder.appendText(run);
            pos += run.size();
        }
    }
    return builder.finish();
}

StyledText plainText(std::string_view text) {
    StyledText out;
    // Breaks only shrink, so this is enough for the whole result.
    out.text.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\r') {
            out.text.push_back('\n');
            if (pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        } else {
            out.text.push_back(text[pos]);
        }
    }
    return out;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each replacement is an entity that namedEntity decodes. Escaping text twice would escape
        // the "&" of the first pass again.
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace stage
