/*
 * Drives the confirmation dialog through its modes: setExitMode picks the question, then
 * onExitYesBtn or onExitNoBtn answers it. The ids a mode works on, such as m_iSaveID, m_iLoadID,
 * m_iEpID and m_iEndID, are plain members that the test sets before it answers Yes. Loads and
 * replays are checked in two parts: what holds as soon as Yes returns, and the scene and page
 * reached after two steps.
 */
#include <map>

#include "DialogFixture.h"
#include "support/FileSizeLimit.h"

namespace {

class Dialog : public DialogFixture {};

TEST_F(Dialog, EachModeShowsItsTextsTipAndButtons) {
    struct Case {
        int mode;
        std::string title, detail;
        bool tip;
    };
    const Case cases[] = {
        {1, "게임을 종료하시겠습니까?", "", true},
        {2, "타이틀로 돌아가시겠습니까?", "", true},
        {3, "저장하시겠습니까?", "", false},
        {4, "불러오시겠습니까?", "", false},
        {5, "이전의 게임을 계속하시겠습니까?", "OK를 누르면 이전에 하시던 플레이로 복구됩니다.", true},
        {6, "선택하신 엔딩을 감상하시겠습니까?", "", false},
        {7, "선택한 장면을 감상하시겠습니까?", "", false},
        {8, "해상도 모드를 변경하시겠습니까?", "OK를 누르면 게임이 종료됩니다. 다시 실행해 주세요.", false},
        {10, "추가 이야기 / 1", "[ 용님과 기우제 ] 감상하시겠습니까?", false},
        {11, "녹화 및 실황 금지", "이 지점이후로는 실황및 녹화를 금지합니다.", false},
    };
    // Only the mode 10 title depends on this id: it ends in "/ 1" because the episode is 1.
    ui().m_iEpID = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Hidden before each mode, so that being visible afterwards is the work of setExitMode and
        // not left over from the case before.
        dialog().setVisible(false);
        ui().setExitMode(c.mode);
        EXPECT_TRUE(dialog().visible());
        EXPECT_EQ(ui().m_pExitMode, c.mode);
        EXPECT_EQ(text(dialog(), "MyTitle"), c.title);
        EXPECT_EQ(text(dialog(), "MyDetail"), c.detail);
        EXPECT_EQ(shown(dialog(), "MyDetail"), !c.detail.empty());
        EXPECT_EQ(shown(dialog(), "MyTip"), c.tip);
        // Mode 11 is a notice with nothing to refuse, so it alone lacks the No button.
        EXPECT_EQ(shown(dialog(), "MyNo"), c.mode != 11);
    }
    // Mode 0 records only; a dialog on screen stays there.
    ui().setExitMode(0);
    // The last case was mode 11, which hid No. Mode 0 keeps that title and the visible dialog, yet
    // the button is back.
    EXPECT_TRUE(dialog().visible());
    EXPECT_TRUE(shown(dialog(), "MyNo"));
    EXPECT_EQ(text(dialog(), "MyTitle"), "녹화 및 실황 금지");
}

TEST_F(Dialog, ChapterLabelsFromTheTableAndTheSceneNameWithoutARow) {
    // A scene name has to match a row exactly, case included: "06-2-1" gives a chapter, while
    // "06-3" and "tItle" come back unchanged. "14-3" has a row but plain "14" has none, which the
    // saving test below relies on.
    const std::map<std::string, std::string> cases = {
        {"01", "1장"},   {"06-2-1", "6장"}, {"10", "10장"},  {"14-3", "14장"}, {"17-1", "17장"},
        {"22", "22장"},  {"intro", "인트로"}, {"TITLE", "타이틀"}, {"EX-3", "추가 이야기 / 3"},
        {"23-T", "최종장A1"}, {"26-B-STAFF", "엔딩곡"}, {"14", "14"}, {"06-3", "06-3"}, {"1", "1"},
        {"tItle", "tItle"}, {"", ""},
    };
    for (const auto& [scene, label] : cases) EXPECT_EQ(ui().chapterLabel(scene), label) << scene;
}

TEST_F(Dialog, SavingStoresTheChapterTheDateAndTheThumbnailAndRefillsTheCell) {
    // The third page of the scene, index 2, is what the saved place must hold.
    jump("06-2-1", 2);
    ui().m_iSaveID = 9;
    ui().setExitMode(3);
    ui().onExitYesBtn();
    EXPECT_FALSE(dialog().visible());
    EXPECT_EQ(save().getTitle(9), "6장");
    EXPECT_EQ(save().getTime(9), "2026/1/1 0:5");
    // The saved data also carries the script variables, as the loading test shows, but the place
    // read from it consists of scene and page alone, both as strings.
    EXPECT_EQ(ZmUtill::QV_Get_Saveplace(save().getData(9)),
              (std::map<std::string, std::string>{{"scene", "06-2-1"}, {"page", "2"}}));
    EXPECT_TRUE(stage::files::exists(player().m_pSavPath + "9.jpg"));
    // Slot 9 is drawn in the cell whose fields end in 3, and it is refilled by the save itself
    // without the panel being opened again.
    EXPECT_EQ(text(panel("MySave"), "MyTitle3"), "6장");
    EXPECT_EQ(text(panel("MySave"), "MyTime3"), "2026/1/1 0:5");

    // Scene 14 has no chapter row, so its own name becomes the title. Month index 2 must print as
    // 3, and minute 7 without a leading zero.
    jump("14", 0);
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_mon = 2;
    when.tm_mday = 5;
    ui().m_iSaveID = 10;
    ui().setExitMode(3);
    ui().onExitYesBtn();
    EXPECT_EQ(save().getTitle(10), "14");
    EXPECT_EQ(save().getTime(10), "2026/3/5 9:7");
}

TEST_F(Dialog, NoWritesNothing) {
    jump("06-2-1", 1);
    ui().m_iSaveID = 2;
    ui().setExitMode(3);
    ui().onExitNoBtn();
    EXPECT_FALSE(dialog().visible());
    EXPECT_EQ(save().getTitle(2), "");
    // Neither file may exist, so merely asking the question must not write the thumbnail ahead of
    // the answer.
    EXPECT_FALSE(stage::files::exists(player().m_pSavPath + "zelmor.sav"));
    EXPECT_FALSE(stage::files::exists(player().m_pSavPath + "2.jpg"));
}

TEST_F(Dialog, AFailedSaveTracesOnceAndLeavesTheOldSlotAndThumbnail) {
    // A first save that succeeds supplies the slot file and thumbnail which the failing one must
    // leave byte for byte the same.
    jump("06-2-1", 1);
    ui().m_iSaveID = 1;
    ui().setExitMode(3);
    ui().onExitYesBtn();
    const auto slots = stage::files::readWhole(player().m_pSavPath + "zelmor.sav");
    const auto thumb = stage::files::readWhole(player().m_pSavPath + "1.jpg");
    ASSERT_TRUE(slots && thumb);

    // Another scene is needed, or a slot wrongly overwritten would still read as chapter 6.
    jump("14", 0);
    traces.clear();
    {
        // The limit of 64 is kept to this block, so the first save and the checks below run
        // outside it.
        FileSizeLimit limit(64);
        ui().setExitMode(3);
        ui().onExitYesBtn();
    }
    EXPECT_EQ(traces.size(), 1u);
    EXPECT_EQ(stage::files::readWhole(player().m_pSavPath + "zelmor.sav"), slots);
    EXPECT_EQ(stage::files::readWhole(player().m_pSavPath + "1.jpg"), thumb);
    // The title in memory and the one in the cell must stay with the old save as well, not only
    // the files on disk.
    EXPECT_EQ(save().getTitle(1), "6장");
    EXPECT_EQ(text(panel("MySave"), "MyTitle1"), "6장");
}

TEST_F(Dialog, ReturnToTheTitleEntersTheStartSceneAtItsSecondPage) {
    jump("06-2-1", 2);
    // Set away from its start value of 1, so that finding 1 again proves the return to the title
    // resets the variables.
    player().m_pUtill->QV_Set_Var_Data_Number(player().m_pUtill->QV_Get_Var_Name2ID("$a"), 5);
    openMenu();
    ui().setExitMode(2);
    ui().onExitYesBtn();
    EXPECT_FALSE(dialog().visible());
    EXPECT_EQ(ui().m_pMenuEffect.strAction, "CloseMenu");
    EXPECT_EQ(number("$a"), 1);
    // Yes resets the variables and starts closing the menu at once, but the scene is looked at
    // only after two steps.
    step(2);
    EXPECT_EQ(player().m_strScene, "시작장면");
    // Pages count from 0, so 1 is the second page of the start scene.
    EXPECT_EQ(player().m_iPage, 1);
}

TEST_F(Dialog, LoadingRestoresTheVariablesAndTheSavedPage) {
    jump("06-2-1", 2);
    auto& utill = *player().m_pUtill;
    utill.QV_Set_Var_Data_Number(utill.QV_Get_Var_Name2ID("$a"), 7);
    utill.QV_Set_Var_Data_String(utill.QV_Get_Var_Name2ID("$s"), "saved");
    ui().m_iSaveID = 4;
    ui().setExitMode(3);
    ui().onExitYesBtn();

    jump("14", 0);
    // The 9 stands between the saved 7 and the load, so the 7 found afterwards can only come from
    // the slot.
    utill.QV_Set_Var_Data_Number(utill.QV_Get_Var_Name2ID("$a"), 9);
    openMenu();
    // Loading reads m_iLoadID, which is separate from the m_iSaveID used for saving; both name
    // slot 4 here.
    ui().m_iLoadID = 4;
    ui().setExitMode(4);
    ui().onExitYesBtn();
    EXPECT_FALSE(dialog().visible());
    EXPECT_TRUE(player().m_bMenuLoad);
    EXPECT_EQ(ui().m_pMenuEffect.strAction, "CloseAll");
    // The variables are back as soon as Yes returns, before the two steps after which the scene is
    // checked.
    EXPECT_EQ(number("$a"), 7);
    EXPECT_EQ(value("$s"), "saved");
    step(2);
    EXPECT_EQ(player().m_strScene, "06-2-1");
    EXPECT_EQ(player().m_iPage, 2);
}

TEST_F(Dialog, ASavedPlayThatNamesNoSceneOfTheScriptLoadsNothing) {
    jump("14", 0);
    auto& utill = *player().m_pUtill;
    utill.QV_Set_Var_Data_Number(utill.QV_Get_Var_Name2ID("$a"), 9);
    // Three ways to have no usable scene: a name the script lacks, no scene entry, and no data
    // whatever. The first two carry $a as 3, so the 9 expected below shows that a refused play
    // changes no variable either.
    for (const std::string data : {"scene_11e8_gone#11e8#page_11e8_0#11e8#var_11e8_$a_11e8_number_11e8_3",
                                   "page_11e8_0#11e8#var_11e8_$a_11e8_number_11e8_3", ""}) {
        SCOPED_TRACE(data);
        player().m_strLast = data;
        traces.clear();
        ui().setExitMode(5);
        ui().onExitYesBtn();
        EXPECT_FALSE(dialog().visible());
        EXPECT_EQ(traces.size(), 1u);
        EXPECT_EQ(number("$a"), 9);
        EXPECT_EQ(player().m_strScene, "14");
        EXPECT_FALSE(player().m_bMenuLoad);
    }
}

TEST_F(Dialog, ContinuingTakesTheLastPlayAndAPageTheSceneLacksStartsItsFirstPage) {
    jump("14", 0);
    // The scene has pages 0 to 2. "1" is taken as it is, while an empty, too large, negative,
    // fractional or non-numeric page starts at 0.
    for (const auto& [page, expected] : {std::pair{"1", 1}, {"", 0}, {"7", 0}, {"-3", 0}, {"1.5", 0}, {"x", 0}}) {
        SCOPED_TRACE(page);
        player().m_strLast = std::string("scene_11e8_06-2-1#11e8#page_11e8_") + page;
        ui().setExitMode(5);
        ui().onExitYesBtn();
        EXPECT_TRUE(player().m_bMenuLoad);
        // Unlike the load test, the menu was not opened here, so there is nothing to close and no
        // effect runs.
        EXPECT_FALSE(ui().effectRunning());
        step(2);
        EXPECT_EQ(player().m_strScene, "06-2-1");
        EXPECT_EQ(player().m_iPage, expected);
        // Back to another scene, so that the next pass has to make the change again.
        jump("14", 0);
    }
}

TEST_F(Dialog, ReplaysGoToTheirScenesAndPages) {
    // Entry 0 is left blank so that ending id 1 finds the row at index 1. The replay is expected
    // at the scene and page given in the row's last two filled fields, 엔딩1 and 1.
    save().m_strEnd = {"", "엔딩##go엔딩1##2##엔딩1##1##"};
    save().m_iEnd = 1;
    save().m_pEnd[1] = 1;
    const struct {
        int mode, epID, endID;
        std::string scene;
        int page;
    } cases[] = {{6, 0, 1, "엔딩1", 1}, {7, 1013, 0, "EXTRA 13", 0}, {10, 2, 0, "EX-2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        jump("14", 0);
        openMenu();
        ui().m_iEpID = c.epID;
        ui().m_iEndID = c.endID;
        ui().setExitMode(c.mode);
        ui().onExitYesBtn();
        EXPECT_EQ(ui().m_pMenuEffect.strAction, "CloseAll");
        EXPECT_TRUE(player().m_bMenuLoad);
        step(2);
        EXPECT_EQ(player().m_strScene, c.scene);
        EXPECT_EQ(player().m_iPage, c.page);
    }
}

TEST_F(Dialog, QuitAndTheLowResolutionModeEndTheApplication) {
    jump("14", 0);
    ui().setExitMode(8);
    // The value is set after the question is shown, because it is the Yes handler that stores it
    // in ini entry 11 before asking the application to quit.
    ui().m_iEpID = 1;
    ui().onExitYesBtn();
    EXPECT_EQ(save().getIniData(11), 1);
    EXPECT_TRUE(harness.app().quitRequested());
}

}  // namespace
