/*
 * Checks the way from markup to styled text, along with the escaping and UTF-8 helpers around it.
 * A table of cases compares parseHtml's text and colour spans with exact results, and further
 * tests feed it cut-off markup and escaped text. Malformed input is expected to give usable text,
 * never an error.
 */
#include <gtest/gtest.h>

#include "stage/text/TextFormat.h"
#include "stage/text/Utf8.h"

namespace stage {
namespace {

struct HtmlCase {
    const char* name;
    std::string html;
    StyledText expected;
};

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// Each table row becomes a test of its own, named after the row's name field, so a failure points
// at its case.
class ParseHtml : public testing::TestWithParam<HtmlCase> {};

TEST_P(ParseHtml, GivesTextAndColourSpans) {
    const HtmlCase& c = GetParam();
    EXPECT_EQ(parseHtml(c.html), c.expected) << c.html;
}

// Spans count bytes of the resulting text, with the end excluded: "안" takes three bytes, so a
// coloured "녕" is 3 to 6. A font tag without a usable colour still claims its own closing tag, so
// in the empty-colour case "c" stays red and the neighbouring pieces form one span from 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHtml,
    testing::Values(
        HtmlCase{"PlainText", "abc", {"abc", {}}},
        HtmlCase{"SingleQuotes", "a<font color='#FF0000'>bc</font>d", {"abcd", {{1, 3, kRed}}}},
        HtmlCase{"DoubleQuotes", "<font color=\"#0000ff\">x</font>", {"x", {{0, 1, kBlue}}}},
        HtmlCase{"BareValueAndUpperCaseTag", "<FONT COLOR=#ff0000>x</Font>y", {"xy", {{0, 1, kRed}}}},
        HtmlCase{"NestedInnerWinsOuterResumes",
                 "<font color='#FF0000'>a<font color='#0000FF'>b</font>c</font>",
                 {"abc", {{0, 1, kRed}, {1, 2, kBlue}, {2, 3, kRed}}}},
        HtmlCase{"EmptyColourKeepsEnclosingColour",
                 "<font color='#FF0000'>a<font color=''>b</font>c</font>d", {"abcd", {{0, 3, kRed}}}},
        HtmlCase{"UnclosedSpanRunsToEnd", "a<font color='#FF0000'>bc", {"abc", {{1, 3, kRed}}}},
        HtmlCase{"StrayCloseIgnored", "a</font>b", {"ab", {}}},
        HtmlCase{"KoreanByteOffsets", "안<font color='#FF0000'>녕</font>하", {"안녕하", {{3, 6, kRed}}}},
        HtmlCase{"LineBreaks", "a\rb\nc\r\nd<br>e<BR/>f<br />g", {"a\nb\nc\nd\ne\nf\ng", {}}},
        HtmlCase{"Entities", "&lt;&gt;&amp;&quot;&apos;&#54620;&#xAE00;", {"<>&\"'한글", {}}},
        HtmlCase{"UnknownEntityAndLoneAmpersand", "a & b &bogus; &#xD800; &", {"a & b &bogus; &#xD800; &", {}}},
        HtmlCase{"LoneLessThan", "1 < 2 <3 a<", {"1 < 2 <3 a<", {}}},
        HtmlCase{"UnknownTagsDroppedTextKept", "<p>x</p><b>y</b><i>", {"xy", {}}},
        HtmlCase{"QuotedGreaterThanInsideTag", "<font color='>'>x</font>", {"x", {}}},
        HtmlCase{"UnterminatedQuoteEndsAtFirstGreaterThan", "<font color='#FF0000>x</font>", {"x", {{0, 1, kRed}}}},
        HtmlCase{"UnterminatedTagIsText", "a<font color='#FF0000'", {"a<font color='#FF0000'", {}}},
        HtmlCase{"BadColourValues", "<font color='#12345'>a</font><font color='red'>b</font>", {"ab", {}}},
        HtmlCase{"Empty", "", {"", {}}}),
    [](const testing::TestParamInfo<HtmlCase>& info) { return std::string(info.param.name); });

TEST(ParseHtml, NeverCrashesOnTruncationsOfMarkup) {
    const std::string html = "<font color='#FF0000'>가&amp;<font color=\"#00FF00\">나<br/>&#x41;</font></font>&lt";
    // Cutting at every byte also splits tags, entities and the Korean characters, which take three
    // bytes each.
    for (size_t n = 0; n <= html.size(); ++n) {
        const StyledText t = parseHtml(html.substr(0, n));
        for (const ColorSpan& s : t.spans) {
            // A span must be non-empty and lie within the text, even when its tag was cut off
            // right after opening.
            EXPECT_LT(s.begin, s.end);
            EXPECT_LE(s.end, t.text.size());
        }
    }
}

TEST(PlainText, TurnsEveryLineBreakIntoLineFeed) {
    EXPECT_EQ(plainText("a\rb\r\nc\nd\r"), (StyledText{"a\nb\nc\nd\n", {}}));
    // Plain text isn't parsed, so tags and entities stay as typed.
    EXPECT_EQ(plainText("<font>&amp;"), (StyledText{"<font>&amp;", {}}));
}

TEST(EscapeHtml, RoundTripsThroughTheParser) {
    const std::string text = "<font color='#FF0000'> & \"가\"";
    // Both kinds of quote are escaped as well, so the result could also stand inside an attribute.
    EXPECT_EQ(escapeHtml(text), "&lt;font color=&apos;#FF0000&apos;&gt; &amp; &quot;가&quot;");
    EXPECT_EQ(parseHtml(escapeHtml(text)).text, text);
}

TEST(Utf8, CountsCodePointsAndReplacesMalformedBytes) {
    EXPECT_EQ(toCodePoints("a안😀"), U"a안😀");
    // Each bad byte gets its own replacement character: one for the stray byte and two for the
    // overlong pair.
    EXPECT_EQ(toCodePoints("a\xFF\xE0\x80z"), U"a\uFFFD\uFFFD\uFFFDz");  // stray byte, overlong
    EXPECT_EQ(toCodePoints("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");     // surrogate
    EXPECT_EQ(toCodePoints("\xEC\x95"), U"\uFFFD\uFFFD");               // truncated
    EXPECT_EQ(toUtf8(U"a안😀"), "a안😀");
    // A lone surrogate and a value above 0x10FFFF have no valid UTF-8 form, so each becomes the
    // replacement character.
    EXPECT_EQ(toUtf8(std::u32string{char32_t{0xD800}, char32_t{0x110000}}), "\uFFFD\uFFFD");
}

TEST(Utf8, StandInKeepsByteOffsets) {
    // The explicit length of 8 keeps the zero byte from ending the string. That byte is replaced
    // too, and the result is again 8 bytes long, so offsets into the original still fit.
    EXPECT_EQ(withMalformedBytesReplaced(std::string("안\xFF\0b\xEC\x95", 8), '?'), "안??b??");
}

}  // namespace
}  // namespace stage
