// The backlog panel's rows, its voice replay and the skip button's target.

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "StoredZip.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"
#include "stage/media/Channel.h"
#include "stage/media/ZipArchive.h"
#include "stage/sys/Files.h"

namespace {

// These tests press the panel's buttons through the handlers of ui() and read the result back from
// the display tree, where rows and replay buttons are looked up by name plus a row index that
// starts at 0. The scene is set to "01" because both the opening of the panel and its replay
// buttons depend on m_strScene.
class BacklogPanel : public PanelFixture {
protected:
    void SetUp() override {
        startPanels();
        // The menu starts parked, so a test decides for itself when openMenu() brings it in.
        ui().menuChild("MySystem")->setX(ZmUI::kMenuParkedX);
        player->m_strScene = "01";
    }
    stage::Clip& list() { return *ui().menuChild("MyPre")->childAs<stage::Clip>("MyLog"); }
    std::string rowText(int i) { return list().childAs<stage::TextField>("MyText" + std::to_string(i))->text(); }
    bool playShown(int i) { return list().child("MyPlay" + std::to_string(i))->visible(); }
    // Numbering restarts at 0 on each call, so an entry's text matches its index only if the log
    // was empty before.
    void addEntries(int n) {
        for (int i = 0; i < n; ++i) player->m_pLog.push_back("line " + std::to_string(i));
    }
};

TEST_F(BacklogPanel, OpensAtTheNewestEntriesWithTheLastRowEmpty) {
    const struct {
        int entries, firstShown, filledRows;
    } cases[] = {{0, 0, 0}, {3, 0, 3}, {6, 0, 6}, {7, 1, 6}, {10, 4, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        player->m_pLog.clear();
        addEntries(c.entries);
        // All cases share one player, so the panel is hidden and the menu effect cleared before
        // each opening.
        ui().menuChild("MyPre")->setVisible(false);
        ui().m_pMenuEffect = {};
        openMenu();
        // Moving the list off its resting place first makes the check for 57 show that opening
        // puts it back.
        list().setY(-20);
        ui().onMenuPreBtn();
        EXPECT_EQ(ui().m_iPrePage, c.firstShown);
        EXPECT_EQ(list().y(), 57);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(rowText(i), i < c.filledRows ? "line " + std::to_string(c.firstShown + i) : "") << i;
        }
    }
}

// The first press comes while the menu is still parked. After openMenu() the scene name is the one
// thing that changes between presses, and the last press in "01" shows that the menu could open
// the panel all along.
TEST_F(BacklogPanel, OpensOnlyFromTheOpenMenuOutsideTheTitleScenes) {
    addEntries(2);
    ui().onMenuPreBtn();
    EXPECT_FALSE(ui().menuChild("MyPre")->visible());
    openMenu();
    for (const char* scene : {"intro", "시작장면", "TITLE"}) {
        player->m_strScene = scene;
        ui().onMenuPreBtn();
        EXPECT_FALSE(ui().menuChild("MyPre")->visible()) << scene;
    }
    player->m_strScene = "01";
    ui().onMenuPreBtn();
    EXPECT_TRUE(ui().menuChild("MyPre")->visible());
}

TEST_F(BacklogPanel, ReplayButtonOnlyForVoicesOfTheCurrentScene) {
    // An entry is text, voice file, a number and a scene, split by bars. With page 0, row i shows
    // entry i: row 1 matches scene "01" and gets a button, row 2 belongs to "00", row 0 has no
    // voice, and row 4 has no entry behind it.
    player->m_pLog = {"plain", "[가온] hi|g_1.mp3|1|01", "[유리] old|y_1.mp3|1|00", "a|b"};
    ui().m_iPrePage = 0;
    ui().onSetPre();
    EXPECT_EQ(rowText(1), "[가온] hi");
    EXPECT_EQ(rowText(3), "a");
    EXPECT_FALSE(playShown(0));
    EXPECT_TRUE(playShown(1));
    EXPECT_FALSE(playShown(2));
    EXPECT_FALSE(playShown(4));
}

TEST(BacklogEntry, FieldsSplitAtTheBars) {
    // The line break stays inside the text, since the bars alone divide an entry. Without any bar
    // the whole string is the text and the voice is empty.
    const ZmUI::PreEntry voiced = ZmUI::preEntry("[가] 말\n둘|g_3.mp3|2|01");
    EXPECT_EQ(voiced.strText, "[가] 말\n둘");
    EXPECT_EQ(voiced.strVoice, "g_3.mp3");
    EXPECT_EQ(voiced.strScene, "01");
    const ZmUI::PreEntry plain = ZmUI::preEntry("말");
    EXPECT_EQ(plain.strText, "말");
    EXPECT_EQ(plain.strVoice, "");
}

// Adds a real archive with two voices to the panel. The log's third entry names g_9.mp3, which is
// left out of the archive on purpose, and all three entries belong to the current scene "01".
class BacklogReplay : public BacklogPanel {
protected:
    void SetUp() override {
        BacklogPanel::SetUp();
        // Both members hold the same tone, so strFile is what tells the tests which row is
        // playing.
        const std::vector<uint8_t> mp3 = encodeToneMp3({.seconds = 0.2});
        const Path file = harness.folder() / "voices.zip";
        writeStoredZip(file, {{"g_1.mp3", mp3}, {"g_2.mp3", mp3}});
        auto bytes = stage::files::readWhole(file);
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // its archive.
        ASSERT_TRUE(bytes);
        auto opened = stage::ZipArchive::open(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
        ASSERT_TRUE(opened);
        player->m_pVoiceLib = std::make_shared<stage::ZipArchive>(std::move(*opened));
        player->m_pLog = {"a|g_1.mp3|1|01", "b|g_2.mp3|1|01", "c|g_9.mp3|1|01"};
        ui().m_iPrePage = 0;
    }
};

TEST_F(BacklogReplay, PressSwitchesAndASecondPressStops) {
    ui().onMenuPrePlay(0);
    EXPECT_EQ(ui().m_pPreVoice.strFile, "g_1.mp3");
    ASSERT_TRUE(ui().m_pPreVoice.MyCh);
    ui().onMenuPrePlay(1);
    EXPECT_EQ(ui().m_pPreVoice.strFile, "g_2.mp3");
    ui().onMenuPrePlay(1);
    EXPECT_EQ(ui().m_pPreVoice.strFile, "");
    EXPECT_FALSE(ui().m_pPreVoice.MyCh);
    ui().onMenuPrePlay(2);  // not in the archive
    EXPECT_EQ(ui().m_pPreVoice.strFile, "");
    ui().onMenuPrePlay(0);
    ui().onMenuPrePlay(2);  // stops row 0 and plays nothing
    EXPECT_EQ(ui().m_pPreVoice.strFile, "");
    EXPECT_FALSE(ui().m_pPreVoice.MyCh);
    ui().onMenuPrePlay(0);  // so row 0 plays again, not taken for a second press
    EXPECT_EQ(ui().m_pPreVoice.strFile, "g_1.mp3");
    // Row 0 belongs to scene "01", so with the scene now "02" the press must leave no voice
    // behind.
    player->m_strScene = "02";
    ui().onMenuPrePlay(0);
    EXPECT_EQ(ui().m_pPreVoice.strFile, "");
}

class SkipButton : public BacklogPanel {
protected:
    // Pages 0 … 9 of scene "01" with a text each, a choice on page 9 and a jump alone on page 10; the
    // scene is the script's first.
    void SetUp() override {
        BacklogPanel::SetUp();
        std::string xml = "<qvscript><scene><node name=\"01\"><inst>";
        for (int i = 0; i < 10; ++i) {
            xml += "<page id=\"" + std::to_string(i) + "\"><content/>" + (i == 9 ? "<switch/>" : "") + "</page>";
        }
        xml += "<page id=\"10\"><goto/></page></inst></node></scene></qvscript>";
        ASSERT_TRUE(player->qvscript.load_string(xml.c_str()));
        player->m_pUtill->setXML(player->qvscript);
        // Pages 0 to 10 make eleven.
        player->m_iPageTotal = 11;
        player->m_strSceneNext = "";
        player->m_iPageNext = 0;
    }
    // setSkipPage() takes no page argument, so the wanted page is lent to it through m_iPage and
    // the current one put back afterwards.
    void markRead(double page) {
        const double current = player->m_iPage;
        player->m_iPage = page;
        player->m_pSav->setSkipPage();
        player->m_iPage = current;
    }
};

TEST_F(SkipButton, JumpsToTheNextDecisionButNeverPastTheReadMark) {
    const struct {
        const char* what;
        bool skipRead;
        double mark, current, expectedNext;  // expectedNext -1: nothing happens
    } cases[] = {
        {"page beyond the mark", true, 5, 6, -1},
        {"page at the mark", true, 5, 5, -1},
        {"mark before the target", true, 5, 2, 5},
        {"mark past the target", true, 9, 2, 9},
        {"skip everything", false, 0, 2, 9},
        {"already on the target", false, 0, 9, -1},
        {"the text before this page's jump", false, 0, 10, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player->m_strScene = "01";
        player->m_bSkipRead = true;
        // The mark is set with m_bSkipRead on in every case, and the case's own value follows
        // after it.
        markRead(c.mark);
        player->m_bSkipRead = c.skipRead;
        player->m_strSceneNext = "";
        // No jump can ask for page -1, so finding it unchanged afterwards shows that the press did
        // nothing.
        player->m_iPageNext = -1;
        player->m_iPage = c.current;
        ui().onMenuSkipBtn();
        if (c.expectedNext < 0) {
            EXPECT_EQ(player->m_strScene, "01");
            EXPECT_EQ(player->m_iPageNext, -1);
        } else {
            // A skip is a request to the scene machine: the current scene is emptied, and the same
            // scene is queued again with the new page.
            EXPECT_EQ(player->m_strScene, "");
            EXPECT_EQ(player->m_strSceneNext, "01");
            EXPECT_EQ(player->m_iPageNext, c.expectedNext);
        }
    }
}

TEST_F(SkipButton, IgnoredWhileAnEffectRuns) {
    // Reading mode and page are those of the "skip everything" case above, which jumps to page 9,
    // so the running effect is the only thing that can hold the press back.
    player->m_bSkipRead = false;
    player->m_iPage = 2;
    ui().m_pMenuEffect.strAction = "OpenMenu";
    ui().onMenuSkipBtn();
    EXPECT_EQ(player->m_strScene, "01");
}

}  // namespace
