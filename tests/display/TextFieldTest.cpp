/*
 * Exercises the text field as a display node: how text is laid out inside its box, how the box
 * follows the text, what typing does to the text, and when the drawn picture is made again. The
 * tests build a field through fieldOf, change one property at a time and read back metrics, box or
 * pixels. A gutter of 2 pixels on every side runs through the expected numbers, so text starts at
 * 2 and a fitted box is 4 larger than its text.
 */
#include <gtest/gtest.h>

#include "stage/display/TextField.h"

namespace stage {
namespace {

TextFormat formatOfSize(double size) {
    TextFormat f;
    f.size = size;
    return f;
}

std::shared_ptr<TextField> fieldOf(double w, double h, const TextFormat& format) {
    auto field = std::make_shared<TextField>();
    field->setWidth(w);
    field->setHeight(h);
    field->setDefaultFormat(format);
    return field;
}

// Smallest rectangle holding the pixels with non-zero alpha; right and bottom are exclusive. A
// picture without ink keeps the start values and gives a negative size, for 121 x 40 that is {121,
// 40, -121, -40}.
IntRect inkBox(const Picture& p) {
    int left = p.width(), top = p.height(), right = 0, bottom = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            if ((p.pixel(x, y) >> 24) == 0) continue;
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    }
    return {left, top, right - left, bottom - top};
}

TEST(TextField, DrawsTextInsideTheGutterOnATransparentBoxSizedPicture) {
    auto field = fieldOf(120.5, 40, formatOfSize(20));
    field->setText("가나다");
    const Picture* p = field->contentPicture();
    ASSERT_NE(p, nullptr);
    // The fractional width 120.5 is rounded up to whole pixels.
    EXPECT_EQ(p->width(), 121);
    EXPECT_EQ(p->height(), 40);
    const IntRect ink = inkBox(*p);
    EXPECT_GE(ink.x, 2);
    EXPECT_GE(ink.y, 2);
    EXPECT_LE(ink.right(), 2 + measureTextWidth("가나다", formatOfSize(20)) + 1);
    EXPECT_EQ(p->pixel(0, 0), 0u);
    EXPECT_EQ(p->pixel(120, 39), 0u);
    EXPECT_EQ(field->lineMetrics(0).x, 2);
    EXPECT_EQ(field->lineMetrics(0).y, 2);
}

TEST(TextField, AutoSizeFitsTheBoxAndKeepsTheNamedEdge) {
    struct Case {
        AutoSize mode;
        double expectedX;  // for a box 100 wide at x 100 that becomes w wide
    };
    const TextFormat f = formatOfSize(24);
    const double w = measureTextWidth("안녕", f) + 4;
    // The box covers 100 to 200 at first: Left keeps 100, Center keeps the middle 150, Right keeps
    // 200. A w of 60 would give x 100, 120 and 140.
    for (const Case c : {Case{AutoSize::Left, 100}, Case{AutoSize::Center, 150 - w / 2}, Case{AutoSize::Right, 200 - w}}) {
        auto field = fieldOf(100, 100, f);
        field->setX(100);
        field->setText("안녕");
        field->setAutoSize(c.mode);
        EXPECT_NEAR(field->width(), w, 1e-9);
        EXPECT_NEAR(field->height(), field->textHeight() + 4, 1e-9);
        EXPECT_NEAR(field->x(), c.expectedX, 1e-9);
        field->setText("안녕하세요");
        EXPECT_NEAR(field->width(), field->textWidth() + 4, 1e-9);
        // Without word wrap a width set by hand does not last: the box goes back to fitting the
        // text.
        field->setWidth(500);
        EXPECT_NEAR(field->width(), field->textWidth() + 4, 1e-9);
    }
}

TEST(TextField, WordWrapBreaksAtTheInnerWidthAndAutoSizeFollowsOnlyTheHeight) {
    const TextFormat f = formatOfSize(20);
    // Room for three syllables plus half a pixel against rounding. Ten syllables then break as 3 +
    // 3 + 3 + 1, four lines, and fourteen need five.
    const double boxWidth = measureTextWidth("가나다", f) + 4 + 0.5;
    auto field = fieldOf(boxWidth, 10, f);
    field->setWordWrap(true);
    field->setAutoSize(AutoSize::Center);
    field->setText("가나다라마바사아자차");
    EXPECT_EQ(field->numLines(), 4);
    EXPECT_LE(field->textWidth(), boxWidth - 4);
    EXPECT_DOUBLE_EQ(field->width(), boxWidth);
    const double fourLines = field->height();
    EXPECT_NEAR(fourLines, field->textHeight() + 4, 1e-9);
    field->setText("가나다라마바사아자차카타파하");
    EXPECT_EQ(field->numLines(), 5);
    EXPECT_GT(field->height(), fourLines);
    EXPECT_DOUBLE_EQ(field->width(), boxWidth);
}

TEST(TextField, AlignsTextInsideTheBox) {
    TextFormat f = formatOfSize(20);
    const double w = measureTextWidth("가나", f);
    for (const TextAlign align : {TextAlign::Center, TextAlign::Right}) {
        f.align = align;
        auto field = fieldOf(204, 40, f);
        field->setText("가나");
        // The inner width is 204 - 4 = 200. For w = 40, Center starts at 2 + 80 = 82 and Right at
        // 2 + 160 = 162.
        const double expected = 2 + (align == TextAlign::Center ? (200 - w) / 2 : 200 - w);
        EXPECT_NEAR(field->lineMetrics(0).x, expected, 1e-9);
        // The wider tolerance allows for the gap between a glyph's origin and its first inked
        // pixel.
        EXPECT_NEAR(inkBox(*field->contentPicture()).x, expected, 3);
    }
}

TEST(TextField, HtmlTextShowsItsPlainText) {
    auto field = fieldOf(200, 40, formatOfSize(20));
    // The tag is dropped, the entity decoded, a lone < kept as text, and the carriage return
    // becomes a line break.
    field->setHtmlText("<font color='#CC0000'>빨강</font> &amp; 1 < 2\r끝");
    EXPECT_EQ(field->text(), "빨강 & 1 < 2\n끝");
    EXPECT_EQ(field->numLines(), 2);
    field->appendText("!");
    EXPECT_EQ(field->text(), "빨강 & 1 < 2\n끝!");
}

TEST(TextField, TypingCountsCodePointsAndBackspaceRemovesOne) {
    auto field = fieldOf(200, 31, formatOfSize(20));
    // A field that is not an input field ignores typing.
    field->typeText("무시");
    EXPECT_EQ(field->text(), "");
    field->setInput(true);
    field->setMaxChars(3);
    field->typeText("안녕하세요");
    EXPECT_EQ(field->text(), "안녕하");
    field->typeText("\b");
    EXPECT_EQ(field->text(), "안녕");
    // From two code points: a is typed and erased, the second backspace leaves one, b and the
    // emoji fill the limit of three, and c is dropped.
    field->typeText("a\b\bb😀c");
    EXPECT_EQ(field->text(), "안b😀");
    // More backspaces than characters; the surplus does nothing on empty text.
    field->typeText("\b\b\b\b\b");
    EXPECT_EQ(field->text(), "");
    // A limit of 0 means no limit.
    field->setMaxChars(0);
    field->typeText(std::string(300, 'x'));
    EXPECT_EQ(field->text().size(), 300u);
}

TEST(TextField, PictureIsCachedUntilTextFormatOrBoxChange) {
    auto field = fieldOf(100, 30, formatOfSize(20));
    field->setText("가");
    // An equal revision later means the same picture was handed out again, a greater one that it
    // was drawn anew.
    const uint64_t first = field->contentPicture()->revision();
    field->clearChanged();
    EXPECT_EQ(field->contentPicture()->revision(), first);
    EXPECT_FALSE(field->changed());

    field->setText("나");
    EXPECT_TRUE(field->changed());
    EXPECT_GT(field->contentPicture()->revision(), first);

    field->clearChanged();
    field->setDefaultFormat(formatOfSize(22));
    EXPECT_TRUE(field->changed());
    field->setWidth(150);
    EXPECT_EQ(field->contentPicture()->width(), 150);
}

TEST(TextField, BoxIsTheWholeHitAreaAndIgnoresScale) {
    auto field = fieldOf(80, 30, formatOfSize(20));
    field->setSelectable(false);
    // No text is set, so these points hit the bare box; its right edge at 80 is already outside.
    EXPECT_TRUE(field->hitTestContent({1, 1}));
    EXPECT_TRUE(field->hitTestContent({79.5, 29.5}));
    EXPECT_FALSE(field->hitTestContent({80, 10}));
    EXPECT_FALSE(field->hitTestContent({-0.5, 10}));
    field->setScaleX(2);
    EXPECT_EQ(field->width(), 80);
    // A negative width becomes 0, and a box without area has no picture.
    field->setWidth(-3);
    EXPECT_EQ(field->width(), 0);
    EXPECT_EQ(field->contentPicture(), nullptr);
}

}  // namespace
}  // namespace stage
