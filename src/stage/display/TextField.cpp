/*
 * Holds styled text and turns it into a layout and then a picture, both made late. Setters that
 * affect the look go through invalidate, which marks layout and raster stale; the next measurement
 * or contentPicture call rebuilds what it needs. With auto-size on, invalidate lays out at once,
 * because the box and perhaps x depend on the text.
 */
#include "stage/display/TextField.h"

#include <algorithm>
#include <cmath>

#include "stage/text/Utf8.h"

namespace stage {
namespace {

// A box side from a caller's number: NaN and negatives are 0.
double boxSide(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, double{Picture::kMaxSide}); }

// Rounds up so that a fractional box keeps its last partial pixel: 100.2 gives 101.
int pixelSide(double side) { return static_cast<int>(std::ceil(boxSide(side))); }

// Fits the spans to a text that may have become shorter: at size 6, a span from 4 to 10 ends at 6
// and one starting at 7 is dropped.
void clipSpans(StyledText& styled) {
    const size_t size = styled.text.size();
    std::erase_if(styled.spans, [size](const ColorSpan& s) { return s.begin >= size; });
    for (ColorSpan& s : styled.spans) s.end = std::min(s.end, size);
}

}  // namespace

TextField::TextField() = default;

void TextField::setText(std::string text) { setStyled(plainText(text)); }
void TextField::setHtmlText(std::string html) { setStyled(parseHtml(html)); }

void TextField::appendText(std::string_view text) {
    StyledText styled = styled_;
    // Only plain text is added, and at the end, so existing spans keep their positions.
    styled.text += plainText(text).text;
    setStyled(std::move(styled));
}

void TextField::setStyled(StyledText styled) {
    styled_ = std::move(styled);
    text_ = styled_.text;
    invalidate();
}

void TextField::setDefaultFormat(const TextFormat& f) {
    if (f == format_) return;
    format_ = f;
    invalidate();
}

void TextField::setAutoSize(AutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    invalidate();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    invalidate();
}

// Line breaks show either way; wrapping follows wordWrap alone.
void TextField::setMultiline(bool v) { multiline_ = v; }

void TextField::setInput(bool v) { input_ = v; }
void TextField::setMaxChars(int n) { maxChars_ = std::max(0, n); }

void TextField::typeText(std::string_view typed) {
    if (!input_) return;
    // Works on code points, so the limit and the backspace count characters and not UTF-8 bytes.
    // With text "ab" and a limit of 3, a backspace followed by "cde" leaves "acd". Text already
    // over the limit stays; only new characters are refused.
    std::u32string chars = toCodePoints(text_);
    const size_t limit = maxChars_ > 0 ? static_cast<size_t>(maxChars_) : SIZE_MAX;
    for (char32_t c : toCodePoints(plainText(typed).text)) {
        if (c == U'\b') {
            if (!chars.empty()) chars.pop_back();
        } else if (chars.size() < limit) {
            chars.push_back(c);
        }
    }
    StyledText styled = styled_;
    styled.text = toUtf8(chars);
    clipSpans(styled);
    setStyled(std::move(styled));
}

double TextField::width() const { return boxWidth_; }
double TextField::height() const { return boxHeight_; }

// An auto-sized box follows its text: the width unless it wraps, the height always.
void TextField::setWidth(double w) {
    w = boxSide(w);
    if (w == boxWidth_ || (autoSize_ != AutoSize::None && !wordWrap_)) return;
    boxWidth_ = w;
    invalidate();
}

void TextField::setHeight(double h) {
    h = boxSide(h);
    if (h == boxHeight_ || autoSize_ != AutoSize::None) return;
    boxHeight_ = h;
    invalidate();
}

double TextField::textWidth() const {
    relayout();
    return layout_.textWidth();
}

double TextField::textHeight() const {
    relayout();
    return layout_.textHeight();
}

int TextField::numLines() const {
    relayout();
    return layout_.lineCount();
}

// In the field's own space, so the gutter is included.
LineMetrics TextField::lineMetrics(int line) const {
    relayout();
    LineMetrics m = layout_.lineMetrics(line);
    // An out-of-range line keeps what the layout returned, without the gutter shift.
    if (line >= 0 && line < layout_.lineCount()) {
        m.x += kGutter;
        m.y += kGutter;
    }
    return m;
}

Rect TextField::contentBounds() const { return {0, 0, boxWidth_, boxHeight_}; }

bool TextField::hitTestContent(Point local) const { return contentBounds().contains(local); }

const Picture* TextField::contentPicture() const {
    if (rasterStale_) redraw();
    return raster_ ? &*raster_ : nullptr;
}

void TextField::invalidate() {
    layoutStale_ = true;
    rasterStale_ = true;
    if (autoSize_ != AutoSize::None) fitBoxToText();
    markChanged();
}

void TextField::relayout() const {
    if (!layoutStale_) return;
    const double inner = std::max(0.0, boxWidth_ - 2 * kGutter);
    layout_.setText(styled_);
    layout_.setFormat(format_);
    layout_.setWrapWidth(wordWrap_ ? std::optional(inner) : std::nullopt);
    // Only a fixed, unwrapped box gives the layout a width to align in; an auto-sized one takes
    // its width from the text. A box of 100 leaves 96 between the gutters.
    layout_.setAlignWidth(!wordWrap_ && autoSize_ == AutoSize::None ? std::optional(inner) : std::nullopt);
    layoutStale_ = false;
}

void TextField::fitBoxToText() {
    relayout();
    boxHeight_ = boxSide(layout_.textHeight() + 2 * kGutter);
    // A wrapping box keeps its width, which the layout was made from. Without wrapping, an
    // auto-sized layout ignores the box width, so changing it below leaves the layout valid.
    if (wordWrap_) return;
    const double fitted = boxSide(layout_.textWidth() + 2 * kGutter);
    // Going from 100 to 140 gives 40: Center moves x back by 20 to hold the middle, Right by 40 to
    // hold the right edge.
    const double grown = fitted - boxWidth_;
    boxWidth_ = fitted;
    if (autoSize_ == AutoSize::Center) setX(x() - grown / 2);
    if (autoSize_ == AutoSize::Right) setX(x() - grown);
}

void TextField::redraw() const {
    const int w = pixelSide(boxWidth_);
    const int h = pixelSide(boxHeight_);
    if (w <= 0 || h <= 0) {
        raster_.reset();
    } else if (raster_ && !raster_->parked() && raster_->width() == w && raster_->height() == h) {
        std::fill(raster_->pixels().begin(), raster_->pixels().end(), 0u);
    } else {
        // A raster parked in its texture is drawn afresh, never read back to be cleared.
        raster_ = Picture::create(w, h);
    }
    if (raster_) {
        relayout();
        layout_.draw(*raster_, {kGutter, kGutter});
    }
    // Cleared even when no picture could be made, so the next attempt waits for another
    // invalidate.
    rasterStale_ = false;
}

}  // namespace stage
