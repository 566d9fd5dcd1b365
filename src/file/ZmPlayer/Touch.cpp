// Pointer input: one gesture per accepted touch, handed to the menu object; the click catcher, whose
// tap needs two confirmations (the press on it and the menu object's tap); hotspots under it.

#include <algorithm>

#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/sys/Clock.h"

namespace {

constexpr double kTopBand = 170;  // touches above it belong to the menu bar
constexpr double kSwipeY = 80;
constexpr double kSwipeX = 100;
constexpr int64_t kHoldMs = 2000;
constexpr int64_t kDoubleTapMs = 200;

}  // namespace

ZmPlayer::Gesture ZmPlayer::touchGesture(double offsetX, double offsetY, int64_t held, int64_t sinceLast) {
    if (offsetY > kSwipeY) return Gesture::SwipeUp;
    if (offsetY < -kSwipeY) return Gesture::SwipeDown;
    if (offsetX > kSwipeX) return Gesture::SwipeLeft;
    if (offsetX < -kSwipeX) return Gesture::SwipeRight;
    if (held > kHoldMs) return Gesture::Hold;
    if (sinceLast < kDoubleTapMs) return Gesture::DoubleTap;
    return Gesture::Tap;
}

void ZmPlayer::_onTouchBegin(double stageX, double stageY) {
    m_iPointer_X = stageX;
    m_iPointer_Y = stageY;
    if (stageY < kTopBand || m_strScene == "intro" || m_iTouch_Active != 1) return;
    m_iTouch_Mode = 1;
    m_iTouch_X = stageX;
    m_iTouch_Y = stageY;
    m_iTouch_TimeNow = m_pClock->nowMs();
    m_pUI->_onTouchStart();
    m_iTouch_One = false;
    if (m_bSkipMode) {
        m_bSkipMode = false;
        m_pSkipMode->setVisible(false);
    }
}

void ZmPlayer::_onTouchMove(double stageX, double stageY) {
    m_iPointer_X = stageX;
    m_iPointer_Y = stageY;
    if (m_iTouch_Mode != 1) return;
    m_pUI->_onTouchMove(m_iTouch_X - stageX, m_iTouch_Y - stageY);
}

void ZmPlayer::_onTouchEnd(double stageX, double stageY) {
    m_iPointer_X = stageX;
    m_iPointer_Y = stageY;
    // No pointer is held any more, so a drag button holds none: a drag that fell short, or whose
    // button went away under it, leaves touch input on.
    m_iTouch_Active = 1;
    if (m_iTouch_Mode != 1) return;
    if (m_pCursor->x() != stageX || m_pCursor->y() != stageY) {
        m_pCursor->setPosition(stageX, stageY);
        m_pCursor->setVisible(true);
        m_pCursor->setAlpha(0.5);
    }
    const int64_t now = m_pClock->nowMs();
    switch (touchGesture(m_iTouch_X - stageX, m_iTouch_Y - stageY, now - m_iTouch_TimeNow, now - m_iTouch_TimePast)) {
        case Gesture::SwipeUp: m_pUI->_onTouchUp(); break;
        case Gesture::SwipeDown: m_pUI->_onTouchDn(); break;
        case Gesture::SwipeLeft: m_pUI->_onTouchLeft(); break;
        case Gesture::SwipeRight: m_pUI->_onTouchRight(); break;
        case Gesture::Hold: m_pUI->_onTouchDelay(); break;
        case Gesture::DoubleTap: m_pUI->_onTouchDuble(); break;
        case Gesture::Tap: m_pUI->_onTouchOne(); break;
    }
    m_iTouch_Mode = 0;
    m_iTouch_X = stageX;
    m_iTouch_Y = stageY;
    m_iTouch_TimePast = now;
}

// Never a tap, hold or swipe: the user did not finish it. A held touch stops fast-forwarding.
void ZmPlayer::_onTouchCancel() { m_iTouch_Mode = 0; }

// The catcher's press runs before the touch begin: the press is the first confirmation, the
// recogniser's tap usually the second.
void ZmPlayer::onConfirm() {
    m_iTouch_Confirm = true;
    _onTouchOne();
}

void ZmPlayer::_onTouchOne() {
    if (!m_iTouch_Confirm || !m_iTouch_One) return;
    if (!systemMenuClosed()) return;
    if (m_pEvent->visible()) {
        if (checkEventObject()) {
            if (std::optional<std::string> id = checkEventObject()) onButtonClickID(*id, "down");
        } else {
            if (m_iEvent_Type == 0) m_iInst += 1;
            if (m_iEvent_Type == 1) m_pText->iPosAction += 1;
            if (m_pText->iTagWait != 1) m_pUtill->QV_Voice_Stop();
        }
        m_pText->iTagWait = 0;
        m_pText->MyMouse->setVisible(false);
        m_pEvent->setVisible(false);
    }
    m_iTouch_Confirm = false;
    m_iTouch_One = false;
}

std::optional<std::string> ZmPlayer::checkEventObject() {
    const stage::Point local = globalToLocal({m_iPointer_X, m_iPointer_Y});
    const double x = local.x;
    const double y = local.y;
    for (size_t i = 0; i < m_pEventObject.size(); ++i) {
        std::rotate(m_pEventObject.begin(), m_pEventObject.begin() + 1, m_pEventObject.end());
        const ZmHotspot& spot = m_pEventObject.back();
        if (spot.x - spot.width / 2 < x && x < spot.x + spot.width / 2 && spot.y - spot.height / 2 < y &&
            y < spot.y + spot.height / 2) {
            return spot.strID;
        }
    }
    return std::nullopt;
}

void ZmPlayer::deleteEventObject(const std::string& strID) {
    std::erase_if(m_pEventObject, [&](const ZmHotspot& spot) { return spot.strID == strID; });
}

void ZmPlayer::deleteEventObjectAll() { m_pEventObject.clear(); }

bool ZmPlayer::systemMenuClosed() const { return m_pUI->isMenuClosed(); }
