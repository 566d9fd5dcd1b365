#pragma once
// Lays out styled text with pango and draws it with cairo. Measuring gives exactly the extents that
// drawing uses. Fonts: the files in res/fonts registered at start, else the system's "나눔고딕".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "stage/picture/Picture.h"
#include "stage/text/TextFormat.h"

namespace stage {

struct LineMetrics {
    double x = 0;       // left edge of the line's ink-free box
    double y = 0;       // top of the line
    double width = 0;
    double height = 0;  // ascent + descent + leading
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    size_t begin = 0;   // byte offsets into the text
    size_t end = 0;
};

class TextLayout {
public:
    TextLayout();
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    void setText(StyledText text);
    void setFormat(const TextFormat& format);
    // Wrap width in pixels; nullopt lays out each paragraph on one line.
    void setWrapWidth(std::optional<double> width);
    // Alignment reference width (the field's inner width) when not wrapping; nullopt: none.
    void setAlignWidth(std::optional<double> width);

    double textWidth() const;   // widest line
    double textHeight() const;  // all lines
    int lineCount() const;
    LineMetrics lineMetrics(int line) const;  // zeroes for a line out of range
    int unknownGlyphCount() const;            // characters no available font has (drawn as boxes)

    // Draws the text with its top-left at `origin` (pixels) into the picture, source over.
    // Glyphs outside any colour span use the format's colour at full opacity.
    void draw(Picture& target, Point origin) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Width of one line of plain text in a format, as a TextLayout without wrapping measures it.
double measureTextWidth(std::string_view text, const TextFormat& format);

// measureTextWidth for a caller that asks about the same text frame after frame: it lays the text
// out again only when the text or the format differs from the last call's.
class LastTextWidth {
public:
    double of(std::string_view text, const TextFormat& format);

private:
    std::optional<std::pair<std::string, TextFormat>> key_;
    double width_ = 0;
};

// Reads the system's font configuration and font caches ahead of the first layout. Unlike the rest
// of the text module it may run on any thread, so start-up does it while the GL library loads; a
// second call waits for the first.
void loadFontConfiguration();

// Registers the font files of a folder (TTF/OTF) for every later layout; returns the family names.
std::vector<std::string> registerFontFolder(const std::string& folder);
// Families registered so far from the application's folders, in registration order.
const std::vector<std::string>& embeddedFonts();

}  // namespace stage
