/*
 * Checks text measuring, wrapping, alignment and drawing, mostly by reaching one number along two
 * routes: measured widths against ink columns in a rendered picture, or line metrics against sums
 * of ascent, descent and leading. The helpers build a format of a given size, draw text at the
 * origin of a fresh picture and read its alpha channel. Font names are compared literally and a
 * font file is copied from a system folder, so the machine needs the Nanum Gothic font. Registered
 * fonts are shared by the whole process, which the first test allows for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "stage/text/FontContext.h"
#include "stage/text/TextLayout.h"
#include "support/TempFolder.h"

namespace stage {
namespace {

TextFormat formatOfSize(double size) {
    TextFormat f;
    f.size = size;
    return f;
}

// Draws with neither a wrap width nor an align width, so the text starts at x 0 and ink columns
// compare directly with measured widths. Text wider than the picture would lose its right end and
// falsify inkRight.
Picture drawn(const StyledText& text, const TextFormat& format, int width = 640, int height = 80) {
    TextLayout layout;
    layout.setFormat(format);
    layout.setText(text);
    auto picture = Picture::create(width, height);
    EXPECT_TRUE(picture);
    layout.draw(*picture, {0, 0});
    return std::move(*picture);
}

uint32_t alphaOf(uint32_t argb) { return argb >> 24; }

// One past the rightmost column with any ink; 0 for a blank picture.
int inkRight(const Picture& p) {
    // Scanning from the right lets the first inked column decide. Ink in column 0 alone gives 1,
    // which keeps it apart from the 0 of a blank picture.
    for (int x = p.width() - 1; x >= 0; --x) {
        for (int y = 0; y < p.height(); ++y) {
            if (alphaOf(p.pixel(x, y)) > 0) return x + 1;
        }
    }
    return 0;
}

TEST(TextLayout, DefaultFaceIsTheInstalledHangulGothic) {
    // The Hangul name and the Latin name belong to one family, and the Latin one comes back. A
    // name that matches nothing returns unchanged.
    EXPECT_EQ(installedFamily("나눔고딕"), "NanumGothic");
    EXPECT_EQ(installedFamily("No Such Family 123"), "No Such Family 123");
    // A registered font may take over as default, and the folder test below can run first when
    // tests are shuffled.
    if (embeddedFonts().empty()) {
        EXPECT_EQ(defaultFontFamily(), "NanumGothic");
    }
}

TEST(TextLayout, KoreanRendersWithoutUnknownGlyphs) {
    for (const bool bold : {false, true}) {
        TextFormat f = formatOfSize(30);
        f.bold = bold;
        TextLayout layout;
        layout.setFormat(f);
        layout.setText(plainText("안녕하세요, 나눔고딕 한글 렌더링! 1234 ABC"));
        EXPECT_EQ(layout.unknownGlyphCount(), 0);
        EXPECT_GT(layout.textWidth(), 0);
    }
}

// Appending a glyph moves its ink right by exactly the measured width of what precedes it.
TEST(TextLayout, MeasuredWidthIsTheRenderedAdvance) {
    for (const double spacing : {0.0, 1.0}) {
        TextFormat f = formatOfSize(32);
        f.bold = true;
        f.letterSpacing = spacing;
        // The tail's ink end holds its own bearing and glyph width. Subtracting it leaves just the
        // advance of the prefix: with a tail ending at 28 and a prefix measuring 150.4, the ink
        // should end at 178 or 179. Spacing after the tail leaves no ink, so it doesn't disturb
        // the result.
        const int tailInk = inkRight(drawn(plainText("요"), f));
        ASSERT_GT(tailInk, 0);
        for (const char* s : {"안녕하세요", "Hello, world", "가나다 abc 123"}) {
            const double measured = measureTextWidth(s, f);
            const int ink = inkRight(drawn(plainText(std::string(s) + "요"), f));
            EXPECT_NEAR(ink - tailInk, measured, 1.0) << s << " spacing " << spacing;
        }
    }
}

TEST(TextLayout, WidthsAreAdditiveAndScaleLinearly) {
    for (const double spacing : {0.0, 1.0}) {
        TextFormat f = formatOfSize(32);
        f.letterSpacing = spacing;
        // The sum holds with letter spacing too, because the spacing follows each character: 5 + 3
        // characters carry as many units as the 8 of the joined text.
        EXPECT_NEAR(measureTextWidth("안녕하세요", f) + measureTextWidth(" 세계", f), measureTextWidth("안녕하세요 세계", f), 1.0);
    }
    const double at32 = measureTextWidth("안녕하세요 world", formatOfSize(32));
    // Rounding every advance to whole pixels could add up over these eleven characters and break
    // the 1 pixel tolerance.
    EXPECT_NEAR(measureTextWidth("안녕하세요 world", formatOfSize(64)), 2 * at32, 1.0);
    EXPECT_NEAR(measureTextWidth("안녕하세요 world", formatOfSize(16)), at32 / 2, 1.0);
    std::printf("width of 안녕하세요 at 32 px: %.3f (bold %.3f)\n", measureTextWidth("안녕하세요", formatOfSize(32)),
                [] { TextFormat f = formatOfSize(32); f.bold = true; return measureTextWidth("안녕하세요", f); }());
}

TEST(TextLayout, LetterSpacingFollowsEveryCharacter) {
    TextFormat f = formatOfSize(20);
    const double plain = measureTextWidth("가나다", f);
    f.letterSpacing = 2;
    // Three characters gain 2 each, so 6 in all; spacing placed only between them would give 4.
    EXPECT_NEAR(measureTextWidth("가나다", f), plain + 3 * 2, 0.01);
    EXPECT_EQ(measureTextWidth("", f), 0);
}

TEST(TextLayout, LastTextWidthFollowsEveryChangeOfTextAndFormat) {
    TextFormat bold = formatOfSize(32);
    bold.bold = true;
    TextFormat spaced = formatOfSize(32);
    spaced.letterSpacing = 4;
    // Order matters, because a single LastTextWidth answers them all: a repeat, a longer text,
    // bold, spacing, an empty text, an earlier text again and finally a smaller size. A width
    // remembered across one of these changes would differ from the fresh measurement.
    const std::vector<std::pair<std::string, TextFormat>> asks = {
        {"가나", formatOfSize(32)}, {"가나", formatOfSize(32)}, {"가나다", formatOfSize(32)}, {"가나다", bold},
        {"가나다", spaced},         {"", spaced},               {"가나", formatOfSize(32)}, {"가나", formatOfSize(16)},
    };
    LastTextWidth last;
    for (const auto& [text, format] : asks) {
        SCOPED_TRACE(text + " at " + std::to_string(format.size));
        EXPECT_EQ(last.of(text, format), measureTextWidth(text, format));
    }
}

TEST(TextLayout, ColourSpansLandOnTheirGlyphs) {
    TextFormat f = formatOfSize(32);
    const StyledText text = parseHtml("<font color='#FF0000'>가가</font><font color=\"#0000FF\">나나</font>");
    const Picture p = drawn(text, f);
    const double split = measureTextWidth("가가", f);
    int red = 0, blue = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const uint32_t px = p.pixel(x, y);
            if (alphaOf(px) == 0) continue;
            const uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            EXPECT_EQ(g, 0u);
            // Columns within 1 pixel of the split are checked for green only, since the soft edges
            // of both neighbouring glyphs may fall there.
            if (x < split - 1) {
                EXPECT_EQ(b, 0u) << x << "," << y;
                red += r > 0;
            } else if (x > split + 1) {
                EXPECT_EQ(r, 0u) << x << "," << y;
                blue += b > 0;
            }
        }
    }
    // A blank picture would pass every check in the loop, so a minimum of coloured pixels shows
    // that both spans were drawn.
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
}

TEST(TextLayout, TextOutsideSpansTakesFormatColourFullyOpaque) {
    TextFormat f = formatOfSize(32);
    f.color = 0x00FF00;
    const Picture p = drawn(plainText("■"), f);
    bool opaqueGreen = false;
    for (uint32_t px : p.pixels()) {
        // The mask drops alpha and green, so soft edge pixels pass at whatever strength as long as
        // they hold no red or blue.
        if (alphaOf(px) > 0) {
            EXPECT_EQ(px & 0xFF00FF, 0u);
        }
        // The format colour carries no alpha byte. A pixel fully inside the solid square must
        // still come out with alpha 0xFF.
        opaqueGreen |= px == 0xFF00FF00;
    }
    EXPECT_TRUE(opaqueGreen);
}

TEST(TextLayout, WrapsAtWidthAndBreaksHangulAnywhere) {
    TextFormat f = formatOfSize(20);
    const double three = measureTextWidth("가나다", f);
    TextLayout layout;
    layout.setFormat(f);
    layout.setText(plainText("가나다라마바사아자차"));
    layout.setWrapWidth(three + 1);
    // Ten syllables at three to a line make 3 + 3 + 3 + 1. The text has no spaces, so these breaks
    // fall between syllables.
    ASSERT_EQ(layout.lineCount(), 4);
    size_t next = 0;
    for (int i = 0; i < 4; ++i) {
        const LineMetrics m = layout.lineMetrics(i);
        EXPECT_LE(m.width, three + 1);
        // Each line begins where the previous one ended, so no byte is lost or repeated. The
        // offsets count UTF-8 bytes: ten syllables of 3 bytes end at 30.
        EXPECT_EQ(m.begin, next);
        next = m.end;
    }
    EXPECT_EQ(next, std::string("가나다라마바사아자차").size());
    const LineMetrics last = layout.lineMetrics(3);
    EXPECT_DOUBLE_EQ(layout.textHeight(), last.y + last.ascent + last.descent);
    // An index one past the last line yields metrics of zero height.
    EXPECT_EQ(layout.lineMetrics(4).height, 0);

    layout.setText(plainText("hello world again"));
    layout.setWrapWidth(measureTextWidth("hello world", f) + 1);
    ASSERT_EQ(layout.lineCount(), 2);
    // The space at the break stays with the first line, so the second begins at byte 12.
    EXPECT_EQ(layout.lineMetrics(1).begin, std::string("hello world ").size());
}

TEST(TextLayout, HardBreaksAndLeadingSetTheLinePitch) {
    TextFormat f = formatOfSize(30);
    TextLayout layout;
    layout.setFormat(f);
    layout.setText(parseHtml("가\r나<br>다"));
    ASSERT_EQ(layout.lineCount(), 3);
    const double pitch = layout.lineMetrics(1).y - layout.lineMetrics(0).y;
    EXPECT_NEAR(pitch, layout.lineMetrics(0).ascent + layout.lineMetrics(0).descent, 0.01);
    f.leading = 5;
    // A new format has to take effect on text that was set earlier. Leading counts in each line's
    // pitch but not below the last line: with a pitch of 35, the three lines take 3 * 35 + 2 * 5 =
    // 115.
    layout.setFormat(f);
    EXPECT_NEAR(layout.lineMetrics(1).y - layout.lineMetrics(0).y, pitch + 5, 0.01);
    EXPECT_NEAR(layout.lineMetrics(0).height, pitch + 5, 0.01);
    EXPECT_NEAR(layout.textHeight(), 3 * pitch + 2 * 5, 0.01);
}

TEST(TextLayout, AlignsLinesWithinTheReferenceWidth) {
    struct Case {
        TextAlign align;
        double expectedX;
    };
    TextFormat f = formatOfSize(20);
    const double w = measureTextWidth("가나", f);
    // A text 40 wide would start at 0, 80 and 160 in turn.
    for (const Case c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, (200 - w) / 2}, Case{TextAlign::Right, 200 - w}}) {
        f.align = c.align;
        TextLayout layout;
        layout.setFormat(f);
        layout.setText(plainText("가나"));
        layout.setAlignWidth(200);
        EXPECT_NEAR(layout.lineMetrics(0).x, c.expectedX, 0.01);
        // With no reference width left, centred and right-aligned lines also start at 0.
        layout.setAlignWidth(std::nullopt);
        EXPECT_NEAR(layout.lineMetrics(0).x, 0, 0.01);
    }
}

TEST(TextLayout, SurvivesOddInput) {
    TextFormat f = formatOfSize(std::nan(""));
    f.letterSpacing = std::nan("");
    f.leading = 1e300;
    TextLayout layout;
    layout.setFormat(f);
    // The explicit length of 4 keeps the zero byte and the b after it; without it the string would
    // stop at the zero. The 99 in the first span reaches far beyond those four bytes.
    layout.setText({std::string("a\xFF\0b", 4), {{0, 99, 0xFF0000}, {3, 1, 0}}});
    layout.setWrapWidth(-5);
    EXPECT_GE(layout.lineCount(), 1);
    EXPECT_TRUE(std::isfinite(layout.textWidth()));
    auto p = Picture::create(8, 8);
    // Nothing is compared afterwards: drawing this far outside the picture merely has to return.
    layout.draw(*p, {-100, 1e9});
}

TEST(Fonts, RegistersTheFontFilesOfAFolder) {
    const TempFolder temp("fonts");
    const std::filesystem::path& folder = temp.path();
    // The upper-case ending shows that the extension is matched regardless of case.
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / "NanumGothic.TTF",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "readme.txt") << "not a font";
    std::ofstream(folder / "broken.ttf") << "not a font either";

    EXPECT_TRUE(registerFontFolder((folder / "missing").string()).empty());
    // The text file and the broken font add no family and don't stop the good font from being
    // registered.
    EXPECT_EQ(registerFontFolder(folder.string()), std::vector<std::string>{"NanumGothic"});
    EXPECT_EQ(embeddedFonts(), std::vector<std::string>{"NanumGothic"});
    EXPECT_EQ(defaultFontFamily(), "NanumGothic");
    EXPECT_EQ(TextLayout{}.unknownGlyphCount(), 0);
}

}  // namespace
}  // namespace stage
