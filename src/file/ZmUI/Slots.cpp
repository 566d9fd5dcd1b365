// The save and load panels: 36 slots, six to a page, each cell with its title, date and thumbnail.
// Thumbnails decode later, one a frame; every fill of a cell makes older requests for it stale, so
// a picture that arrives late never lands in a cell that shows another slot by then.

#include <algorithm>
#include <span>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "stage/display/Bitmap.h"
#include "stage/display/TextField.h"
#include "stage/picture/Codec.h"
#include "stage/sys/Files.h"

namespace {

// Six cells on six pages give the 36 slots that fillSlot accepts. cellOf has the last digit
// written out, so a change of kCells must reach it too.
constexpr int kCells = 6;
constexpr int kPages = 6;
// loadNextThumbnail gives a picture this name, and fillSlot finds the old one by it.
constexpr const char* kThumbName = "MyThumb";

std::string cellName(const char* stem, int cell) { return stem + std::to_string(cell); }

void setFieldText(stage::Clip& panel, const std::string& name, const std::string& text) {
    if (auto* field = panel.childAs<stage::TextField>(name)) field->setText(text);
}

void setShown(stage::Clip& panel, const std::string& name, bool shown) {
    if (stage::Node* node = panel.child(name)) node->setVisible(shown);
}

// The frame of MyPage is the only record of the page shown. The clamp keeps the slot numbers
// worked out from it within range, and a panel without the indicator counts as page 1.
int currentPage(const stage::Clip& panel) {
    const auto* page = panel.childAs<stage::Clip>("MyPage");
    return page ? std::clamp(page->currentFrame(), 1, kPages) : 1;
}

// The cell digit of "MyNode1" ... "MyNode6"; 0 for any other name.
int cellOf(const std::string& strName) {
    // "MyNode" has six characters, so the digit is at index 6; the length is tested first so that
    // this index exists.
    if (strName.size() != 7 || strName[6] < '1' || strName[6] > '6') return 0;
    return strName[6] - '0';
}

}  // namespace

// The title alone decides, and the text "undefined" counts as none. False without a save table,
// which is why fillSlot may use m_pSav wherever a slot is used.
bool ZmUI::isSlotUsed(int64_t iSlot) const {
    if (!m_pParent->m_pSav) return false;
    const std::string title = m_pParent->m_pSav->getTitle(iSlot);
    return !title.empty() && title != "undefined";
}

void ZmUI::setMenuSaveSlot(int64_t slot) { fillSlot("MySave", slot); }
void ZmUI::setMenuLoadSlot(int64_t slot) { fillSlot("MyLoad", slot); }

// Slot 8 goes to cell (7 % 6) + 1 = 2. The page on show is not checked, so the caller must pass a
// slot of that page. Numbers outside 1 to 36 are ignored.
void ZmUI::fillSlot(const std::string& strPanel, int64_t iSlot) {
    stage::Clip* panel = menuChild(strPanel);
    if (!panel || iSlot < 1 || iSlot > kCells * kPages) return;
    const int cell = static_cast<int>((iSlot - 1) % kCells) + 1;
    const bool load = strPanel == "MyLoad";
    const bool used = isSlotUsed(iSlot);
    auto* thumbs = panel->childAs<stage::Container>(cellName("MySlot", cell));
    if (thumbs) {
        while (stage::Node* old = thumbs->child(kThumbName)) thumbs->removeChild(old);
    }
    // Raised for an empty slot too; otherwise a picture still waiting for the cell's former slot
    // would be added to it later.
    const uint64_t generation = ++m_pSlotGeneration[strPanel][static_cast<size_t>(cell - 1)];
    setFieldText(*panel, cellName("MyTitle", cell), used ? m_pParent->m_pSav->getTitle(iSlot) : "");
    setFieldText(*panel, cellName("MyTime", cell), used ? m_pParent->m_pSav->getTime(iSlot) : "");
    setShown(*panel, cellName("MySlot", cell), used);
    setShown(*panel, cellName("MySkin", cell), used);
    // An empty slot offers nothing to load, so its button is hidden; in the save panel the button
    // stays, as an empty slot can be saved into.
    if (load) setShown(*panel, cellName("MyNode", cell), used);
    if (used) m_pThumbQueue.push_back({strPanel, cell, iSlot, generation});
}

void ZmUI::fillSlotPage(const std::string& strPanel) {
    stage::Clip* panel = menuChild(strPanel);
    if (!panel) return;
    // Page 3 starts at 2 * 6 + 1 = 13 and fills slots 13 to 18.
    const int64_t first = static_cast<int64_t>(currentPage(*panel) - 1) * kCells + 1;
    for (int64_t slot = first; slot < first + kCells; ++slot) fillSlot(strPanel, slot);
}

// The indicator goes to page 1 before the filling, because fillSlotPage reads the page from it.
void ZmUI::showFirstSlotPage(const std::string& strPanel) {
    stage::Clip* panel = menuChild(strPanel);
    if (!panel) return;
    if (auto* page = panel->childAs<stage::Clip>("MyPage")) page->gotoAndStop(1);
    setShown(*panel, "MyPre", false);
    setShown(*panel, "MyNext", true);
    fillSlotPage(strPanel);
}

// Ends after one picture is added. Stale requests, and those without a cell or a readable picture,
// are dropped within the same call, so they do not use up the frame's turn.
void ZmUI::loadNextThumbnail() {
    while (!m_pThumbQueue.empty()) {
        const ThumbRequest request = m_pThumbQueue.front();
        m_pThumbQueue.pop_front();
        // Cells count from 1 and the generations from 0. A difference means that the cell has been
        // filled again since this request was queued.
        if (m_pSlotGeneration[request.strPanel][static_cast<size_t>(request.iCell - 1)] != request.iGeneration) {
            continue;
        }
        stage::Clip* panel = menuChild(request.strPanel);
        auto* thumbs = panel ? panel->childAs<stage::Container>(cellName("MySlot", request.iCell)) : nullptr;
        if (!thumbs) continue;
        const auto bytes = stage::files::readWhole(m_pParent->m_pSavPath + std::to_string(request.iSlot) + ".jpg");
        auto picture = bytes ? stage::decodeJpeg(std::span(*bytes)) : std::nullopt;
        if (!picture) continue;  // no thumbnail: the area stays empty
        auto bitmap = std::make_shared<stage::Bitmap>(std::make_shared<stage::Picture>(std::move(*picture)));
        // Without the name, the next fillSlot would not find this picture and would leave it under
        // the new one.
        bitmap->setName(kThumbName);
        thumbs->addChild(bitmap);
        return;
    }
}

void ZmUI::onMenuSaveBtn() {
    const std::string& scene = m_pParent->m_strScene;
    // No save panel in these three scenes; loading has no such test.
    if (scene == "intro" || scene == "시작장면" || scene == "TITLE") return;
    if (switchPanel("MySave")) showFirstSlotPage("MySave");
}

void ZmUI::onMenuLoadBtn() {
    if (switchPanel("MyLoad")) showFirstSlotPage("MyLoad");
}

// The arrows serve several panels. MyData takes the tap first when it is visible, otherwise the
// first visible one of the save and load panels does.
void ZmUI::onMenuPageBtn(const std::string& strButton) {
    if (stage::Clip* tips = menuChild("MyData"); tips && tips->visible()) {
        onMenuDataPage(strButton == "MyNext");
        return;
    }
    for (const char* name : {"MySave", "MyLoad"}) {
        stage::Clip* panel = menuChild(name);
        if (!panel || !panel->visible()) continue;
        int page = currentPage(*panel);
        // An arrow hides itself on reaching its end and shows the other: from page 5, MyNext leads
        // to page 6, hides MyNext and shows MyPre. At an end already, the page stays and is just
        // filled again.
        if (strButton == "MyPre" && page > 1) {
            --page;
            setShown(*panel, "MyPre", page > 1);
            setShown(*panel, "MyNext", true);
        } else if (strButton == "MyNext" && page < kPages) {
            ++page;
            setShown(*panel, "MyNext", page < kPages);
            setShown(*panel, "MyPre", true);
        }
        // Must come before fillSlotPage, which would otherwise fill the cells with the page just
        // left.
        if (auto* indicator = panel->childAs<stage::Clip>("MyPage")) indicator->gotoAndStop(page);
        fillSlotPage(name);
        return;
    }
}

void ZmUI::onMenuSNBtn(const std::string& strButton) {
    stage::Clip* panel = menuChild("MySave");
    const int cell = cellOf(strButton);
    if (!panel || cell == 0) return;
    // Page 2, cell 3 gives 1 * 6 + 3 = 9. Only the number is noted here, for the dialog that opens
    // next.
    m_iSaveID = (currentPage(*panel) - 1) * kCells + cell;
    setExitMode(kExitSave);
}

void ZmUI::onMenuLNBtn(const std::string& strButton) {
    stage::Clip* panel = menuChild("MyLoad");
    const int cell = cellOf(strButton);
    // A load is not offered while an effect runs; the save buttons have no such test.
    if (effectRunning() || !panel || cell == 0) return;
    m_iLoadID = (currentPage(*panel) - 1) * kCells + cell;
    setExitMode(kExitLoad);
}

void ZmUI::wireSlots() {
    onClick("MySystem.MySaveBtn", &ZmUI::onMenuSaveBtn);
    onClick("MySystem.MyLoadBtn", &ZmUI::onMenuLoadBtn);
    for (const std::string panel : {"MySave", "MyLoad"}) {
        for (const std::string arrow : {"MyPre", "MyNext"}) {
            // The name is captured by value, since the loop's string is gone by the time of a tap.
            onClick(panel + "." + arrow, [this, arrow](const stage::PointerEvent&) { onMenuPageBtn(arrow); });
        }
        for (int cell = 1; cell <= kCells; ++cell) {
            const std::string node = cellName("MyNode", cell);
            const bool save = panel == "MySave";
            onClick(panel + "." + node, [this, node, save](const stage::PointerEvent&) {
                if (save) onMenuSNBtn(node);
                else onMenuLNBtn(node);
            });
        }
    }
}
