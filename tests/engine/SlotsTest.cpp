/*
 * Drives the save and load panels through the player's UI object and reads back what their cells
 * show. A test writes slot records and JPEG thumbnails into the save folder, then opens a page of
 * cells. Pictures come in over later update calls, so a check on a pixel has to run those updates
 * first. A page holds six cells, numbered from 1 on every page.
 */
#include <span>

#include "DialogFixture.h"
#include "stage/display/Bitmap.h"
#include "stage/picture/Codec.h"

namespace {

class Slots : public DialogFixture {
protected:
    // A slot with a title and a one-colour thumbnail.
    void putSlot(int64_t id, const std::string& title, uint32_t argb) {
        ASSERT_TRUE(save().setNode(id, title, "scene_11e8_14#11e8#page_11e8_0", "2026/1/" + std::to_string(id) + " 0:0"));
        const auto jpeg = stage::encodeJpeg(*stage::Picture::create(356, 200, argb), 90);
        ASSERT_TRUE(stage::files::writeWhole(player().m_pSavPath + std::to_string(id) + ".jpg", std::span(jpeg)));
    }

    void openPanel(const char* button) {
        jump("14", 0);
        openMenu();
        harness.tap(std::string("ZelmorPlayer.ZmPlayer.MyMenu.MySystem.") + button);
    }

    int page(const char* name) { return panel(name).childAs<stage::Clip>("MyPage")->currentFrame(); }

    // The red of the thumbnail a cell shows; -1 for none.
    int thumbRed(const char* name, int cell) {
        auto* slot = panel(name).childAs<stage::Container>("MySlot" + std::to_string(cell));
        auto* thumb = slot ? slot->childAs<stage::Bitmap>("MyThumb") : nullptr;
        if (!thumb || !thumb->picture()) return -1;
        // Pixels are ARGB, so shifting by 16 and masking leaves the red byte: 0xFF100000 gives
        // 0x10.
        return static_cast<int>((thumb->picture()->pixel(100, 100) >> 16) & 0xFF);
    }

    void loadThumbnails() {
        for (int i = 0; i < 12; ++i) ui().update();
    }
};

TEST_F(Slots, CellsShowUsedSlotsAndTheLoadPanelOffersOnlyThose) {
    putSlot(1, "1장", 0xFF100000);
    // A slot whose title is "undefined" counts as unused: cell 2 must look like cell 4, which has
    // no record at all.
    putSlot(2, "undefined", 0xFF200000);
    putSlot(3, "14", 0xFF300000);
    ASSERT_TRUE(stage::files::remove(player().m_pSavPath + "3.jpg"));
    for (const char* name : {"MySave", "MyLoad"}) {
        SCOPED_TRACE(name);
        ui().showFirstSlotPage(name);
        loadThumbnails();
        stage::Clip& p = panel(name);
        const bool load = std::string(name) == "MyLoad";
        EXPECT_EQ(text(p, "MyTitle1"), "1장");
        EXPECT_EQ(text(p, "MyTime1"), "2026/1/1 0:0");
        EXPECT_TRUE(shown(p, "MySlot1") && shown(p, "MySkin1") && shown(p, "MyNode1"));
        // JPEG is lossy, hence the margin of 8; the reds in this test lie 16 or more apart, which
        // keeps the slots distinct.
        EXPECT_NEAR(thumbRed(name, 1), 0x10, 8);
        for (int cell : {2, 4}) {
            EXPECT_EQ(text(p, "MyTitle" + std::to_string(cell)), "");
            EXPECT_FALSE(shown(p, "MySlot" + std::to_string(cell)));
            EXPECT_FALSE(shown(p, "MySkin" + std::to_string(cell)));
            // An unused cell keeps its button in the save panel, where a new save can go, and
            // loses it in the load panel, where there is nothing to load.
            EXPECT_EQ(shown(p, "MyNode" + std::to_string(cell)), !load);
        }
        EXPECT_EQ(text(p, "MyTitle3"), "14");  // no thumbnail: title and date only
        EXPECT_EQ(thumbRed(name, 3), -1);
    }
}

TEST_F(Slots, PagingWalksSixPagesAndPickingACellSelectsItsSlot) {
    openPanel("MySaveBtn");
    ASSERT_TRUE(panel("MySave").visible());
    EXPECT_EQ(page("MySave"), 1);
    EXPECT_FALSE(shown(panel("MySave"), "MyPre"));
    for (int expected = 2; expected <= 6; ++expected) {
        ui().onMenuPageBtn("MyNext");
        EXPECT_EQ(page("MySave"), expected);
        EXPECT_TRUE(shown(panel("MySave"), "MyPre"));
        EXPECT_EQ(shown(panel("MySave"), "MyNext"), expected < 6);
    }
    ui().onMenuPageBtn("MyNext");
    EXPECT_EQ(page("MySave"), 6);
    for (int i = 0; i < 3; ++i) ui().onMenuPageBtn("MyPre");
    EXPECT_EQ(page("MySave"), 3);
    ui().onMenuSNBtn("MyNode4");
    // Two full pages of six come before page 3, so its cell 4 is slot 2 * 6 + 4 = 16.
    EXPECT_EQ(ui().m_iSaveID, 16);
    EXPECT_EQ(ui().m_pExitMode, 3);
    EXPECT_TRUE(dialog().visible());
}

TEST_F(Slots, AThumbnailThatArrivesAfterAPageFlipNeverLandsInTheNewCell) {
    putSlot(1, "1장", 0xFF400000);
    putSlot(7, "2장", 0xFFC00000);
    ui().showFirstSlotPage("MyLoad");
    panel("MyLoad").setVisible(true);
    ui().onMenuPageBtn("MyNext");  // slot 1's picture is still waiting
    loadThumbnails();
    EXPECT_EQ(text(panel("MyLoad"), "MyTitle1"), "2장");
    // Slot 7 is cell 1 of page 2, the same cell that slot 1 has on page 1; a late picture of slot
    // 1 would show a red near 0x40 here.
    EXPECT_NEAR(thumbRed("MyLoad", 1), 0xC0, 8);
    ui().onMenuPageBtn("MyPre");
    EXPECT_EQ(thumbRed("MyLoad", 1), -1);  // cleared at once, never the other slot's
    loadThumbnails();
    EXPECT_NEAR(thumbRed("MyLoad", 1), 0x40, 8);
}

TEST_F(Slots, TheSavePanelStaysShutInTheStartAndTitleScenesTheLoadPanelOpens) {
    for (const char* scene : {"시작장면", "intro"}) {
        SCOPED_TRACE(scene);
        jump(scene, 0);
        openMenu();
        ui().onMenuSaveBtn();
        EXPECT_FALSE(ui().effectRunning());
        EXPECT_FALSE(panel("MySave").visible());
        ui().onMenuLoadBtn();
        EXPECT_EQ(ui().m_pMenuEffect.strAction, "OpenMain");
        EXPECT_TRUE(panel("MyLoad").visible());
        finishEffect();
        // The panel outlives the round, so it is hidden by hand; left visible, it would let the
        // check in the second scene pass without a press.
        panel("MyLoad").setVisible(false);
    }
}

TEST_F(Slots, LoadingFromTheLoadPanelWaitsForTheMenuToStandStill) {
    putSlot(8, "2장", 0xFF400000);
    ui().showFirstSlotPage("MyLoad");
    panel("MyLoad").setVisible(true);
    ui().onMenuPageBtn("MyNext");
    // A named action stands for a menu effect under way, during which a pick is ignored; the empty
    // effect set below lets the same pick through.
    ui().m_pMenuEffect.strAction = "OpenMain";
    ui().onMenuLNBtn("MyNode2");
    EXPECT_FALSE(dialog().visible());
    ui().m_pMenuEffect = {};
    ui().onMenuLNBtn("MyNode2");
    EXPECT_EQ(ui().m_iLoadID, 8);
    EXPECT_EQ(ui().m_pExitMode, 4);
}

}  // namespace
