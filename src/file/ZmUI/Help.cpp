// The help panel with its hidden unlock-all code, the tips list with the detail of an unlocked tip,
// and the achievements panel.

#include <algorithm>
#include <cmath>
#include <string>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"
#include "stage/text/Utf8.h"
#include "file/ZmUI/RecordField.h"

namespace {

// Runs three panels: help, tips and achievements. The two lists work alike: opening one switches
// the panel, resets m_iExtraPage and fills the rows, and an arrow changes the page through
// turnExtraPage before the rows are filled again. The tips panel keeps its state in its frame, 1
// for the list and 2 for the detail of a tip. Taps on the help panel are gathered as letters, and
// the matching code changes the save and resets the game's variables.
constexpr int kTipRows = 10;
constexpr int kAchieveRows = 5;
constexpr size_t kCodeLength = 10;
constexpr size_t kTipNumberPrefix = 5;  // characters before a tip's title text

void setText(stage::Clip& clip, std::string_view name, const std::string& text) {
    if (auto* field = clip.childAs<stage::TextField>(name)) field->setText(text);
}

void show(stage::Clip& clip, std::string_view name, bool visible) {
    if (stage::Node* node = clip.child(name)) node->setVisible(visible);
}

std::string withoutFirstChars(const std::string& text, size_t n) {
    const std::u32string chars = stage::toCodePoints(text);
    // Counts code points, since cutting Korean UTF-8 by bytes could split a character. Text no
    // longer than the prefix becomes empty.
    return chars.size() <= n ? "" : stage::toUtf8(std::u32string_view(chars).substr(n));
}

int lastPage(int64_t count, int rowsPerPage) {
    // Pages count from 0: 41 records at ten a page give (41 - 1) / 10 = 4, the fifth page. An
    // empty list still has page 0.
    return count <= 0 ? 0 : static_cast<int>((count - 1) / rowsPerPage);
}

void showPageArrows(stage::Clip& panel, int page, int last) {
    show(panel, "MyPre", page > 0);
    show(panel, "MyNext", page < last);
    show(panel, "MyPage", true);
    if (auto* indicator = panel.childAs<stage::Clip>("MyPage")) indicator->gotoAndStop(page + 1);
}

// Every opening: the first page, with the forward arrow whatever the count.
void showFirstPage(stage::Clip& panel) {
    // Passing 1 as the last page is what forces the forward arrow on; the true last page is worked
    // out once an arrow is pressed.
    showPageArrows(panel, 0, 1);
}

}  // namespace

char ZmUI::cheatLetter(double y) {
    // The bands are 100 pixels high between y = 242 and 542, with A taking everything above and E
    // everything below. A tap at y = 300 is a B.
    if (y < 242) return 'A';
    if (y < 342) return 'B';
    if (y < 442) return 'C';
    if (y < 542) return 'D';
    return 'E';
}

int ZmUI::tipAt(double x, double y, int iPage) {
    // The row is clamped, so a tap above or below the list picks the nearest row instead of being
    // dropped. At (700, 330) the row is 2 and the column 1, giving tip 6 on the first page and 16
    // on the second.
    const int row = std::clamp(static_cast<int>(std::floor((y - 145) / 88)), 0, 4);
    const int column = x < 640 ? 0 : 1;
    return row * 2 + column + 1 + iPage * kTipRows;
}

void ZmUI::onMenuHelpBtn() { switchPanel("MyHelp"); }

void ZmUI::onCheat(double y) {
    m_strCheat10.push_back(cheatLetter(y));
    // Keeps a sliding window of the last ten letters, so a wrong tap needs no reset: the code
    // counts as soon as the latest taps spell it.
    if (m_strCheat10.size() > kCodeLength) m_strCheat10.erase(0, 1);
    if (m_strCheat10 != m_strCheatCode || !m_pSav) return;
    m_pSav->setCheat();
    // The variables are emptied and set up again, and the scene name cleared, before the title
    // button's action is run.
    m_pParent->m_pVar.clear();
    m_pParent->m_pUtill->QV_Init_Var();
    m_pParent->m_strScene = "";
    onMenuTitleBtn();
}

void ZmUI::onMenuDataBtn() {
    if (!switchPanel("MyData")) return;
    // Dereferenced without a test because switchPanel returns true only if this child exists.
    stage::Clip& panel = *menuChild("MyData");
    // The panel may have been left on a tip's detail, frame 2, and the rows belong to the list on
    // frame 1.
    panel.gotoAndStop(1);
    m_iExtraPage = 0;
    showFirstPage(panel);
    setMenuData();
}

void ZmUI::setMenuData() {
    stage::Clip* panel = menuChild("MyData");
    if (!panel || !m_pSav) return;
    for (int k = 0; k < kTipRows; ++k) {
        auto* row = panel->childAs<stage::Clip>("MySlot" + std::to_string(k));
        if (!row) continue;
        const int64_t id = int64_t{m_iExtraPage} * kTipRows + k + 1;
        // Rows past the last tip are hidden. The fourth row (k = 3) of the third page stands for
        // tip 2 * 10 + 3 + 1 = 24.
        row->setVisible(id <= m_pSav->getInfoCount());
        if (id > m_pSav->getInfoCount()) continue;
        setText(*row, "MyNumber", std::to_string(id));
        const bool unlocked = m_pSav->getInfoData(id);
        // The number has its own field, so the five-character prefix is dropped from the title. A
        // locked tip shows its number but not its title.
        setText(*row, "MyText",
                unlocked ? withoutFirstChars(zmRecordField(m_pSav->getInfoFile(id), 0), kTipNumberPrefix)
                         : "????????????");
    }
}

void ZmUI::onMenuDataDetail(double x, double y) {
    stage::Clip* panel = menuChild("MyData");
    if (!panel || !m_pSav) return;
    // On the detail frame a tap, wherever it falls, goes back to the list. m_iExtraPage was not
    // touched meanwhile, so the reader returns to the same page, now with arrows based on the real
    // count.
    if (panel->currentFrame() == 2) {
        panel->gotoAndStop(1);
        showPageArrows(*panel, m_iExtraPage, lastPage(m_pSav->getInfoCount(), kTipRows));
        setMenuData();
        return;
    }
    const int id = tipAt(x, y, m_iExtraPage);
    // Clamping in tipAt can yield an id past the end on a short last page, so the count is checked
    // as well as the lock.
    if (id > m_pSav->getInfoCount() || !m_pSav->getInfoData(id)) return;
    for (std::string_view name : {"MyPre", "MyNext", "MyPage"}) show(*panel, name, false);
    panel->gotoAndStop(2);
    // The back button calls this same method; the panel is then on frame 2, so the call takes the
    // branch that returns to the list.
    onClick("MyData.MyBackBtn", [this](const stage::PointerEvent& event) {
        onMenuDataDetail(event.stageX, event.stageY);
    });
    const std::string record = m_pSav->getInfoFile(id);
    setText(*panel, "MyTitle", zmRecordField(record, 0));
    setText(*panel, "MyText", zmRecordField(record, 3));
    // The picture clip has one frame per tip, chosen by the id itself without an offset.
    if (auto* picture = panel->childAs<stage::Clip>("MyImg")) picture->gotoAndStop(id);
}

void ZmUI::turnExtraPage(std::string_view strPanel, bool bNext, int iRows, int64_t iCount) {
    stage::Clip* panel = menuChild(strPanel);
    if (!panel) return;
    // The caller supplies rows and count, as both lists share this method and m_iExtraPage. It
    // moves the page and the arrows but not the rows, so the caller must fill those afterwards.
    const int last = lastPage(iCount, iRows);
    if (bNext && m_iExtraPage < last) ++m_iExtraPage;
    if (!bNext && m_iExtraPage > 0) --m_iExtraPage;
    show(*panel, "MyPre", m_iExtraPage > 0);
    show(*panel, "MyNext", !bNext || m_iExtraPage < last);
    if (auto* indicator = panel->childAs<stage::Clip>("MyPage")) indicator->gotoAndStop(m_iExtraPage + 1);
}

void ZmUI::onMenuDataPage(bool bNext) {
    turnExtraPage("MyData", bNext, kTipRows, m_pSav ? m_pSav->getInfoCount() : 0);
    setMenuData();
}

void ZmUI::onMenuAchieveBtn() {
    if (!switchPanel("MyAchieve")) return;
    stage::Clip& panel = *menuChild("MyAchieve");
    // The achievement arrows are attached here on opening, while those of the tips panel are
    // attached in wireHelp.
    onClick("MyAchieve.MyPre", &ZmUI::onMenuAchievePreBtn);
    onClick("MyAchieve.MyNext", &ZmUI::onMenuAchieveNextBtn);
    m_iExtraPage = 0;
    showFirstPage(panel);
    setMenuAch();
}

void ZmUI::onMenuAchievePreBtn() {
    turnExtraPage("MyAchieve", false, kAchieveRows, m_pSav ? m_pSav->getArchCount() : 0);
    setMenuAch();
}

void ZmUI::onMenuAchieveNextBtn() {
    turnExtraPage("MyAchieve", true, kAchieveRows, m_pSav ? m_pSav->getArchCount() : 0);
    setMenuAch();
}

void ZmUI::setMenuAch() {
    stage::Clip* panel = menuChild("MyAchieve");
    if (!panel || !m_pSav) return;
    for (int k = 0; k < kAchieveRows; ++k) {
        auto* row = panel->childAs<stage::Clip>("MySlot" + std::to_string(k));
        if (!row) continue;
        const int64_t id = int64_t{m_iExtraPage} * kAchieveRows + k + 1;
        row->setVisible(id <= m_pSav->getArchCount());
        if (id > m_pSav->getArchCount()) continue;
        setText(*row, "MyNumber", std::to_string(id));
        const bool unlocked = m_pSav->getArchData(id);
        // The record is read only for an unlocked achievement; a locked one shows its number and
        // the two labels, with "?" for title, condition and reward.
        const std::string record = unlocked ? m_pSav->getArchFile(id) : "";
        setText(*row, "MyTitle", unlocked ? zmRecordField(record, 0) : "?");
        setText(*row, "MyCond", "조건 : " + (unlocked ? zmRecordField(record, 1) : "?"));
        setText(*row, "MyRes", "보상 : " + (unlocked ? zmRecordField(record, 2) : "?"));
    }
}

void ZmUI::wireHelp() {
    onClick("MySystem.MyHelpBtn", &ZmUI::onMenuHelpBtn);
    onClick("MySystem.MyDataBtn", &ZmUI::onMenuDataBtn);
    // The tips list has two ways in, the system menu and the extras hub, and both run the same
    // opening code.
    onClick("MyCG.MyTipsBtn", &ZmUI::onMenuDataBtn);
    onClick("MyCG.MyArchvBtn", &ZmUI::onMenuAchieveBtn);
    onClick("MyHelp.MyCheat", [this](const stage::PointerEvent& event) { onCheat(event.stageY); });
    onClick("MyData.MyBtn", [this](const stage::PointerEvent& event) { onMenuDataDetail(event.stageX, event.stageY); });
    onClick("MyData.MyPre", [this](const stage::PointerEvent&) { onMenuPageBtn("MyPre"); });
    onClick("MyData.MyNext", [this](const stage::PointerEvent&) { onMenuPageBtn("MyNext"); });
}
