// Hand-over of the menu and dialog clips and the wiring of the menu's controls, set once.

#include <cstdint>

#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "stage/sys/Clock.h"

// Only the player is kept here; m_pUtill and m_pSav are taken from it later, in setMyData.
ZmUI::ZmUI(ZmPlayer* pParent) : m_pParent(pParent) {}

// pMenu must not be null. It is stored first because the wiring at the end looks its controls up
// through m_pMenu. The menu itself ends hidden, with its panels hidden inside it.
void ZmUI::setMenu(std::shared_ptr<stage::Clip> pMenu) {
    m_pMenu = std::move(pMenu);
    m_pMenu->setVisible(true);
    for (std::string_view name : kPanels) {
        if (stage::Clip* panel = menuChild(name)) panel->setVisible(false);
    }
    for (std::string_view path : {"MyImg", "MyNotice", "MyMainBase.MySkipBtn"}) {
        if (stage::Node* node = m_pMenu->find(path)) node->setVisible(false);
    }
    // The banner lies over the play bar while it is down; taps go through it.
    if (stage::Node* banner = m_pMenu->child("MyNotice")) banner->setMouseEnabled(false);
    m_pMenu->setVisible(false);
    wireSystemMenu();
}

void ZmUI::setExit(std::shared_ptr<stage::Clip> pExit) {
    m_pExit = std::move(pExit);
    m_pExit->setPosition(640, 360);
    // The mode is set before the hiding, so the dialog ends hidden whatever the mode change shows.
    setExitMode(0);
    m_pExit->setVisible(false);
    if (stage::Node* no = m_pExit->find("MyNo")) {
        no->setHandler(stage::PointerKind::Click, [this](const stage::PointerEvent&) { onExitNoBtn(); });
    }
    if (stage::Node* yes = m_pExit->find("MyYes")) {
        yes->setHandler(stage::PointerKind::Click, [this](const stage::PointerEvent&) { onExitYesBtn(); });
    }
}


void ZmUI::wireSystemMenu() {
    onClick("MyMainBase.MyMainBtn", &ZmUI::onMenuMainBtn);
    onClick("MySystem.MyBackBtn", &ZmUI::onMenuBackBtn);
    onClick("MySystem.MyTitleBtn", &ZmUI::onMenuTitleBtn);
    wireSlots();
    wireOptions();
    wireBacklog();
    wireHelp();
    wireExtras();
}

// A control that is not in the menu costs a trace line and its own handler; the rest of the wiring
// goes on.
void ZmUI::onClick(std::string_view strPath, stage::PointerHandler handler) {
    stage::Node* control = m_pMenu ? m_pMenu->find(strPath) : nullptr;
    if (!control) {
        m_pParent->trace("the menu has no control " + std::string(strPath));
        return;
    }
    control->setHandler(stage::PointerKind::Click, std::move(handler));
}

// Wraps a method without arguments and drops the event. The handler holds this object's plain
// pointer, so it must not be called after the object is gone.
void ZmUI::onClick(std::string_view strPath, void (ZmUI::*handler)()) {
    onClick(strPath, [this, handler](const stage::PointerEvent&) { (this->*handler)(); });
}

// Without a clock the player's m_dNowTime stands in.
int64_t ZmUI::nowMs() const { return m_pParent->m_pClock ? m_pParent->m_pClock->nowMs() : m_pParent->m_dNowTime; }
