/*
 * Checks the steps that turn script text into field markup. Variables are substituted first, with
 * Korean particles and line break marks handled on the way; QV_Literal_Text then turns protected
 * characters of the values back into themselves, and QV_Replace_Color escapes the text and wraps
 * coloured stretches in font tags. The tests put variable records straight into the player's table
 * and load the text XML that supplies colours, sizes and layouts.
 */
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "stage/text/TextFormat.h"

namespace {

const char* kShippedTextXml = R"(<txscript><text size="30">
 <head x="10" y="224"/><normal x="190" y="163" extra="20"/><full x="75" y="115" extra="0"/>
 <color c1="#97a1ff" c2="#000000" c3="#008300" c4="#ffc341" c5="#0000ff" c6="#f0000f" c7="#fff000"
        c8="#0fff00" c9="#00fff0"/>
</text></txscript>)";

class ZmUtillTextPrep : public PlayerFixture {
protected:
    void textXml(const char* xml) { ASSERT_TRUE(player->txscript.load_string(xml)); }

    // Text and number are set independently, so a number variable can have an empty text and show
    // which of the two is read. The order of calls is the table order.
    void var(const std::string& name, const std::string& type, const std::string& text, double number = 0) {
        player->m_pVar.push_back({name, type, text, text, number});
    }
};

// 은, 이 and 을 follow a syllable with a final consonant; 는, 가 and 를 follow one without. In Unicode's
// syllable block, which starts at 가, the offset modulo 28 is 0 when there is no final: 과 lies at
// 252 = 9 * 28 and takes 는, while 박 lies at 4117, remainder 1, and takes 이.
TEST_F(ZmUtillTextPrep, ParticlesAgreeWithTheLastSyllableOfTheValue) {
    const struct {
        const char* value;
        const char* text;
        const char* expected;
    } cases[] = {
        {"사과", "$n;은 $n;이 $n;을", "사과는 사과가 사과를"},
        {"사과", "$n;는 $n;가 $n;를", "사과는 사과가 사과를"},
        {"수박", "$n;는 $n;가 $n;를", "수박은 수박이 수박을"},
        {"수박", "$n;은 $n;이 $n;을", "수박은 수박이 수박을"},
        {"과", "$n;은", "과는"},
        {"박", "$n;가", "박이"},
        {"가", "$n;은", "가는"},    // first syllable of the block
        {"힣", "$n;는", "힣은"},    // last syllable of the block
        {"사과", "$n;도 $n;와 $n;로", "사과도 사과와 사과로"},  // no other particles change
        {"Tom", "$n;은", "Tom은"},
        {"12", "$n;이", "12이"},
        {"１", "$n;은", "１은"},    // a full-width digit lies above the syllables
        {"", "$n;은", "은"},
        {"은비", "$n;$n;", "은비는비"},  // the second value's first character agrees
        {"사과", "은$n;", "은사과"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.text);
        EXPECT_EQ(utill.QV_Replace(c.text, "$n;", c.value), c.expected);
    }
    EXPECT_EQ(utill.QV_Replace("n;은", "n;", "사과"), "사과은");  // only "$" tokens agree
    EXPECT_EQ(utill.QV_Replace("a#p은#p", "#p", "\n"), "a\n은\n");
    // An empty token would match at every position, so the text must come back unchanged.
    EXPECT_EQ(utill.QV_Replace("abc", "", "x"), "abc");
}

TEST_F(ZmUtillTextPrep, VariablesAreSubstitutedInTableOrderThenLineBreakMarks) {
    // $b comes before $n in the table, so the $n; it brings in is still replaced, and 이 then
    // agrees with 사과 and becomes 가.
    var("$b", "string", "$n;");
    var("$n", "string", "사과");
    var("$a", "number", "7", 7);
    var("$big", "number", "", 100000);
    var("$half", "number", "", 0.5);
    var("$odd", "text", "x", 3);  // any type but "string" reads as its number
    var("", "string", "!");       // an empty name replaces nothing
    EXPECT_EQ(utill.QV_Replace_Var("$b;이 $a;개;#p$big; $half; $odd;"), "사과가 7개;\n100000 0.5 3");
}

TEST_F(ZmUtillTextPrep, ASubstitutedValueNeverFormsATag) {
    var("$typed", "string", "#p;#m.B;#11e8#");
    // In the text below this value is followed by the script's own p; and the two would join into
    // a #p break mark.
    var("$name", "string", "a#");
    const std::string text = utill.QV_Replace_Var("#1;$typed;#0;#p$name;p;");
    // The script's own tags and break stay; nothing of the values reads as a tag or a break.
    EXPECT_EQ(text.substr(0, 3), "#1;");
    // The first plain # after the opening tag is the script's #0; so those of $typed are held in
    // another form until QV_Literal_Text restores them.
    EXPECT_EQ(text.find('#', 3), text.find("#0;"));
    EXPECT_EQ(text.find('\n'), text.find("#0;") + 3);
    EXPECT_EQ(ZmUtill::QV_Literal_Text(text), "#1;#p;#m.B;#11e8##0;\na#p;");
}

// Removal repeats until no separator is left. Taking _11e8_ out of #11e8_11e8_# joins the remains
// into #11e8#, which must go as well; a lone _11e8 is no separator and stays.
TEST_F(ZmUtillTextPrep, TypedTextLosesTheSaveDataSeparators) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"홍길동", "홍길동"}, {"#11e8#", ""}, {"a_11e8_b", "ab"}, {"__11e8_11e8_", ""},
        {"#11e8_11e8_#", ""}, {"#p; <b> & _11e8", "#p; <b> & _11e8"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZmUtill::QV_Typed_Value(c.typed), c.kept) << c.typed;
}

TEST_F(ZmUtillTextPrep, ColourDigitsBecomeFontSpans) {
    textXml(kShippedTextXml);
    // Tag i belongs to character i of the unescaped text, counted in code points. A single digit 1
    // to 9 opens a span, 0 closes the innermost one, and a tag past the last character has no
    // effect.
    const struct {
        const char* name;
        std::vector<std::string> tags;
        const char* text;
        const char* markup;
    } cases[] = {
        {"one word", {"3", "", "", "", "0"}, "word rest", "<font color='#008300'>word</font> rest"},
        {"nested", {"1", "2", "0", "0"}, "abcd", "<font color='#97a1ff'>a<font color='#000000'>b</font>c</font>d"},
        {"left open", {"", "9"}, "abc", "a<font color='#00fff0'>bc"},
        {"at the end", {"", "", "1"}, "ab", "ab"},
        {"no colour", {"05", "-1", ""}, "abc", "abc"},
        {"code points", {"", "4", "0"}, "가나다", "가<font color='#ffc341'>나</font>다"},
        {"escaped", {"", "5", "0"}, "a<b&c", "a<font color='#0000ff'>&lt;</font>b&amp;c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utill.QV_Replace_Color(c.tags, c.text), c.markup);
    }
}

TEST_F(ZmUtillTextPrep, ScriptAndVariableTextShowsAsItselfInTheField) {
    var("$v", "string", "<b>&amp;</b>");
    const std::string text = ZmUtill::QV_Literal_Text(utill.QV_Replace_Var("1 < 2 && $v; \"'"));
    const stage::StyledText shown = stage::parseHtml(utill.QV_Replace_Color({"1", "", "0"}, text));
    EXPECT_EQ(shown.text, "1 < 2 && <b>&amp;</b> \"'");
}

TEST_F(ZmUtillTextPrep, MissingTextXmlLeavesColoursEmpty) {
    EXPECT_EQ(utill.QV_Replace_Color({"1", "0"}, "ab"), "<font color=''>a</font>b");
}

TEST_F(ZmUtillTextPrep, TextXmlGivesSizeLayoutsAndColours) {
    textXml(kShippedTextXml);
    ZmTextConfig shipped = utill.QV_Text_Config();
    EXPECT_EQ(shipped.size, 30);
    EXPECT_EQ(shipped.headX, 10);
    EXPECT_EQ(shipped.headY, 224);
    EXPECT_EQ(shipped.normal.x, 190);
    EXPECT_EQ(shipped.normal.y, 163);
    EXPECT_EQ(shipped.normal.extra, 20);
    EXPECT_EQ(shipped.full.x, 75);
    EXPECT_EQ(shipped.full.y, 115);
    EXPECT_EQ(shipped.full.extra, 0);
    EXPECT_EQ(shipped.color[0], "#97a1ff");
    EXPECT_EQ(shipped.color[8], "#00fff0");
    // The layouts are compared by address; the switch from full to normal lies between 319 and
    // 320.
    EXPECT_EQ(&shipped.layoutFor(320), &shipped.normal);
    EXPECT_EQ(&shipped.layoutFor(319), &shipped.full);

    // Missing elements, missing attributes, empty values and malformed numbers such as 1,5 must
    // give the same defaults.
    for (const char* xml : {"<txscript/>", "<txscript><text size='' ><head x='a' y=''/><normal x='?' extra='x'/>"
                                           "<full y='1,5'/><color c1=''/></text></txscript>"}) {
        SCOPED_TRACE(xml);
        textXml(xml);
        const ZmTextConfig config = utill.QV_Text_Config();
        EXPECT_EQ(config.size, 18);
        EXPECT_EQ(config.headX, 0);
        EXPECT_EQ(config.headY, -47);
        EXPECT_EQ(config.normal.x, 40);
        EXPECT_EQ(config.normal.y, 65);
        EXPECT_EQ(config.normal.extra, 0);
        EXPECT_EQ(config.full.x, 50);
        EXPECT_EQ(config.full.y, 90);
        EXPECT_EQ(config.full.extra, 0);
        for (const std::string& colour : config.color) EXPECT_EQ(colour, "");
    }
}

}  // namespace
