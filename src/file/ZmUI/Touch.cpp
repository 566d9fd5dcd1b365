// Gestures handed over by the player. The panels and the system menu that would take them are not
// there yet, so swipes and holds do nothing and taps go straight to the scene.

#include "file/ZmPlayer.h"
#include "file/ZmUI.h"

void ZmUI::_onTouchStart() {}
void ZmUI::_onTouchMove(double, double) {}
void ZmUI::_onTouchUp() {}
void ZmUI::_onTouchDn() {}
void ZmUI::_onTouchLeft() {}
void ZmUI::_onTouchRight() {}
void ZmUI::_onTouchDelay() {}
void ZmUI::_onTouchDuble() { _onTouchOne(); }

void ZmUI::_onTouchOne() {
    m_pParent->m_iTouch_One = true;
    m_pParent->_onTouchOne();
}
