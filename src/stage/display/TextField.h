#pragma once
// A text box: plain or HTML text in a default format, laid out by TextLayout inside a box of its own
// width and height (2 px gutter on every side). With auto-size the box follows the text. Input
// fields take typed text while focused, up to a maximum length in characters.

#include <optional>

#include "stage/display/Node.h"
#include "stage/text/TextLayout.h"

namespace stage {

enum class AutoSize : uint8_t { None, Left, Center, Right };

class TextField : public Node {
public:
    static constexpr double kGutter = 2;

    TextField();

    const std::string& text() const { return text_; }  // the plain text shown
    void setText(std::string text);
    void setHtmlText(std::string html);
    void appendText(std::string_view text);

    const TextFormat& defaultFormat() const { return format_; }
    void setDefaultFormat(const TextFormat& f);

    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }

    // Input fields.
    bool isInput() const { return input_; }
    void setInput(bool v);
    int maxChars() const { return maxChars_; }  // 0: no limit
    void setMaxChars(int n);
    // Inserts typed text at the end, cut to the maximum length; "\b" removes the last character.
    void typeText(std::string_view typed);

    // The box (text fields size their box; they are never scaled by these).
    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;

    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    LineMetrics lineMetrics(int line) const;

    Rect contentBounds() const override;
    bool hitTestContent(Point local) const override;  // the whole box
    const Picture* contentPicture() const override;
    Point contentOrigin() const override { return {}; }

private:
    void relayout() const;
    void invalidate();
    void setStyled(StyledText styled);
    void fitBoxToText();
    void redraw() const;
    std::string text_;
    StyledText styled_;
    TextFormat format_;
    AutoSize autoSize_ = AutoSize::None;
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool selectable_ = true;
    bool input_ = false;
    int maxChars_ = 0;
    double boxWidth_ = 100;
    double boxHeight_ = 100;
    mutable TextLayout layout_;
    mutable bool layoutStale_ = true;
    mutable std::optional<Picture> raster_;
    mutable bool rasterStale_ = true;
};

}  // namespace stage
