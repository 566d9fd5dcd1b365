/*
 * Checks how the script library reads instructions and attributes out of the XML, and how it turns
 * their text into numbers, percentages and colours. The first fixture loads one script, enters
 * scene "s1" and fetches three instructions, which the accessor tests then query at rising depth:
 * the node itself, its children, its nth child, and the children of that child. The recurring
 * question is when the caller's default applies and when NaN or 0 comes back instead, since the
 * accessor families differ in this. The number and colour tests at the end need no script.
 */
#include <cmath>
#include <limits>

#include "PlayerFixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The odd values are test data: a blank y, a speed that is no number, an empty color, a comment
// between two instructions, and two object nodes that share the name "o1". Changing one of them
// changes the expectations below.
const char* kScript = R"(<qvscript>
 <scene>
  <node name="s1">
   <inst>
    <page id="0">
     <content x="0" y=" " speed="abc" color=""><text data="A"/><text data="B"/></content>
     <!-- between instructions -->
     <switch>
      <case title="one"><goto scene="s2" page="3"/></case>
      <case title="two"><goto scene="s3"/><goto scene="s4"/></case>
     </switch>
     <image name="P">
      <button active="0"><goto page="2"/><sound name="click"/></button>
      <fadein width="50%" height="120" x="50x" y="abc" rotate="" option="%"/>
     </image>
    </page>
    <page id="1"><background/></page>
   </inst>
  </node>
 </scene>
 <object>
  <node name="o1" type="image"/>
  <node name="o1" play="1"/>
  <node name="o2" title="한글&#9;탭&#10;&amp;"/>
 </object>
</qvscript>)";

class ZmUtillAccessors : public PlayerFixture {
protected:
    void SetUp() override {
        loadScript(kScript);
        // The scene has to be set before the lookups, because instructions are searched in the
        // current scene and an empty scene name finds none.
        player->setScene("s1");
        content = utill.QV_Get_Inst_Node(0, 0);
        choice = utill.QV_Get_Inst_Node(0, 1);
        image = utill.QV_Get_Inst_Node(0, 2);
    }
    ZmInstNode content, choice, image;
};

TEST_F(ZmUtillAccessors, InstructionsArePickedByElementPosition) {
    // The ASSERT guards the nodes[0] accesses that follow.
    ASSERT_EQ(content.nodes.size(), 1u);
    EXPECT_STREQ(content.nodes[0].name(), "content");
    EXPECT_STREQ(choice.nodes[0].name(), "switch");  // the comment is no instruction
    EXPECT_STREQ(image.nodes[0].name(), "image");
    // An index past the end, a page that does not exist, a NaN page and a negative index all give
    // an empty node, not a failure.
    EXPECT_TRUE(utill.QV_Get_Inst_Node(0, 3).empty());
    EXPECT_TRUE(utill.QV_Get_Inst_Node(2, 0).empty());
    EXPECT_TRUE(utill.QV_Get_Inst_Node(kNaN, 0).empty());
    EXPECT_TRUE(utill.QV_Get_Inst_Node(0, -1).empty());
    EXPECT_TRUE(utill.QV_Check_Inst(1, "background"));
    EXPECT_FALSE(utill.QV_Check_Inst(0, "background"));
    EXPECT_FALSE(utill.QV_Check_Inst(9, "background"));

    player->setScene("");  // a pending jump: no current scene
    EXPECT_TRUE(utill.QV_Get_Inst_Node(0, 0).empty());
    EXPECT_FALSE(utill.QV_Check_Inst(1, "background"));
}

// An attribute that is present but empty counts as missing: color="" gives "d". With std::nullopt
// as the default, the caller can tell that there was no usable text.
TEST_F(ZmUtillAccessors, NodeAccessorsFallBackOnEmptyText) {
    EXPECT_EQ(utill.QV_Get_Inst_Node_String(content, "x", "d"), "0");
    EXPECT_EQ(utill.QV_Get_Inst_Node_String(content, "color", "d"), "d");
    EXPECT_EQ(utill.QV_Get_Inst_Node_String(content, "missing", "d"), "d");
    EXPECT_EQ(utill.QV_Get_Inst_Node_String(content, "missing", std::nullopt), std::nullopt);

    EXPECT_EQ(utill.QV_Get_Inst_Node_Number(content, "x", 7), 0);
    // A blank is not empty text: y=" " converts to 0, whereas speed="abc" is not a number and
    // gives the default 7.
    EXPECT_EQ(utill.QV_Get_Inst_Node_Number(content, "y", 7), 0);
    EXPECT_EQ(utill.QV_Get_Inst_Node_Number(content, "speed", 7), 7);
    EXPECT_EQ(utill.QV_Get_Inst_Node_Number(content, "missing", 7), 7);
    EXPECT_TRUE(std::isnan(utill.QV_Get_Inst_Node_Number(content, "speed", kNaN)));
}

// Unlike the node accessor, which replaces "abc" by the default, the child accessor returns NaN
// for it; the default covers just empty or missing attributes and missing children.
TEST_F(ZmUtillAccessors, SubAccessorsJoinChildrenAndKeepNotANumber) {
    EXPECT_TRUE(utill.QV_Get_Inst_Sub_Check(content, "text"));
    EXPECT_FALSE(utill.QV_Get_Inst_Sub_Check(content, "goto"));
    // The values of both text children are joined in document order, "A" then "B".
    EXPECT_EQ(utill.QV_Get_Inst_Sub_String(content, "text", "data", "d"), "AB");
    EXPECT_EQ(utill.QV_Get_Inst_Sub_String(content, "text", "missing", "d"), "d");
    EXPECT_EQ(utill.QV_Get_Inst_Sub_Number(image, "fadein", "height", 5), 120);
    EXPECT_EQ(utill.QV_Get_Inst_Sub_Number(image, "fadein", "rotate", 5), 5);
    EXPECT_TRUE(std::isnan(utill.QV_Get_Inst_Sub_Number(image, "fadein", "y", 5)));
    EXPECT_EQ(utill.QV_Get_Inst_Sub_Number(image, "fadeout", "x", 5), 5);
}

// A plain number is taken as it is, so height stays 120. With a suffix it is a share of the
// default: "50%" of 400 is 200, and "50x" is treated the same way. Text without a number, empty
// text and a missing attribute give the full 400, but a lone "%" gives 0.
TEST_F(ZmUtillAccessors, PersentScalesTheDefault) {
    const struct {
        const char* attr;
        double expected;
    } cases[] = {{"height", 120}, {"width", 200}, {"x", 200}, {"y", 400}, {"rotate", 400}, {"missing", 400},
                 {"option", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attr);
        EXPECT_EQ(utill.QV_Get_Inst_Sub_Persent(image, "fadein", c.attr, 400), c.expected);
    }
}

TEST_F(ZmUtillAccessors, SubAReadsTheNthChild) {
    // Children are counted from 1 here, so with two cases index 2 is the last one, and both 0 and
    // 3 yield the default.
    EXPECT_TRUE(utill.QV_Get_Inst_SubA_Check(choice, "case", 2));
    EXPECT_FALSE(utill.QV_Get_Inst_SubA_Check(choice, "case", 3));
    EXPECT_EQ(utill.QV_Get_Inst_SubA_String(choice, "case", 1, "title", "d"), "one");
    EXPECT_EQ(utill.QV_Get_Inst_SubA_String(choice, "case", 2, "title", "d"), "two");
    EXPECT_EQ(utill.QV_Get_Inst_SubA_String(choice, "case", 3, "title", "d"), "d");
    EXPECT_EQ(utill.QV_Get_Inst_SubA_String(choice, "case", 0, "title", "d"), "d");
    // The title "one" exists but is no number, hence NaN; the default 4 is for the missing
    // attribute in the next check.
    EXPECT_TRUE(std::isnan(utill.QV_Get_Inst_SubA_Number(choice, "case", 1, "title", 4)));
    EXPECT_EQ(utill.QV_Get_Inst_SubA_Number(choice, "case", 1, "missing", 4), 4);
}

TEST_F(ZmUtillAccessors, SubSReadsGrandchildrenOfOneOrEveryChild) {
    EXPECT_EQ(utill.QV_Get_Inst_SubS_String(choice, "case", 1, "goto", "scene", "d"), "s2");
    EXPECT_EQ(utill.QV_Get_Inst_SubS_String(choice, "case", 2, "goto", "scene", "d"), "s3s4");
    // Index 0 stands for all children: "s2" of the first case is followed by "s3" and "s4" of the
    // second.
    EXPECT_EQ(utill.QV_Get_Inst_SubS_String(choice, "case", 0, "goto", "scene", "d"), "s2s3s4");
    EXPECT_EQ(utill.QV_Get_Inst_SubS_String(choice, "case", 3, "goto", "scene", "d"), "d");
    // The button does have a goto, but one without a scene attribute, so the default is returned.
    EXPECT_EQ(utill.QV_Get_Inst_SubS_String(image, "button", 0, "goto", "scene", "d"), "d");
    EXPECT_EQ(utill.QV_Get_Inst_SubS_String(image, "button", 0, "sound", "name", "d"), "click");
    EXPECT_EQ(utill.QV_Get_Inst_SubS_Number(choice, "case", 1, "goto", "page", 9), 3);
    EXPECT_EQ(utill.QV_Get_Inst_SubS_Number(choice, "case", 2, "goto", "page", 9), 9);
    EXPECT_TRUE(std::isnan(utill.QV_Get_Inst_SubS_Number(choice, "case", 1, "goto", "scene", 9)));
}

TEST_F(ZmUtillAccessors, ObjectNodesAreFoundByName) {
    const auto o1 = utill.QV_Get_Object_Node("o1");
    // Both nodes named "o1" are collected, and an attribute may come from either: type is on the
    // first node, play on the second.
    EXPECT_EQ(o1.nodes.size(), 2u);
    EXPECT_EQ(utill.QV_Get_Inst_Node_String(o1, "type", "d"), "image");
    EXPECT_EQ(utill.QV_Get_Inst_Node_Number(o1, "play", 0), 1);
    // The XML parser has already decoded the character references, so the title holds a real tab,
    // a line break and an ampersand.
    EXPECT_EQ(utill.QV_Get_Inst_Node_String(utill.QV_Get_Object_Node("o2"), "title", "d"), "한글\t탭\n&");
    const auto none = utill.QV_Get_Object_Node("absent");
    EXPECT_TRUE(none.empty());
    // An empty result can be passed on to the accessors, which then answer with their defaults.
    EXPECT_EQ(utill.QV_Get_Inst_Node_String(none, "title", "d"), "d");
    EXPECT_EQ(utill.QV_Get_Inst_Sub_Persent(none, "fadein", "width", 400), 400);
}

TEST_F(ZmUtillAccessors, SetXmlReplacesTheScript) {
    pugi::xml_document other;
    ASSERT_TRUE(other.load_string(R"(<qvscript><object><node name="o9"/></object></qvscript>)"));
    utill.setXML(other);
    EXPECT_TRUE(utill.QV_Get_Object_Node("o1").empty());
    EXPECT_FALSE(utill.QV_Get_Object_Node("o9").empty());
    // The library refers to the document it was given and does not copy it, so the caller must
    // keep it alive while the library uses it.
    EXPECT_EQ(&utill.script(), &other);
}

using ZmUtillNumbers = PlayerFixture;

TEST_F(ZmUtillNumbers, StrToNumberUsesTheDefaultForEmptyOrNotANumber) {
    EXPECT_EQ(utill.QV_Str_To_Number("", 18), 18);
    EXPECT_EQ(utill.QV_Str_To_Number("24", 18), 24);
    EXPECT_EQ(utill.QV_Str_To_Number("x", 18), 18);
    // A blank converts to 0 and "0x10" is read as hexadecimal, as in ECMAScript number conversion;
    // only the empty text differs, because it takes the default.
    EXPECT_EQ(utill.QV_Str_To_Number(" ", 18), 0);
    EXPECT_EQ(utill.QV_Str_To_Number("0x10", 18), 16);
}

TEST_F(ZmUtillNumbers, ColorSwapsBlueAndRed) {
    // The outer bytes trade places and green stays: 0x123456 becomes 0x563412. The fraction of
    // 255.7 is dropped first, leaving 0x0000FF and so 0xFF0000, while NaN and negative input give
    // 0.
    const struct {
        double script;
        uint32_t display;
    } cases[] = {{0x0000FF, 0xFF0000}, {0xFF0000, 0x0000FF}, {0x00FF00, 0x00FF00}, {0xFFFFFF, 0xFFFFFF},
                 {0, 0},               {0x123456, 0x563412}, {kNaN, 0},           {-1, 0},
                 {255.7, 0xFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(utill.QV_Color(c.script), c.display);
    }
}

}  // namespace
