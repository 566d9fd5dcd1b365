// The Back and Menu keys and the confirmation dialog's No button.

#include "file/ZmPlayer.h"
#include "file/ZmUI.h"

namespace {

constexpr int kQuitMode = 1;

}  // namespace

// Asked in every state: during the installation, in the intro, over an open menu or dialog.
void ZmUI::_onKeyBack() { setExitMode(kQuitMode); }

// Map scenes are not excluded here, unlike the swipe left.
void ZmUI::_onKeyMenu() {
    const std::string& scene = m_pParent->m_strScene;
    if (effectRunning() || scene == "intro" || scene == "시작장면" || scene == "TITLE") return;
    if (!isMenuClosed() || shownPanel()) return;
    startEffect("OpenMenu");
}

void ZmUI::onExitNoBtn() {
    if (m_pExit) m_pExit->setVisible(false);
}
