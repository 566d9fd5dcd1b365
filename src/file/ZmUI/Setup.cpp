#include "file/ZmUI.h"

void ZmUI::setMenu(std::shared_ptr<stage::Clip> pMenu) {
    m_pMenu = std::move(pMenu);
    m_pMenu->setVisible(false);
}

void ZmUI::setExit(std::shared_ptr<stage::Clip> pExit) {
    m_pExit = std::move(pExit);
    m_pExit->setPosition(640, 360);
    setExitMode(0);
    m_pExit->setVisible(false);
}

void ZmUI::setExitMode(int iMode) { m_iExitMode = iMode; }

// The options keep their start-up values until the menus issue reads the settings table here.
void ZmUI::setMyData() {}
