/*
 * Lays out styled text with pango, measures its lines in pixels and paints them into a Picture.
 * The setters only store their input and drop the pango layout. The next measurement or draw goes
 * through Impl::built(), which rebuilds the layout and its line metrics once and then reuses them.
 * Metrics and drawing therefore come from the same layout, and several setters in a row cost a
 * single rebuild.
 */
#include "stage/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "stage/text/FontContext.h"
#include "stage/text/Utf8.h"

namespace stage {
namespace {

constexpr double kMaxPixels = 100000;

// Pixels to pango units; NaN and out-of-range values are clamped.
int toPangoUnits(double pixels, double lowest = -kMaxPixels, double highest = kMaxPixels) {
    // clamp lets NaN through and lround has no defined result for it, so it becomes 0 first and is
    // then raised to lowest if that is higher.
    if (std::isnan(pixels)) pixels = 0;
    // PANGO_SCALE is 1024, so 12 pixels become 12288. The default limit gives 102400000, which
    // fits an int.
    return static_cast<int>(std::lround(std::clamp(pixels, lowest, highest) * PANGO_SCALE));
}

double toPixels(int units) { return static_cast<double>(units) / PANGO_SCALE; }

// Widens an 8-bit channel to 16 bits over the full range: 255 * 257 = 65535, and 0x80 becomes
// 0x8080.
guint16 channel16(uint32_t rgb, int shift) { return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257); }

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct AttrListUnref {
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
};
struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

void applyFont(PangoLayout* layout, const TextFormat& format) {
    std::unique_ptr<PangoFontDescription, FontDescriptionFree> desc(pango_font_description_new());
    const std::string family = format.font.empty() ? defaultFontFamily() : installedFamily(format.font);
    pango_font_description_set_family(desc.get(), family.c_str());
    // An absolute size is in device units, so the format's pixels are not scaled by the font
    // resolution as points would be.
    pango_font_description_set_absolute_size(desc.get(), toPangoUnits(format.size, 1, 4096));
    pango_font_description_set_weight(desc.get(), format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc.get());
}

void applyAttributes(PangoLayout* layout, const StyledText& text, const TextFormat& format) {
    // Attributes inserted without a range cover the whole text; the colour spans below set their
    // own.
    std::unique_ptr<PangoAttrList, AttrListUnref> attrs(pango_attr_list_new());
    if (format.letterSpacing != 0) pango_attr_list_insert(attrs.get(), pango_attr_letter_spacing_new(toPangoUnits(format.letterSpacing)));
    if (format.lineHeight > 0) pango_attr_list_insert(attrs.get(), pango_attr_line_height_new_absolute(toPangoUnits(format.lineHeight, 0)));
    for (const ColorSpan& span : text.spans) {
        // A span reaching past the text is cut at its end, and one left empty is skipped.
        const size_t end = std::min(span.end, text.text.size());
        if (span.begin >= end) continue;
        PangoAttribute* attr = pango_attr_foreground_new(channel16(span.color, 16), channel16(span.color, 8), channel16(span.color, 0));
        attr->start_index = static_cast<guint>(span.begin);
        attr->end_index = static_cast<guint>(end);
        // The list takes ownership of attr, so it is not freed here.
        pango_attr_list_insert(attrs.get(), attr);
    }
    pango_layout_set_attributes(layout, attrs.get());
}

// With a reference of 100 and a line of 40, centring gives 30 and right alignment 60. A line wider
// than the reference stays at 0 and does not move off to the left.
double alignOffset(TextAlign align, double reference, double lineWidth) {
    switch (align) {
        case TextAlign::Left: return 0;
        case TextAlign::Center: return std::max(0.0, (reference - lineWidth) / 2);
        case TextAlign::Right: return std::max(0.0, reference - lineWidth);
    }
    return 0;
}

}  // namespace

struct TextLayout::Impl {
    StyledText text;
    TextFormat format;
    std::optional<double> wrapWidth;
    // Used for alignment only, and only while no wrap width is set.
    std::optional<double> alignWidth;
    GObjectPtr<PangoLayout> layout;  // null until built, and again after a change
    // The lines and the two sizes below are valid only after built().
    std::vector<LineMetrics> lines;
    double width = 0;
    double height = 0;

    void invalidate() { layout.reset(); }
    // Every reader goes through here. The const methods of TextLayout can call it because
    // constness does not pass through the impl_ pointer.
    const Impl& built() {
        if (!layout) build();
        return *this;
    }

private:
    void build() {
        layout.reset(pango_layout_new(sharedPangoContext()));
        // Pango requires valid UTF-8. The replacement is a local copy, and the stored text stays
        // as it was set.
        const std::string safe = withMalformedBytesReplaced(text.text, '?');
        pango_layout_set_text(layout.get(), safe.data(), static_cast<int>(safe.size()));
        applyFont(layout.get(), format);
        applyAttributes(layout.get(), text, format);
        // A fixed line height already includes the leading, so adding spacing would count it
        // twice.
        pango_layout_set_spacing(layout.get(), format.lineHeight > 0 ? 0 : toPangoUnits(format.leading));
        if (wrapWidth) {
            pango_layout_set_width(layout.get(), toPangoUnits(*wrapWidth, 0));
            // Breaks between words where possible, and inside a word that does not fit on a line
            // by itself.
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        }
        measureLines();
    }

    void measureLines() {
        lines.clear();
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        // Pango gives even empty text one line, so the body runs at least once and lines.back()
        // below is valid.
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const int baseline = pango_layout_iter_get_baseline(iter);
            const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            LineMetrics m;
            m.x = toPixels(logical.x);
            m.y = toPixels(logical.y);
            // pango leaves out the spacing after a line's last character; the format adds it
            // after every character, which keeps widths of pieces additive.
            m.width = toPixels(logical.width) + (line->length > 0 ? toPixels(toPangoUnits(format.letterSpacing)) : 0);
            // y grows downwards. With the top at 0, a height of 20480 units and the baseline at
            // 15360, the ascent is 15 and the descent 5; a leading of 2 makes the line height 22.
            m.ascent = toPixels(baseline - logical.y);
            m.descent = toPixels(logical.y + logical.height - baseline);
            m.leading = toPixels(pango_layout_get_spacing(layout.get()));
            m.height = m.ascent + m.descent + m.leading;
            m.begin = static_cast<size_t>(line->start_index);
            m.end = m.begin + static_cast<size_t>(line->length);
            lines.push_back(m);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);

        width = 0;
        for (const auto& m : lines) width = std::max(width, m.width);
        const LineMetrics& last = lines.back();
        // Leading separates lines, so none is counted below the last one.
        height = last.y + last.ascent + last.descent;
        // The wrap width takes precedence over the align width. With neither, lines are aligned
        // within the widest one, which is why width is computed first.
        const double reference = wrapWidth.value_or(alignWidth.value_or(width));
        for (auto& m : lines) m.x += alignOffset(format.align, reference, m.width);
    }
};

TextLayout::TextLayout() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it. A
// moved-from layout has no Impl and may only be destroyed or assigned to.
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

void TextLayout::setText(StyledText text) {
    impl_->text = std::move(text);
    impl_->invalidate();
}

void TextLayout::setFormat(const TextFormat& format) {
    // An unchanged value keeps the built layout, so repeating a setting costs only the comparison.
    if (impl_->format == format) return;
    impl_->format = format;
    impl_->invalidate();
}

void TextLayout::setWrapWidth(std::optional<double> width) {
    if (impl_->wrapWidth == width) return;
    impl_->wrapWidth = width;
    impl_->invalidate();
}

void TextLayout::setAlignWidth(std::optional<double> width) {
    if (impl_->alignWidth == width) return;
    impl_->alignWidth = width;
    impl_->invalidate();
}

double TextLayout::textWidth() const { return impl_->built().width; }
double TextLayout::textHeight() const { return impl_->built().height; }
int TextLayout::lineCount() const { return static_cast<int>(impl_->built().lines.size()); }

LineMetrics TextLayout::lineMetrics(int line) const {
    const auto& lines = impl_->built().lines;
    // A line out of range gives default metrics, not an error.
    if (line < 0 || static_cast<size_t>(line) >= lines.size()) return {};
    return lines[static_cast<size_t>(line)];
}

int TextLayout::unknownGlyphCount() const { return pango_layout_get_unknown_glyphs_count(impl_->built().layout.get()); }

void TextLayout::draw(Picture& target, Point origin) const {
    const Impl& built = impl_->built();
    auto pixels = target.pixels();
    // The surface draws straight into the picture's own pixels, four bytes each with no padding
    // between rows, so those pixels must stay in place until drawing ends.
    std::unique_ptr<cairo_surface_t, CairoDestroy> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, target.width(), target.height(),
        target.width() * 4));
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    const uint32_t rgb = built.format.color;
    // The colour for text outside every span; the foreground attributes override it within theirs.
    cairo_set_source_rgba(cr.get(), ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0);
    size_t index = 0;
    // Pango's lines and the measured ones are in the same order, so they are walked together. Each
    // is drawn separately to apply the computed alignment.
    for (GSList* node = pango_layout_get_lines_readonly(built.layout.get()); node && index < built.lines.size(); node = node->next, ++index) {
        const LineMetrics& m = built.lines[index];
        // Pango draws a line from its baseline, hence the added ascent.
        cairo_move_to(cr.get(), origin.x + m.x, origin.y + m.y + m.ascent);
        pango_cairo_show_layout_line(cr.get(), static_cast<PangoLayoutLine*>(node->data));
    }
    // The context is released and the surface flushed first, so that touch() is called once all
    // pixels are written.
    cr.reset();
    cairo_surface_flush(surface.get());
    target.touch();
}

// Sets no wrap width, so the result is the width of the widest line between breaks in the text.
double measureTextWidth(std::string_view text, const TextFormat& format) {
    TextLayout layout;
    layout.setFormat(format);
    layout.setText(plainText(text));
    return layout.textWidth();
}

double LastTextWidth::of(std::string_view text, const TextFormat& format) {
    // Remembers a single measurement: repeating the same text and format is free, while
    // alternating between two texts measures each time.
    if (!key_ || key_->first != text || key_->second != format) {
        width_ = measureTextWidth(text, format);
        key_.emplace(std::string(text), format);
    }
    return width_;
}

}  // namespace stage
