// Gestures handed over by the player, one per accepted touch. They work the menu (the system menu,
// the backlog, closing panels, hiding the text and choice windows, dragging a list or a picture);
// a tap that none of that takes reaches the scene.

#include <algorithm>

#include "file/ZmPlayer.h"
#include "file/ZmUI.h"

namespace {

constexpr double kRowHeight = 100;  // backlog rows
constexpr double kLogTop = -43;     // the backlog list's y stays within these while it is dragged
constexpr double kLogBottom = 57;
constexpr int kRowsShown = 6;
constexpr double kStageHeight = 720;

// Scenes in which the menu gestures that open something do nothing.
bool isTitleScene(const std::string& scene) { return scene == "intro" || scene == "시작장면" || scene == "TITLE"; }
bool isMapScene(const std::string& scene) { return scene.starts_with("map"); }

bool shows(const stage::Node* node) { return node != nullptr && node->visible(); }

// The first picture of the CG viewer, when the viewer shows one.
stage::Node* viewerPicture(const ZmUI& ui) {
    const stage::Clip* viewer = ui.menuChild("MyImg");
    return shows(viewer) ? viewer->childAt(0) : nullptr;
}

stage::Node* backlogList(const ZmUI& ui) {
    const stage::Clip* backlog = ui.menuChild("MyPre");
    return shows(backlog) ? backlog->child("MyLog") : nullptr;
}

int backlogSize(const ZmUI& ui) { return static_cast<int>(ui.m_pParent->m_pLog.size()); }

}  // namespace

void ZmUI::_onTouchStart() {
    if (stage::Node* list = backlogList(*this)) m_pTouchData = list->y();
    if (stage::Node* picture = viewerPicture(*this)) m_pTouchData = picture->y();
}

void ZmUI::_onTouchMove(double, double iY) {
    if (stage::Node* list = backlogList(*this)) {
        const int n = backlogSize(*this);
        const int last = n - kRowsShown;
        if (n < kRowsShown) return;
        if ((m_iPrePage == 0 && iY < 0) || (m_iPrePage == last && iY > 0)) return;
        list->setY(m_pTouchData - iY);
        // A fast finger can move several rows in one step: shift until the list is back in its band.
        while (list->y() < kLogTop && m_iPrePage < last) {
            m_pTouchData += kRowHeight;
            m_iPrePage += 1;
            list->setY(m_pTouchData - iY);
            if (m_iPrePage >= last) list->setY(kLogBottom);
        }
        while (list->y() > kLogBottom && m_iPrePage > 0) {
            m_pTouchData -= kRowHeight;
            m_iPrePage -= 1;
            list->setY(m_pTouchData - iY);
            if (m_iPrePage <= 0) list->setY(kLogTop);
        }
        m_iPrePage = std::clamp(m_iPrePage, 0, n < kRowsShown + 1 ? 0 : last);
        onSetPre();
    }
    if (stage::Node* picture = viewerPicture(*this)) {
        picture->setY(m_pTouchData - iY);
        if (picture->y() > 0) {
            picture->setY(0);
        } else if (picture->y() + picture->height() < kStageHeight) {
            picture->setY(kStageHeight - picture->height());
        }
    }
}

void ZmUI::_onTouchUp() {
    const std::string& scene = m_pParent->m_strScene;
    if (isTitleScene(scene) || isMapScene(scene) || !isMenuClosed() || shownPanel() || effectRunning()) return;
    if (openPanelWithMenu("MyPre")) showNewestBacklog();
}

void ZmUI::_onTouchDn() {
    if (!isMenuClosed() || shownPanel()) return;
    ZmPlayer& p = *m_pParent;
    if (p.m_pText->iStartAction == 1) p.m_pText->MyRoot->setVisible(false);
    if (p.m_pSelect->iStartAction == 1) p.m_pSelect->MyRoot->setVisible(false);
}

void ZmUI::_onTouchLeft() {
    if (shownPanel()) return;
    if (!isMenuClosed()) {
        onMenuBackBtn();
        return;
    }
    const std::string& scene = m_pParent->m_strScene;
    if (isTitleScene(scene) || isMapScene(scene)) return;
    onMenuMainBtn();
}

void ZmUI::_onTouchRight() {
    if (shownPanel()) return;
    if (!isMenuClosed()) onMenuBackBtn();
}

// A hold is the player's fast-forward.
void ZmUI::_onTouchDelay() {}

void ZmUI::_onTouchDuble() { _onTouchOne(); }

void ZmUI::_onTouchOne() {
    ZmPlayer& p = *m_pParent;
    if (shownPanel() && isMenuClosed()) {
        onMenuBackBtn();
        return;
    }
    if (!isMenuClosed()) {
        const double x = p.globalToLocal({p.m_iPointer_X, p.m_iPointer_Y}).x;
        if (!shownPanel() && x <= menuChild("MySystem")->x()) onMenuBackBtn();
        return;
    }
    if (p.m_pText->iStartAction == 1 && !p.m_pText->MyRoot->visible()) {
        p.m_pText->MyRoot->setVisible(true);
        return;
    }
    if (p.m_pSelect->iStartAction == 1 && !p.m_pSelect->MyRoot->visible()) {
        p.m_pSelect->MyRoot->setVisible(true);
        return;
    }
    p.m_iTouch_One = true;
    p._onTouchOne();
}
