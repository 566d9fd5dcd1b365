// The extras hub and its galleries: cells and locks, paging, grid taps that ask for replays, the
// voice gallery's play and export, and the picture viewer's taps.

#include <string>

#include "PanelFixture.h"
#include "StoredZip.h"
#include "stage/display/Bitmap.h"
#include "stage/display/TextField.h"
#include "stage/media/ZipArchive.h"
#include "stage/picture/Picture.h"
#include "stage/sys/Files.h"

namespace {

// The galleries share the one MyCG clip and its MySlot cells, so the same helpers work in
// whichever gallery was opened last.
class ExtrasPanel : public PanelFixture {
protected:
    void SetUp() override { startPanels(); }
    stage::Clip& hub() { return panel("MyCG"); }
    stage::Clip& cell(int i) { return *hub().childAs<stage::Clip>("MySlot" + std::to_string(i)); }
    std::string cellText(int i, std::string_view name) { return cell(i).childAs<stage::TextField>(name)->text(); }
    bool shown(std::string_view name) { return hub().child(name)->visible(); }
    // The extras button, with its slide-in finished at once.
    void openExtras() {
        ui().onMenuExtraBtn();
        ui().m_pMenuEffect = {};
    }
    // The voice gallery shows its entries only with both ids unlocked; one of them is not enough.
    void unlockSongs() {
        sav().setEpData(27, true);
        sav().setEpData(28, true);
    }
};

TEST_F(ExtrasPanel, HubShowsItsButtonsAgainAfterAGallery) {
    openExtras();
    ui().onMenuSceneBtn();
    // The clip's frame tells which view is up: 4 is the scenes gallery and 1 the hub with its
    // buttons.
    EXPECT_EQ(hub().currentFrame(), 4);
    EXPECT_FALSE(shown("MyCGBtn"));
    openExtras();
    EXPECT_EQ(hub().currentFrame(), 1);
    for (std::string_view name :
         {"MyCGBtn", "MySceneBtn", "MyTipsBtn", "MyVoiceBtn", "MyEndingBtn", "MyStoryBtn", "MyArchvBtn"}) {
        EXPECT_TRUE(shown(name)) << name;
    }
    EXPECT_FALSE(shown("MyStory1Btn"));
    // Episode 27 alone brings up the first story button. The hub has to be opened again for the
    // change to show.
    sav().setEpData(27, true);
    openExtras();
    EXPECT_TRUE(shown("MyStory1Btn"));
    EXPECT_FALSE(shown("MyStory3Btn"));
}

TEST_F(ExtrasPanel, ScenesGalleryLocksPagesAndAsksToReplay) {
    // Episodes count from 1 and cells from 0, so episode 2 is cell 1 and episode 12 is the last
    // cell of the second page.
    sav().setEpData(2, true);
    sav().setEpData(12, true);
    openExtras();
    ui().onMenuSceneBtn();
    EXPECT_EQ(cell(0).currentFrame(), 1);
    EXPECT_EQ(cell(1).currentFrame(), 3);
    EXPECT_EQ(cellText(1, "MyTitle"), "2장");
    ui().onMenuCGDetailBtn(100, 140);  // episode 1, locked
    EXPECT_EQ(ui().m_pExitMode, 0);
    ui().onMenuCGNextBtn();
    // Two columns by three rows make six cells a page. With the column, row and page counted from
    // 0, the id is 1 * 6 + 2 * 2 + 1 + 1 = 12.
    ui().onMenuCGDetailBtn(700, 470);  // page 2, column 1, row 2
    EXPECT_EQ(ui().m_iEpID, 12);
    EXPECT_EQ(ui().m_pExitMode, 7);
    // One page was already turned, so four more calls go one past the end and the page stays at 4.
    // It holds the 28 episodes' remainder: 28 - 4 * 6 = 4 cells.
    for (int i = 0; i < 4; ++i) ui().onMenuCGNextBtn();
    EXPECT_EQ(ui().m_iExtraPage, 4);
    EXPECT_FALSE(shown("MyNext"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cell(i).visible(), i < 4) << i;
}

TEST_F(ExtrasPanel, EndingsAndStoriesAskWithTheirOwnIds) {
    sav().setEndData(1, true);
    // Stories are unlocked through achievements and not through a flag of their own: achievement 3
    // opens story 1.
    sav().setArchData(3, true);
    ui().onMenuEndBtn();
    ui().onMenuCGDetailBtn(90, 140);
    EXPECT_EQ(ui().m_iEndID, 1);
    EXPECT_EQ(ui().m_pExitMode, 6);
    ui().onMenuStoryBtn();
    EXPECT_EQ(cellText(0, "MyTitle"), "1. 건강을 생각하는.");
    EXPECT_EQ(cellText(1, "MyTitle"), "");
    // The ending tap left the mode at 6, so it is cleared for the locked tap to show that it asks
    // nothing.
    ui().m_pExitMode = 0;
    ui().onMenuCGDetailBtn(700, 140);  // story 2, locked
    EXPECT_EQ(ui().m_pExitMode, 0);
    ui().onMenuCGDetailBtn(90, 140);
    // Stories share m_iEpID with the episodes and are set apart by an offset of 1000, so story 1
    // is 1001.
    EXPECT_EQ(ui().m_iEpID, 1001);
    EXPECT_EQ(ui().m_pExitMode, 7);
    ui().onMenuCGNextBtn();
    ui().onMenuCGNextBtn();
    EXPECT_FALSE(shown("MyNext"));
    // The third page keeps two cells: 14 stories less two full pages of six.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cell(i).visible(), i < 2) << i;
}

TEST_F(ExtrasPanel, CGGridTapsOutsideTheGridDoNothing) {
    // Unlocked beforehand, so a tap that opens nothing cannot be put down to a locked picture. The
    // four points below lie left, right, above and below the grid.
    for (int id = 1; id <= 6; ++id) sav().m_pCG[id] = 1;
    ui().onMenuCGBtn();
    EXPECT_EQ(cell(4).currentFrame(), 6);
    for (const auto& [x, y] : {std::pair{50.0, 200.0}, {1200.0, 200.0}, {460.0, 100.0}, {460.0, 640.0}}) {
        ui().onMenuCGDetailBtn(x, y);
        EXPECT_FALSE(panel("MyImg").visible()) << x << "," << y;
    }
}

TEST_F(ExtrasPanel, VoiceGalleryShowsItsEntriesOnceBothSongsAreUnlocked) {
    ui().onMenuVoiceBtn();
    EXPECT_EQ(cellText(0, "MyText"), "???");
    EXPECT_EQ(cellText(3, "MyNumber"), "4");
    unlockSongs();
    ui().onMenuVoiceBtn();
    EXPECT_EQ(cellText(0, "MyNumber"), "01");
    EXPECT_EQ(cellText(0, "MyText"), "하늘 - 인사");
    for (int i = 0; i < 3; ++i) ui().onMenuCGNextBtn();
    EXPECT_FALSE(shown("MyNext"));
    // Ten cells a page and three on the fourth page make 33 clips.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cell(i).visible(), i < 3) << i;
    // This is the file of clip 33, the last one. A tap on the empty fourth cell would mean clip 34
    // and must not fall back to the last clip.
    const std::string exported = player->m_pDownPath + "y_ex_16.mp3";
    ui().onMenuCGDetailBtn(1000, 400);  // the fourth cell position of the last page
    EXPECT_FALSE(std::filesystem::exists(exported));
}

TEST(ExtraVoiceFile, NamedBySpeakerFromTheId) {
    EXPECT_EQ(ZmUI::extraVoiceFile(1), "g_ex_1.mp3");
    EXPECT_EQ(ZmUI::extraVoiceFile(17), "g_ex_17.mp3");
    // The first 17 clips belong to one prefix and the rest start again at 1: clip 18 is 18 - 17 =
    // 1 and clip 33 is 16.
    EXPECT_EQ(ZmUI::extraVoiceFile(18), "y_ex_1.mp3");
    EXPECT_EQ(ZmUI::extraVoiceFile(33), "y_ex_16.mp3");
}

TEST_F(ExtrasPanel, ExportIsAnnouncedOnlyOnceTheCopyIsWritten) {
    unlockSongs();
    const Path zip = harness.folder() / "extra.zip";
    // Only clip 2 is put in the archive, so clip 1 serves as the failing export: no file and no
    // notice.
    writeStoredZip(zip, {{"g_ex_2.mp3", tone()}});
    auto bytes = stage::files::readWhole(zip);
    ASSERT_TRUE(bytes);
    // The archive receives the bytes through a shared pointer, so the local optional may be
    // emptied by the move.
    auto opened = stage::ZipArchive::open(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
    ASSERT_TRUE(opened);
    player->m_pVoiceExtra = std::make_shared<stage::ZipArchive>(std::move(*opened));
    ui().onMenuVoiceBtn();
    ui().onMenuCGDetailBtn(500, 200);  // clip 1: not in the archive
    EXPECT_FALSE(panel("MyNotice").visible());
    EXPECT_FALSE(std::filesystem::exists(player->m_pDownPath + "g_ex_1.mp3"));
    ui().onMenuCGDetailBtn(1000, 200);  // clip 2
    const auto copy = stage::files::readWhole(player->m_pDownPath + "g_ex_2.mp3");
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, tone());
    EXPECT_TRUE(panel("MyNotice").visible());
    // The notice starts at y -120, above the top edge of the stage; no frame has run since the tap
    // to move it.
    EXPECT_EQ(panel("MyNotice").y(), -120);
    EXPECT_EQ(ui().m_iNoticeLine, 1);
}

// Two pictures twice the stage's height: a drag scrolls the first and is no tap; a tap shows the
// next picture where the first stood, and the last tap closes the viewer.
TEST_F(ExtrasPanel, ViewerTapsStepThroughThePicturesAndADragIsNoTap) {
    stage::Clip& viewer = panel("MyImg");
    viewer.setVisible(true);
    for (int i = 0; i < 2; ++i) {
        // At 1440 high against a stage of 720, the picture can scroll from 0 to -720, which leaves
        // room for both drags.
        auto picture = std::make_shared<stage::Picture>(*stage::Picture::create(1280, 1440));
        auto bitmap = std::make_shared<stage::Bitmap>(picture);
        // True only for the first picture, as the viewer is still empty when it is asked. The
        // second waits hidden until a tap brings it up.
        bitmap->setVisible(viewer.numChildren() == 0);
        viewer.addChild(bitmap);
    }
    // Kept as bare pointers to tell the pictures apart. The first is compared only while two
    // pictures remain, since the tap takes it out of the viewer.
    const stage::Node* first = viewer.childAt(0);
    const stage::Node* second = viewer.childAt(1);
    const struct {
        const char* what;
        double moveY;  // the finger's way up before the release
        int pictures;
        double y;  // of the picture shown
    } steps[] = {
        {"drag", 300, 2, -300},
        {"drag back a little", -100, 2, -200},
        {"tap", 0, 1, -200},
        {"tap on the last", 0, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // A fresh touch start for each step, so the movement of the drag before does not make the
        // tap count as a drag.
        ui()._onTouchStart();
        if (step.moveY != 0) ui()._onTouchMove(0, step.moveY);
        click("MyImg");
        ASSERT_EQ(viewer.numChildren(), step.pictures);
        EXPECT_EQ(viewer.visible(), step.pictures > 0);
        if (step.pictures == 0) continue;
        EXPECT_EQ(viewer.childAt(0), step.pictures == 2 ? first : second);
        EXPECT_TRUE(viewer.childAt(0)->visible());
        EXPECT_EQ(viewer.childAt(0)->y(), step.y);
    }
}

TEST(ImageClassName, ReplacesTheFirstMarks) {
    EXPECT_EQ(ZmUI::imageClassName("ecg_01"), "c_ecg_01");
    // The first four hyphens become underscores and the fifth stays, each bracket becomes one
    // underscore, and the extension is dropped. So "f(1)[2].png" ends as "f_1__2_".
    EXPECT_EQ(ZmUI::imageClassName("a-b-c-d-e-f(1)[2].png"), "c_a_b_c_d_e-f_1__2_");
}

}  // namespace
