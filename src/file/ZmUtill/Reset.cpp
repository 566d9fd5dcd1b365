/*
 * Brings the layer table and the view back to a starting state. One pass over the table quiets
 * layers by their kind, then the back slots, the full cover and the timer are reset. Backgrounds
 * and unreserved images leave the table, while switches and content stay as quieted records. The
 * depth sort comes last, so it sees just the children that outlived the removals.
 */
#include "file/ZmUtill.h"

#include <algorithm>

#include "file/ZmBackSlot.h"
#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmSelectState.h"
#include "file/ZmTextState.h"

namespace {

// The picture is detached while the slot still holds it, because removeChild() needs its pointer.
// A slot without a picture is left as it is.
void dropPicture(ZmBackSlot* slot) {
    if (!slot || !slot->MyBack) return;
    if (slot->MyRoot) slot->MyRoot->removeChild(slot->MyBack.get());
    slot->MyBack = nullptr;
}

}  // namespace

void ZmUtill::QV_Render_Reset(bool bRemove, bool bLoad) {
    m_pParent->m_pEventObject.clear();

    for (auto& entry : m_pLayer) {
        if (!entry) continue;
        const std::string& kind = entry->strNode;
        if (kind == "background") {
            entry->iStartAction = 0;
            entry = nullptr;  // the picture stays in its slot
        } else if (kind == "image") {
            auto* image = dynamic_cast<ZmImageLayer*>(entry.get());
            // Images marked bReserve or carrying an ifo_ID keep both their table entry and their
            // picture.
            if (!image || image->bReserve || image->ifo_ID) continue;
            if (image->MyImg) {
                // Only a direct child of the view can be taken out of it; a picture under another
                // parent is hidden even when bRemove is set.
                if (bRemove && m_pView && image->MyImg->parent() == m_pView.get())
                    m_pView->removeChild(image->MyImg.get());
                else
                    image->MyImg->setVisible(false);
            }
            image->iStartAction = 0;
            entry = nullptr;
        } else if (kind == "switch") {
            entry->iStartAction = 0;
            if (auto* select = dynamic_cast<ZmSelectState*>(entry.get())) {
                if (select->MyBack) select->MyBack->setAlpha(0);
                if (select->MyRoot) select->MyRoot->setVisible(false);
                select->iInitAction = -1;
            }
        } else if (kind == "content") {
            entry->iStartAction = 0;
            if (auto* text = dynamic_cast<ZmTextState*>(entry.get()); text && text->MyText) text->MyText->setText("");
        }
        // Music and sound go on across the reset.
    }

    if (bLoad) {
        dropPicture(m_pParent->m_pBack_1.get());
        dropPicture(m_pParent->m_pBack_2.get());
    }
    // With bLoad the slot's MyBack is already null here, so just its mask picture is handled.
    if (const auto& upper = m_pParent->m_pBack_2) {
        if (upper->MyBack) {
            upper->MyBack->setMask(nullptr);
            upper->MyBack->setCacheAsBitmap(false);
        }
        if (upper->MyMask) {
            upper->MyMask->setVisible(false);
            upper->MyMask->setCacheAsBitmap(false);
        }
    }
    if (const auto& black = m_pParent->m_pFullBack) {
        black->setAlpha(0);
        black->setVisible(false);
    }
    m_pParent->m_dInstTimer = 0;

    if (!m_pView || m_pView->numChildren() < 2) return;
    // Stable: names outside the depth table (depth 0) keep their order at the bottom; call images
    // stay above the layers.
    std::vector<std::pair<int, stage::Node*>> order;
    for (const auto& child : m_pView->children()) order.emplace_back(QV_Get_View_Depth(child->name()), child.get());
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Filling from index 0 up never disturbs children already placed: depths 5, 0, 3 become 0, 5,
    // 3 and then 0, 3, 5.
    for (size_t i = 0; i < order.size(); ++i) m_pView->setChildIndex(order[i].second, static_cast<int>(i));
}
