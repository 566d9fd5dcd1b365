/*
 * Checks what can be asked about a laid out text: which line a position is on, where the cursor
 * goes after it, and whether the text before or after shares its box. The answers depend on the
 * player's text state, which the fixture fills, and for neighbours also on the loaded script and
 * the current scene, page and instruction.
 */
#include <string>

#include "PlayerFixture.h"
#include "stage/display/TextField.h"
#include "stage/text/TextLayout.h"

namespace {

// The wait and the image count as instructions, so the texts sit at 0 and 2 on the first page, 1
// on the second and 0 on the third. The last one omits line.
const char* kScript = R"(<qvscript><scene><node name="S"><inst>
 <page id="0"><content line="15" width="1280" bgcolor="255" x="0" y="320" height="400"/><wait/>
   <content line="15" width="1280" bgcolor="255" x="0" y="320" height="400"/></page>
 <page id="1"><image/><content line="15" width="1280" bgcolor="255" x="0" y="320" height="400"/></page>
 <page id="2"><content width="1280" bgcolor="255" x="0" y="320" height="400"/></page>
</inst></node></scene></qvscript>)";

class ZmUtillTextQueries : public PlayerFixture {
protected:
    ZmUtillTextQueries() {
        ZmTextState& t = *player->m_pText;
        format.size = 30;
        format.bold = true;
        format.letterSpacing = 1;
        t.MyTestCursor = std::make_shared<stage::TextField>();
        t.MyTestCursor->setDefaultFormat(format);
        t.MyText = std::make_shared<stage::TextField>();
        t.MyText->setPosition(100, 200);
        t.MyText->setWidth(600);
        player->m_iNormalFontsize = 30;
    }

    // The box as the texts of the script describe it.
    void box() {
        ZmTextState& t = *player->m_pText;
        t.iLine = 15;
        t.iOrg_Width = 1280;
        // The colour is stored as QV_Color returns it, not as the raw 255 of the script.
        t.iBgcolor = utill.QV_Color(255);
        t.iOrg_X = 0;
        t.iOrg_Y = 320;
        t.iOrg_Height = 400;
    }

    stage::TextFormat format;
};

TEST_F(ZmUtillTextQueries, LinesCountBothBreaksUpToThePosition) {
    const std::string text = "a\nb\rc";
    const struct {
        int64_t pos, lines;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {100, 2}};
    for (const auto& c : cases) EXPECT_EQ(utill.QV_Get_Line(c.pos, text), c.lines) << c.pos;
}

TEST_F(ZmUtillTextQueries, TheCursorFollowsTheLastLineAndTheAlignment) {
    const std::string text = "ab\r가나\n다";
    // Position 4 is 나, the end of the second line. The added 4 is the gutter on both sides of the
    // auto-sized field.
    const double w = stage::measureTextWidth("가나", format) + 4;  // the auto-sized field
    player->m_pText->strAlign = "left";
    EXPECT_DOUBLE_EQ(utill.QV_Get_CursorX(4, text), 100 + w + 5);
    player->m_pText->strAlign = "center";
    // Centring adds half of the room left in the 600 wide field; right alignment puts the cursor
    // at 100 + 600, whatever the line's width.
    EXPECT_DOUBLE_EQ(utill.QV_Get_CursorX(4, text), 100 + w + 5 + (600 - w - 5) / 2);
    player->m_pText->strAlign = "right";
    EXPECT_DOUBLE_EQ(utill.QV_Get_CursorX(4, text), 700);
    EXPECT_DOUBLE_EQ(utill.QV_Get_CursorX(1, text), 700);

    EXPECT_DOUBLE_EQ(utill.QV_Get_CursorY(1, text), 205);
    EXPECT_DOUBLE_EQ(utill.QV_Get_CursorY(6, text), 200 + 2 * 40 + 5);
    EXPECT_DOUBLE_EQ(utill.QV_Get_CursorY(99, text), 200 + 2 * 40 + 5);
}

TEST_F(ZmUtillTextQueries, NeighbouringTextsShareTheBoxWhenAllSixAttributesMatch) {
    loadScript(kScript);
    player->setScene("S");
    const struct {
        const char* name;
        double page, inst;
        int past, next;
    } cases[] = {
        {"first text of the scene", 0, 0, 0, 1},     // the next one is on the same page
        {"second text of the page", 0, 2, 1, 1},     // the next page's text follows
        {"only text after an image", 1, 1, 1, 0},    // the next page's text omits line
        {"text without line", 2, 0, 1, 0},           // the box itself has 15; no page follows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->m_iPage = c.page;
        player->m_iInst = c.inst;
        box();
        EXPECT_EQ(utill.QV_Past_TextLine(*player->m_pText), c.past);
        EXPECT_EQ(utill.QV_Next_TextLine(*player->m_pText), c.next);
    }
    player->m_iPage = 0;
    player->m_iInst = 2;
    box();
    // The same text had a match before it with a height of 400. One differing attribute is enough
    // to separate the two, and the comparison uses the box's state.
    player->m_pText->iOrg_Height = 399;
    EXPECT_EQ(utill.QV_Past_TextLine(*player->m_pText), 0);
}

}  // namespace
