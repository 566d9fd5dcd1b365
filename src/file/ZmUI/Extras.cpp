// The extras hub and its galleries: pictures, endings, scenes, stories and voices, each a frame of
// the panel; replays through the confirmation dialog and voice clips played or exported.

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"
#include "stage/media/ZipArchive.h"
#include "stage/sys/Files.h"
#include "stage/text/Utf8.h"

namespace {

// Drives one panel, MyCG, whose current frame says what it shows: frame 1 is the hub of category
// buttons, the later frames are galleries. openGallery sets the frame and resets the page,
// fillGallery then draws the cells from that frame, the page and the save, and a tap is turned
// back into a record id by the same grid arithmetic. Replays leave an id in m_iEndID or m_iEpID
// before setExitMode is called, while pictures and voices are handled directly. The page number
// m_iExtraPage is shared with the tips and achievements panels, so whoever opens a list must reset
// it.
constexpr int64_t kEndingSong = 27;
constexpr int64_t kThemeSong = 28;
constexpr int kCells = 6;
constexpr int kVoiceCells = 10;
constexpr int kStories = 14;
constexpr int kFirstVoiceOfY = 18;
// These are frame numbers of the MyCG clip and double as the gallery's identity: galleryCount,
// fillGallery and the tap handler all branch on currentFrame().
constexpr int kFrameCG = 2, kFrameEnding = 3, kFrameScene = 4, kFrameStory = 5, kFrameVoice = 6;

constexpr std::array<std::string_view, 7> kCategoryButtons = {"MyCGBtn",     "MySceneBtn", "MyTipsBtn", "MyVoiceBtn",
                                                               "MyEndingBtn", "MyStoryBtn", "MyArchvBtn"};
constexpr std::array<std::string_view, 6> kStoryButtons = {"MyStory1Btn", "MyStory2Btn", "MyStory3Btn",
                                                           "MyStory4Btn", "MyStory5Btn", "MyStory6Btn"};

// The achievement that unlocks each story.
constexpr std::array<int64_t, kStories> kStoryAchievements = {3, 5, 8, 10, 13, 17, 18, 19, 20, 22, 23, 24, 26, 27};
constexpr std::array<std::string_view, kStories> kStoryTitles = {
    "1. 건강을 생각하는.", "2. 비 오는 날의 약속", "3. 잃어버린 열쇠",   "4. 옥상의 바람",
    "5. 한여름 밤의 축제", "6. 도서관의 비밀",     "7. 첫눈 오는 날",    "8. 오래된 사진",
    "9. 두 사람의 산책",   "10. 편지 한 통",       "11. 별이 지는 언덕", "12. 다시 만난 봄",
    "Extra . 그날의 뒷이야기", "마지막 이야기"};

// A name the clip lacks is skipped silently, so callers need not know which children are present.
void show(stage::Clip& hub, std::string_view name, bool visible) {
    if (stage::Node* node = hub.child(name)) node->setVisible(visible);
}

void setText(stage::Clip& clip, std::string_view name, const std::string& text) {
    if (auto* field = clip.childAs<stage::TextField>(name)) field->setText(text);
}

// Without a "##" find returns npos, and substr then yields the whole record.
std::string firstField(const std::string& record) { return record.substr(0, record.find("##")); }

// Characters, never bytes: the records are Korean.
std::string charsOf(const std::string& text, size_t from, size_t count = std::u32string::npos) {
    const std::u32string chars = stage::toCodePoints(text);
    // The view's substr throws when the start lies past the end, so a label that is too short
    // becomes an empty string here.
    if (from >= chars.size()) return "";
    return stage::toUtf8(std::u32string_view(chars).substr(from, count));
}

// Floors before the cast so that a tap left of or above the grid gives -1 and is rejected. For x =
// 80, (80 - 85) / 370 is about -0.01: floor makes it -1, a bare cast would make it 0 and hit the
// first column.
int floorDiv(double value, double by) { return static_cast<int>(std::floor(value / by)); }

}  // namespace

void ZmUI::setExtraHub() {
    stage::Clip* hub = menuChild("MyCG");
    if (!hub) return;
    hub->gotoAndStop(1);
    for (std::string_view name : {"MyPre", "MyNext", "MyPage", "MyBtn"}) show(*hub, name, false);
    if (auto* page = hub->childAs<stage::Clip>("MyPage")) page->gotoAndStop(1);
    // All seven: a gallery hid them, and the endings, stories and achievements have no other way in.
    for (std::string_view name : kCategoryButtons) show(*hub, name, true);
    // Hides all six first, then the lines below bring back up to three: the first for the ending
    // song, the second for the theme song, the third when both are unlocked. Without a save all of
    // them stay hidden.
    for (std::string_view name : kStoryButtons) show(*hub, name, false);
    const SaveFile* sav = m_pParent->m_pSav.get();
    const bool ending = sav && sav->getEpCheck(kEndingSong);
    const bool theme = sav && sav->getEpCheck(kThemeSong);
    show(*hub, "MyStory1Btn", ending);
    show(*hub, "MyStory2Btn", theme);
    show(*hub, "MyStory3Btn", ending && theme);
}

void ZmUI::onMenuExtraBtn() {
    // The hub is rebuilt only after the switch is accepted; a refused click, for instance during a
    // slide, leaves the panel as it was.
    if (switchPanel("MyCG")) setExtraHub();
}

bool ZmUI::voicesUnlocked() const { return m_pSav && m_pSav->getEpCheck(kEndingSong) && m_pSav->getEpCheck(kThemeSong); }

std::string ZmUI::storyTitle(int iStory) { return iStory >= 1 && iStory <= kStories ? std::string(kStoryTitles[iStory - 1]) : ""; }

bool ZmUI::storyUnlocked(int iStory) const {
    // Story numbers start at 1 and the tables at 0. Story 1 therefore needs achievement 3 and
    // story 14 achievement 27; a number outside 1 to 14 is locked.
    return iStory >= 1 && iStory <= kStories && m_pSav && m_pSav->getArchData(kStoryAchievements[iStory - 1]);
}

std::string ZmUI::extraVoiceFile(int64_t iID) {
    // One run of ids covers two file series, and the second restarts at 1: id 17 gives g_ex_17.mp3
    // and id 18 gives y_ex_1.mp3.
    return iID < kFirstVoiceOfY ? "g_ex_" + std::to_string(iID) + ".mp3"
                                : "y_ex_" + std::to_string(iID - kFirstVoiceOfY + 1) + ".mp3";
}

void ZmUI::openGallery(int iFrame) {
    stage::Clip* panel = menuChild("MyCG");
    if (!panel) return;
    for (std::string_view name : kCategoryButtons) show(*panel, name, false);
    for (std::string_view name : kStoryButtons) show(*panel, name, false);
    // The frame has to be set before fillGallery runs, because the cell count, the record count
    // and the kind of cell are all read from it.
    panel->gotoAndStop(iFrame);
    // wireExtras leaves these three handlers out; they are attached here, on every opening of a
    // gallery.
    onClick("MyCG.MyPre", &ZmUI::onMenuCGPreBtn);
    onClick("MyCG.MyNext", &ZmUI::onMenuCGNextBtn);
    onClick("MyCG.MyBtn", [this](const stage::PointerEvent& event) { onMenuCGDetailBtn(event.stageX, event.stageY); });
    m_iExtraPage = 0;
    show(*panel, "MyBtn", true);
    // The CG gallery opens without arrows or page indicator. The other galleries open on the first
    // page, so they get the forward arrow but not the back one.
    const bool paged = iFrame != kFrameCG;
    show(*panel, "MyPre", false);
    show(*panel, "MyNext", paged);
    show(*panel, "MyPage", paged);
    if (auto* page = panel->childAs<stage::Clip>("MyPage")) page->gotoAndStop(1);
    fillGallery();
}

void ZmUI::onMenuCGBtn() {
    // Goes through switchPanel even though the hub is normally showing already: the switch then
    // succeeds at once, but is refused while the panel is still sliding.
    if (switchPanel("MyCG")) openGallery(kFrameCG);
}
void ZmUI::onMenuEndBtn() { openGallery(kFrameEnding); }
void ZmUI::onMenuSceneBtn() { openGallery(kFrameScene); }
void ZmUI::onMenuStoryBtn() { openGallery(kFrameStory); }
void ZmUI::onMenuVoiceBtn() { openGallery(kFrameVoice); }

void ZmUI::onMenuStoryButton(int iStory) {
    // The hub's story buttons pass the bare number with mode 10; stories picked in the gallery go
    // through mode 7 with 1000 added.
    m_iEpID = iStory;
    setExitMode(10);
}

int64_t ZmUI::galleryCount(int iFrame) const {
    // A missing save or the hub frame counts as zero records, which the paging code treats as a
    // single page.
    if (!m_pSav) return 0;
    switch (iFrame) {
        case kFrameCG: return m_pSav->getCGCount();
        case kFrameEnding: return m_pSav->getEndCount();
        case kFrameScene: return m_pSav->getEpCount();
        case kFrameStory: return kStories;
        case kFrameVoice: return m_pSav->getVoiceCount();
        default: return 0;
    }
}

void ZmUI::fillGallery() {
    stage::Clip* panel = menuChild("MyCG");
    if (!panel || !m_pSav) return;
    const int frame = panel->currentFrame();
    const int cells = frame == kFrameVoice ? kVoiceCells : kCells;
    const int64_t count = galleryCount(frame);
    for (int i = 0; i < cells; ++i) {
        auto* cell = panel->childAs<stage::Clip>("MySlot" + std::to_string(i));
        if (!cell) continue;
        // Record ids start at 1. Cell 0 of the third page (m_iExtraPage 2) with six cells is 2 * 6
        // + 0 + 1 = 13.
        const int64_t id = int64_t{m_iExtraPage} * cells + i + 1;
        // On a last page that is only partly filled the spare cells are hidden, so nothing from
        // the previous page stays visible.
        cell->setVisible(id <= count);
        if (id > count) continue;
        if (frame == kFrameVoice) {
            // Voice cells have a text, a number and a download mark instead of a picture frame, so
            // they skip the frame jump below.
            fillVoiceCell(*cell, id);
            continue;
        }
        bool unlocked = false;
        std::string title;
        if (frame == kFrameCG) {
            unlocked = !m_pSav->getCGFile(id).empty();
        } else if (frame == kFrameEnding) {
            unlocked = m_pSav->getEndCheck(id);
            title = firstField(m_pSav->getEndData(id));
        } else if (frame == kFrameScene) {
            unlocked = m_pSav->getEpCheck(id);
            title = firstField(m_pSav->getEpData(id));
        } else {
            unlocked = storyUnlocked(static_cast<int>(id));
            title = unlocked ? storyTitle(static_cast<int>(id)) : "";
        }
        // Frame 1 of a cell is the locked look and record n has its picture on frame n + 1, so
        // unlocked id 13 shows frame 14.
        cell->gotoAndStop(unlocked ? static_cast<int>(id) + 1 : 1);
        if (frame != kFrameCG) setText(*cell, "MyTitle", title);
    }
}

void ZmUI::fillVoiceCell(stage::Clip& cell, int64_t iID) {
    // One condition, both songs unlocked, opens the whole voice list; there is no lock per clip.
    // The caller must have checked m_pSav, which is used here without a test.
    const bool unlocked = voicesUnlocked();
    const std::string label = firstField(m_pSav->getVoiceFile(iID));
    // The label starts with a two-character number and two separating characters. "07. Hello" is
    // split into "07" for MyNumber and "Hello" for MyText.
    setText(cell, "MyText", unlocked ? charsOf(label, 4) : "???");
    setText(cell, "MyNumber", unlocked ? charsOf(label, 0, 2) : std::to_string(iID));
    show(cell, "MyDown", unlocked);
}

void ZmUI::turnGalleryPage(bool bNext) {
    stage::Clip* panel = menuChild("MyCG");
    if (!panel) return;
    const int frame = panel->currentFrame();
    const int cells = frame == kFrameVoice ? kVoiceCells : kCells;
    const int64_t count = galleryCount(frame);
    // Subtracting 1 keeps an exactly full page from adding an empty one: 12 records in six cells
    // give last = 1, and 14 stories give last = 2.
    const int last = count <= 0 ? 0 : static_cast<int>((count - 1) / cells);
    if (bNext && m_iExtraPage < last) ++m_iExtraPage;
    if (!bNext && m_iExtraPage > 0) --m_iExtraPage;
    show(*panel, "MyPre", m_iExtraPage > 0);
    // Turning back shows the forward arrow without consulting last; turning forward hides it on
    // arrival at the last page.
    show(*panel, "MyNext", !bNext || m_iExtraPage < last);
    show(*panel, "MyPage", true);
    if (auto* page = panel->childAs<stage::Clip>("MyPage")) page->gotoAndStop(m_iExtraPage + 1);
    fillGallery();
}

void ZmUI::onMenuCGPreBtn() { turnGalleryPage(false); }
void ZmUI::onMenuCGNextBtn() { turnGalleryPage(true); }

void ZmUI::onMenuCGDetailBtn(double x, double y) {
    stage::Clip* panel = menuChild("MyCG");
    if (!panel || !m_pSav) return;
    const int frame = panel->currentFrame();
    const int64_t page = m_iExtraPage;
    if (frame == kFrameCG) {
        // The picture grid is three columns by two rows from (85, 135). A tap at (500, 400) gives
        // column 1 and row 1, hence id 1 + 3 + 1 = 5 on the first page.
        const int column = floorDiv(x - 85, 370), row = floorDiv(y - 135, 250);
        // Without this check a column of 3 would be counted as the first cell of the next row.
        if (column < 0 || column > 2 || row < 0 || row > 1) return;
        const int64_t id = column + row * 3 + 1 + page * kCells;
        const std::string record = m_pSav->getCGFile(id);
        // An empty record means the picture is locked, the same test fillGallery uses, and the tap
        // does nothing.
        if (!record.empty()) setImageView(record);
        return;
    }
    if (frame == kFrameVoice) {
        onVoiceCellTap(x, y);
        return;
    }
    // Endings, scenes and stories share a grid of two columns by three rows. A tap at (700, 320)
    // gives column 1 and row 1, which is id 4 on the first page and 10 on the second.
    const int column = floorDiv(x - 85, 555), row = floorDiv(y - 135, 500.0 / 3);
    if (column < 0 || column > 1 || row < 0 || row > 2) return;
    const int64_t id = column + row * 2 + 1 + page * kCells;
    if (frame == kFrameEnding && m_pSav->getEndCheck(id)) {
        m_iEndID = static_cast<int>(id);
        setExitMode(6);
    } else if (frame == kFrameScene && m_pSav->getEpCheck(id)) {
        m_iEpID = static_cast<int>(id);
        setExitMode(7);
    } else if (frame == kFrameStory && storyUnlocked(static_cast<int>(id))) {
        // Scenes and stories share mode 7 and m_iEpID, so the offset tells them apart: scene 3 is
        // stored as 3, story 3 as 1003.
        m_iEpID = 1000 + static_cast<int>(id);
        setExitMode(7);
    }
}

void ZmUI::onVoiceCellTap(double x, double y) {
    // Also guards the use of m_pSav below, since voicesUnlocked is false when there is no save.
    if (!voicesUnlocked()) return;
    const int column = floorDiv(x - 85, 555), row = floorDiv(y - 135, 100);
    if (column < 0 || column > 1 || row < 0 || row > 4) return;
    const int64_t id = column + row * 2 + 1 + int64_t{m_iExtraPage} * kVoiceCells;
    if (id > m_pSav->getVoiceCount()) return;
    // Each column ends in a download area: x from 494 up to 584 on the left, and from 964 to the
    // grid's edge on the right. Elsewhere in the cell the tap plays the clip.
    const bool save = (x >= 494 && x < 584) || x >= 964;
    if (!save) {
        m_pParent->m_pUtill->QV_Voice_Extra("", static_cast<int>(id));
        return;
    }
    exportVoice(id);
}

// The copy is announced only once it is whole on disk; a clip missing from the archive is neither
// written nor announced.
void ZmUI::exportVoice(int64_t iID) {
    const std::string file = extraVoiceFile(iID);
    const stage::ZipArchive* extra = m_pParent->m_pVoiceExtra.get();
    const std::optional<std::vector<uint8_t>> bytes = extra ? extra->member(file) : std::nullopt;
    if (!bytes) return;
    // A failed write leaves a trace line and returns before the banner is touched.
    if (!stage::files::writeWhole(std::filesystem::path(m_pParent->m_pDownPath) / file, *bytes)) {
        m_pParent->trace("the voice " + file + " could not be written to the export folder");
        return;
    }
    stage::Clip* banner = menuChild("MyNotice");
    auto* line = banner ? banner->childAs<stage::TextField>("MyText1") : nullptr;
    if (!line) return;
    line->setHtmlText("내파일‘<font color='#CC0000'>/quorvel/" + file + "</font>’다운로드 완료");
    // Line count 1 tells setNotice that the banner holds no tip or scene line, so an unlock that
    // follows soon may replace this text.
    m_iNoticeLine = 1;
    // A start time one second ahead keeps QV_Notice_Update idle until then; after that it slides
    // the banner down from -120.
    m_iNoticeTime = nowMs() + 1000;
    banner->setY(-120);
    banner->setVisible(true);
}

void ZmUI::wireExtras() {
    onClick("MySystem.MyExtraBtn", &ZmUI::onMenuExtraBtn);
    onClick("MyImg", &ZmUI::onMenuImgBtn);
    onClick("MyCG.MyCGBtn", &ZmUI::onMenuCGBtn);
    onClick("MyCG.MyEndingBtn", &ZmUI::onMenuEndBtn);
    onClick("MyCG.MySceneBtn", &ZmUI::onMenuSceneBtn);
    onClick("MyCG.MyStoryBtn", &ZmUI::onMenuStoryBtn);
    onClick("MyCG.MyVoiceBtn", &ZmUI::onMenuVoiceBtn);
    // Wires just the three story buttons that setExtraHub can reveal. The number is captured by
    // value because the loop variable is gone by the time of a click.
    for (int story = 1; story <= 3; ++story) {
        onClick("MyCG.MyStory" + std::to_string(story) + "Btn",
                [this, story](const stage::PointerEvent&) { onMenuStoryButton(story); });
    }
}
