// The help panel's unlock-all code, the tips list with its paging, hit-test and detail, and the
// achievements panel, on a game whose tables hold 25 tips and 7 achievements.

#include <algorithm>
#include <set>
#include <string>

#include "PanelFixture.h"
#include "stage/display/TextField.h"

namespace {

class HelpPanels : public PanelFixture {
protected:
    // The tables are written before startPanels, so that the game finds them when it starts.
    void SetUp() override {
        std::string tips, achievements;
        for (int i = 1; i <= 25; ++i) {
            // Three digits, a dot, a space and the end mark take six bytes for the numbers 1 to
            // 25, so eight are enough.
            char number[8];
            std::snprintf(number, sizeof number, "%03d. ", i);
            // The number is part of the title. The list shows the title without it, as "팁3", and
            // the detail view with it, as "016. 팁16".
            tips += std::string(number) + "팁" + std::to_string(i) + "##s##1##본문" + std::to_string(i) + "\n";
        }
        for (int i = 1; i <= 7; ++i) achievements += "업적" + std::to_string(i) + "##조건" + std::to_string(i) + "##보상\n";
        std::filesystem::create_directories(tablesFolder());
        writeFile(tablesFolder() / "tip.txt", tips);
        writeFile(tablesFolder() / "achievement.txt", achievements);
        startPanels();
    }
    stage::Clip& row(std::string_view name, int k) { return *panel(name).childAs<stage::Clip>("MySlot" + std::to_string(k)); }
    std::string text(stage::Clip& clip, std::string_view name) { return clip.childAs<stage::TextField>(name)->text(); }
    bool shown(std::string_view name, std::string_view child) { return panel(name).child(child)->visible(); }
    int pageFrame(std::string_view name) { return panel(name).childAs<stage::Clip>("MyPage")->currentFrame(); }
};

TEST_F(HelpPanels, TipsListPagesTenRowsAndHidesRowsPastTheLastTip) {
    sav().setInfoData(3, true);
    ui().onMenuDataBtn();
    // Row 0 is tip 1, which is locked, so its name is masked. Only tip 3, in row 2, was unlocked.
    EXPECT_EQ(text(row("MyData", 0), "MyText"), "????????????");
    EXPECT_EQ(text(row("MyData", 2), "MyNumber"), "3");
    EXPECT_EQ(text(row("MyData", 2), "MyText"), "팁3");
    EXPECT_FALSE(shown("MyData", "MyPre"));
    EXPECT_TRUE(shown("MyData", "MyNext"));
    ui().onMenuDataPage(true);
    ui().onMenuDataPage(true);
    EXPECT_EQ(ui().m_iExtraPage, 2);
    // Pages count from 0 and clip frames from 1, so page 2 is frame 3.
    EXPECT_EQ(pageFrame("MyData"), 3);
    EXPECT_FALSE(shown("MyData", "MyNext"));
    EXPECT_TRUE(shown("MyData", "MyPre"));
    // 25 tips leave five for the third page, and the rows without a tip are hidden.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(row("MyData", k).visible(), k < 5) << k;
    EXPECT_EQ(text(row("MyData", 4), "MyNumber"), "25");
    // Paging stops at both ends: next on page 2 stays there, and three steps back from 2 end at 0.
    ui().onMenuDataPage(true);
    EXPECT_EQ(ui().m_iExtraPage, 2);
    ui().onMenuDataPage(false);
    ui().onMenuDataPage(false);
    ui().onMenuDataPage(false);
    EXPECT_EQ(ui().m_iExtraPage, 0);
    EXPECT_FALSE(shown("MyData", "MyPre"));
}

TEST(TipHitTest, RowAndColumnFromThePointer) {
    const struct {
        double x, y;
        int page, id;
    } cases[] = {{700, 330, 1, 16}, {100, 145, 0, 1}, {639, 233, 0, 3}, {640, 233, 0, 4},
                 {100, 50, 0, 1},   {100, 700, 0, 9}, {1200, 700, 2, 30}};
    for (const auto& c : cases) EXPECT_EQ(ZmUI::tipAt(c.x, c.y, c.page), c.id) << c.x << "," << c.y;
}

TEST_F(HelpPanels, TipDetailOpensOnlyForAnUnlockedTipAndReturnsToItsPage) {
    sav().setInfoData(16, true);
    ui().onMenuDataBtn();
    ui().onMenuDataPage(true);
    // The neighbour in the same row is locked, so the view has to stay on the list, frame 1.
    ui().onMenuDataDetail(100, 330);  // tip 15, locked
    EXPECT_EQ(panel("MyData").currentFrame(), 1);
    ui().onMenuDataDetail(700, 330);
    ASSERT_EQ(panel("MyData").currentFrame(), 2);
    EXPECT_EQ(text(panel("MyData"), "MyTitle"), "016. 팁16");
    EXPECT_EQ(text(panel("MyData"), "MyText"), "본문16");
    // The picture's frame is the tip's id, not its place on the page.
    EXPECT_EQ(panel("MyData").childAs<stage::Clip>("MyImg")->currentFrame(), 16);
    // While the detail is open, even a tap at the corner returns to the list. The page survives
    // the visit: frame 2 is page 1 again.
    ui().onMenuDataDetail(0, 0);
    EXPECT_EQ(panel("MyData").currentFrame(), 1);
    EXPECT_EQ(pageFrame("MyData"), 2);
    EXPECT_TRUE(shown("MyData", "MyPre"));
    EXPECT_TRUE(shown("MyData", "MyNext"));
}

TEST_F(HelpPanels, AchievementsShowFiveRowsAndQuestionMarksWhileLocked) {
    sav().setArchData(2, true);
    ui().onMenuAchieveBtn();
    EXPECT_EQ(text(row("MyAchieve", 0), "MyTitle"), "?");
    // The label before the colon is kept while the achievement is locked; only the value is
    // masked.
    EXPECT_EQ(text(row("MyAchieve", 0), "MyCond"), "조건 : ?");
    EXPECT_EQ(text(row("MyAchieve", 0), "MyRes"), "보상 : ?");
    EXPECT_EQ(text(row("MyAchieve", 1), "MyTitle"), "업적2");
    EXPECT_EQ(text(row("MyAchieve", 1), "MyCond"), "조건 : 조건2");
    EXPECT_EQ(text(row("MyAchieve", 1), "MyRes"), "보상 : 보상");
    ui().onMenuAchieveNextBtn();
    EXPECT_EQ(ui().m_iExtraPage, 1);
    EXPECT_FALSE(shown("MyAchieve", "MyNext"));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(row("MyAchieve", k).visible(), k < 2) << k;
    // Second page, second row: 5 + 1 + 1 = 7, the last achievement.
    EXPECT_EQ(text(row("MyAchieve", 1), "MyNumber"), "7");
}

TEST(CheatLetters, BandsOfAHundredPixels) {
    // The bands change at 242, 342, 442 and 542. The first and last are open-ended, so 100 is
    // still A and 600 is still E.
    const std::pair<double, char> cases[] = {{100, 'A'}, {241, 'A'}, {242, 'B'}, {341, 'B'}, {342, 'C'},
                                             {442, 'D'}, {541, 'D'}, {542, 'E'}, {600, 'E'}};
    for (const auto& [y, letter] : cases) EXPECT_EQ(ZmUI::cheatLetter(y), letter) << y;
}

// Gives a point well inside the letter's band: C is 150 + 2 * 100 = 350, between 342 and 441.
double letterY(char letter) { return 150 + (letter - 'A') * 100; }

TEST_F(HelpPanels, UnlockAllCodeUnlocksInMemoryAndNeverReachesTheTrace) {
    const std::string code(ZmUI::kCheatCode);
    // Four letters come ahead of the code, so it must be recognised at the end of a longer input.
    // The tenth letter is held back to show that nine unlock nothing.
    for (char letter : std::string("EEAD") + code.substr(0, 9)) ui().onCheat(letterY(letter));
    EXPECT_FALSE(sav().getEpCheck(28));
    ui().onCheat(letterY(code[9]));
    EXPECT_TRUE(sav().getEpCheck(28));
    EXPECT_TRUE(sav().getInfoData(25));
    EXPECT_EQ(player->m_strScene, "");
    // The unlock leaves the scene alone and asks to return to the title, which is mode 2.
    EXPECT_EQ(ui().m_pExitMode, 2);
    std::set<std::string> names;
    // insert reports false for a name already in the set, so this fails if unlocking added a
    // variable a second time.
    for (const ZmVariable& var : player->m_pVar) EXPECT_TRUE(names.insert(var.strName).second) << var.strName;
    for (const std::string& line : traces) EXPECT_EQ(line.find(code), std::string::npos) << line;
    // No episode file may appear: the unlock stays in memory.
    EXPECT_FALSE(std::filesystem::exists(saveFolder() / "zelmor.ep"));
}

TEST_F(HelpPanels, UnlockAllCodeIsASetting) {
    // Replaces the default code for this one menu object, so ten taps on A are now enough.
    ui().m_strCheatCode = "AAAAAAAAAA";
    for (int i = 0; i < 10; ++i) ui().onCheat(letterY('A'));
    EXPECT_TRUE(sav().getCGData(1));
}

}  // namespace
