/*
 * Lays text out with QV_Line and compares the returned string with breaks worked out from measured
 * widths. The fixture gives the player a measuring field in MyTest, and fieldWidth() measures with
 * a second field of the same format, so expectations follow the font instead of fixed pixel
 * counts. A call also leaves results in the player's text state: MyLineWidth gets the line widths,
 * and the tag lists shift to match inserted breaks.
 */
#include <limits>
#include <string>

#include "PlayerFixture.h"
#include "stage/display/TextField.h"

namespace {

class ZmUtillLineBreak : public PlayerFixture {
protected:
    ZmUtillLineBreak() {
        // The format must be complete before field() is called below, since field() hands it to
        // the new field.
        format.size = 30;
        format.bold = true;
        format.letterSpacing = 1;
        player->m_pText->MyTest = field();
    }

    std::shared_ptr<stage::TextField> field() const {
        auto f = std::make_shared<stage::TextField>();
        f->setAutoSize(stage::AutoSize::Left);
        f->setDefaultFormat(format);
        return f;
    }

    // The width the text box's own field gives a line: its auto-sized box less the gutters.
    double fieldWidth(const std::string& line) const {
        auto f = field();
        f->setText(line);
        return f->width() - 2 * stage::TextField::kGutter;
    }

    std::string line(const std::string& text, double width, double lines = 15) {
        return utill.QV_Line(text, lines, width);
    }

    const std::vector<double>& widths() const { return player->m_pText->MyLineWidth; }

    stage::TextFormat format;
};

TEST_F(ZmUtillLineBreak, LinesBreakWhereTheMeasuredWidthIsExceeded) {
    const double three = fieldWidth("가나다");
    ASSERT_GT(fieldWidth("가나다라"), three);
    // A line exactly as wide as the limit stays whole; the break comes before 라, the first letter
    // to exceed it. Soft breaks are \r, and the last line gets one too.
    EXPECT_EQ(line("가나다라마바", three), "가나다\r라마바\r");
    // Index 0 holds 0, so the width of line n is found at index n.
    EXPECT_EQ(widths(), (std::vector<double>{0, three, fieldWidth("라마바")}));

    const double mixed = fieldWidth("ab가");
    ASSERT_LE(fieldWidth("나cd"), mixed);
    EXPECT_EQ(line("ab가나cd", mixed), "ab가\r나cd\r");

    EXPECT_EQ(line("ab", 1000), "ab\r");
    EXPECT_EQ(widths(), (std::vector<double>{0, fieldWidth("ab")}));
}

TEST_F(ZmUtillLineBreak, AWordLongerThanTheLineBreaksBetweenLetters) {
    const std::string word = "internationalization";
    const double width = fieldWidth("intern");
    const std::string laid = line(word, width);
    ASSERT_FALSE(laid.empty());
    EXPECT_EQ(laid.substr(0, 7), "intern\r");
    std::string joined;
    size_t from = 0;
    for (size_t cr = laid.find('\r'); cr != std::string::npos; from = cr + 1, cr = laid.find('\r', from)) {
        const std::string piece = laid.substr(from, cr - from);
        EXPECT_LE(fieldWidth(piece), width) << piece;
        // Adding the next line's first letter must overflow, which shows that no line was broken
        // early. One byte is one letter here because the word is ASCII.
        if (cr + 1 < laid.size()) {
            EXPECT_GT(fieldWidth(piece + laid[cr + 1]), width) << piece;
        }
        joined += piece;
    }
    EXPECT_EQ(joined, word);
}

TEST_F(ZmUtillLineBreak, HardBreaksStayAndOnlySoftBreaksAreInserted) {
    const double wide = 1000;
    const struct {
        const char* name;
        // A std::string, because the code 0 case needs an explicit length of 4; a plain literal
        // would end at the zero.
        std::string text;
        double lines;
        std::string laid;
    } cases[] = {
        {"line feed", "ab\ncd", 15, "ab\ncd\r"},
        {"trailing line feed", "ab\n", 15, "ab\n"},
        {"carriage return keeps the next character", "a\rXb", 15, "a\rX\rb\r"},
        {"carriage return and line feed", "a\r\nb", 15, "a\r\nb\r"},
        {"stops at code 0", std::string("a\0bc", 4), 15, "a\r"},
        {"first lines only", "1\n2\n3\n4", 2, "1\n2\n"},
        {"no lines", "abc", 0, ""},
        {"lines not a number", "abc", std::numeric_limits<double>::quiet_NaN(), ""},
        {"empty", "", 15, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line(c.text, wide, c.lines), c.laid);
    }

    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "줄\n";
    std::string fifteen;
    for (int i = 0; i < 15; ++i) fifteen += "줄\n";
    EXPECT_EQ(line(forty, wide), fifteen);
}

TEST_F(ZmUtillLineBreak, ACharacterWiderThanTheLineEndsTheText) {
    const double width = fieldWidth("a") + 0.5;
    ASSERT_GT(fieldWidth("가"), width);
    EXPECT_EQ(line("a가bc", width), "a\r");
    EXPECT_EQ(line("가bc", width), "");
}

TEST_F(ZmUtillLineBreak, TheThirtiethLineTakesTheRestUnbroken) {
    std::string hard;
    for (int i = 0; i < 29; ++i) hard += "a\n";
    const std::string rest = "abcdefghijklmnop";
    const double width = fieldWidth("abc");
    // The limit of 40 lines is out of reach, so it is the thirtieth line that ends the breaking,
    // though the rest is far wider than abc.
    EXPECT_EQ(line(hard + rest, width, 40), hard + rest + "\r");
    EXPECT_EQ(widths().size(), 30u);  // too wide to record for line 30
}

TEST_F(ZmUtillLineBreak, TagsMovePastInsertedBreaksAndThoseAtTheBreakSitOnIt) {
    ZmTextState& text = *player->m_pText;
    text.actionTag = {"", "", "", "w", "v.A", "c"};  // on 라, 마 and the end
    text.colorTag = {"1", "", "", "", "0"};
    const std::string laid = line("가나다라마", fieldWidth("가나다"));
    ASSERT_EQ(laid, "가나다\r라마\r");
    // The break goes in at index 3, where w sat: w stays there on the break, 라 gets an empty tag
    // at 4, and v.A moves from 4 to 5 with 마.
    EXPECT_EQ(text.actionTag, (std::vector<std::string>{"", "", "", "w", "", "v.A", "c"}));
    EXPECT_EQ(text.colorTag, (std::vector<std::string>{"1", "", "", "", "", "0"}));
    EXPECT_EQ(utill.QV_Replace_Color(text.colorTag, laid), "<font color=''>가나다\r라</font>마\r");
}

// A line stays while fewer lines than the maximum are kept.
TEST_F(ZmUtillLineBreak, AFractionalLineCountKeepsTheLineItHasBegun) {
    // With 2.5, lines are begun at counts 0, 1 and 2, which gives three. A comparison with NaN is
    // false, so no line is begun; infinity takes the whole text.
    const struct {
        double lines;
        const char* laid;
    } cases[] = {
        {2, "a\nb\n"},
        {2.5, "a\nb\nc\n"},
        {0.5, "a\n"},
        {0, ""},
        {-1, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), "a\nb\nc\nd\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(line("a\nb\nc\nd\n", 1000, c.lines), c.laid) << c.lines;
}

}  // namespace
