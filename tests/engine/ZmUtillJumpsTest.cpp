/*
 * Checks how a goto target moves the player's cursor and when the page being left is marked as
 * read in the save file. Each case in the main table enters scene "B", optionally with a jump
 * already pending, calls QV_Goto_Set once, and compares the whole cursor and the recorded marks.
 * Jumps do not change the scene at once: they empty the current scene name and store the target,
 * while stepping on changes the instruction or releases a held text. The last test covers the
 * scene numbers under which the marks are filed.
 */
#include <memory>
#include <optional>

#include "PlayerFixture.h"
#include "file/SaveFile.h"
#include "support/TempFolder.h"

namespace {

const char* kScript = R"(<qvscript><scene>
 <node name="A"><inst><page id="0"/></inst></node>
 <node name="B"><inst><page id="0"/><page id="1"/><page id="2"/></inst></node>
 <node name="C"><inst><page id="0"/></inst></node>
 <node name="시작장면"><inst><page id="0"/></inst></node>
</scene></qvscript>)";

// Snapshot of the fields a goto may touch, so that one comparison also catches a change to a field
// that should have stayed as it was.
struct Cursor {
    std::string scene, next;
    double pageNext = 0, page = 0, inst = 0;
    int textAction = 1;
    bool operator==(const Cursor&) const = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it shares
// the namespace of Cursor.
std::ostream& operator<<(std::ostream& os, const Cursor& c) {
    return os << "{scene '" << c.scene << "' next '" << c.next << "' pageNext " << c.pageNext << " page " << c.page
              << " inst " << c.inst << " text " << c.textAction << "}";
}

class ZmUtillJumps : public PlayerFixture {
protected:
    void SetUp() override {
        loadScript(kScript);
        player->m_pSav = std::make_shared<SaveFile>((temp.path() / "save").string() + "/", player.get());
        // The callback reads scene and page when it is called, not when it is installed, so a mark
        // refers to the place where the cursor is at that moment.
        player->m_pSav->m_fnPlace = [p = player.get()] {
            return SaveFile::Place{true, p->m_pUtill->QV_Get_Scene_str2ID(p->m_strScene), p->m_iPage};
        };
        player->m_pText->strNode = "content";
    }

    // Scene B entered; the cursor at instruction 3 of the given page.
    void enter(double page, int textAction) {
        player->m_strScene = player->m_strSceneNext = player->m_strSceneTmp = "B";
        player->m_iPage = page;
        player->m_iPageNext = 0;
        player->m_iInst = 3;
        player->m_pText->iAction = textAction;
    }

    Cursor cursor() const {
        return {player->m_strScene, player->m_strSceneNext, player->m_iPageNext, player->m_iPage, player->m_iInst,
                player->m_pText->iAction};
    }

    TempFolder temp;
};

// An ordinary jump leaves a mark for B with the page being left; going back, stepping on and
// ending the work leave none. Page -1 from page 0 is held at 0, which is the current page, so
// nothing moves. A held text (action 2) goes to 3 and the instruction stays at 3; otherwise the
// instruction steps to 4. Next page cancels a pending jump, whereas an unknown target steps on and
// keeps it.
TEST_F(ZmUtillJumps, TargetsMoveTheCursorAndMarkTheScenesLeft) {
    const struct {
        const char* name;
        double page;       // current page in scene B
        int textAction;    // 2: typed and held open
        bool pending;      // a jump to C page 0 was requested earlier in the frame
        const char* target;
        double targetPage;
        Cursor after;
        std::optional<double> mark;  // read-page mark recorded for B
    } cases[] = {
        {"empty target", 2, 1, false, "", 5, {"B", "B", 0, 2, 3, 1}, {}},
        {"current scene and page", 2, 1, false, "B", 2, {"B", "B", 0, 2, 3, 1}, {}},
        {"page before the first", 0, 1, false, "B", -1, {"B", "B", 0, 0, 3, 1}, {}},
        {"other page of the scene", 2, 1, false, "B", 0, {"", "B", 0, 2, 3, 1}, 2},
        {"other scene", 2, 1, false, "C", 4, {"", "C", 4, 2, 3, 1}, 2},
        {"next page steps on", 2, 1, false, "다음 쪽", 9, {"B", "B", 2, 2, 4, 1}, {}},
        {"next page cancels a pending jump", 2, 1, true, "다음 쪽", 9, {"B", "B", 2, 2, 4, 1}, {}},
        {"next page releases a held text", 2, 2, false, "다음 쪽", 9, {"B", "B", 2, 2, 3, 3}, {}},
        {"previous page", 2, 1, false, "이전 쪽", 9, {"", "B", 1, 1, 3, 1}, {}},
        {"previous page on the first page", 0, 1, false, "이전 쪽", 9, {"", "B", 0, 0, 3, 1}, {}},
        {"previous page while a jump is pending", 2, 1, true, "이전 쪽", 9, {"", "B", 1, 1, 3, 1}, {}},
        {"end of the work", 2, 1, false, "작품종료", 9, {"", "시작장면", 0, 0, 0, 1}, {}},
        {"unknown target steps on", 2, 1, false, "없는 장면", 0, {"B", "B", 0, 2, 4, 1}, {}},
        {"unknown target keeps a pending jump", 2, 1, true, "없는 장면", 0, {"", "C", 0, 2, 4, 1}, {}},
        {"unknown target releases a held text", 2, 2, false, "없는 장면", 0, {"B", "B", 0, 2, 3, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one save file, so marks of an earlier case would otherwise show up in
        // the comparison.
        player->m_pSav->m_pSkip.clear();
        enter(c.page, c.textAction);
        if (c.pending) {
            // This is the state a jump leaves behind until it is carried out.
            player->m_strScene = "";
            player->m_strSceneNext = "C";
        }
        utill.QV_Goto_Set(c.target, c.targetPage);
        EXPECT_EQ(cursor(), c.after);
        SaveFile::Values marks;
        // Marks are filed under the scene number, and "B" is the second scene in the script.
        // Without an expected mark the map must be empty.
        if (c.mark) marks[2] = *c.mark;
        EXPECT_EQ(player->m_pSav->m_pSkip, marks);
    }
}

TEST_F(ZmUtillJumps, NextPageWithoutATextRecordStepsOn) {
    enter(2, 1);
    // Only the entry at depth 0 is emptied; m_pText still exists. The step must therefore cope
    // with a null record in the layer list and move from instruction 3 to 4.
    player->m_pLayer[0] = nullptr;
    utill.QV_Goto_Set("다음 쪽", 0);
    EXPECT_EQ(player->m_iInst, 4);
}

TEST_F(ZmUtillJumps, SceneNumbersCountFromOneInScriptOrder) {
    EXPECT_EQ(utill.QV_Get_Scene_str2ID("A"), 1);
    EXPECT_EQ(utill.QV_Get_Scene_str2ID("C"), 3);
    EXPECT_EQ(utill.QV_Get_Scene_str2ID("시작장면"), 4);
    // Names are case-sensitive, and 0, which no scene has as its number, means not found.
    EXPECT_EQ(utill.QV_Get_Scene_str2ID("c"), 0);
    EXPECT_EQ(utill.QV_Get_Scene_str2ID(""), 0);
}

}  // namespace
