// The play bar's menu button, the system menu's back button and the title screen's script buttons.

#include "file/ZmImageLayer.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/media/Sound.h"

// Turns menu and title buttons into effects from Effects.cpp. The parked position decides whether
// the menu button opens or closes. On the title screen openPanelWithMenu slides menu and panel
// together, and a panel is filled only once that effect has been accepted.
void ZmUI::onMenuMainBtn() {
    if (effectRunning()) return;
    startEffect(isMenuClosed() ? "OpenMenu" : "CloseMenu");
}

void ZmUI::onMenuBackBtn() {
    if (effectRunning()) return;
    // With no panel shown this passes null, and CloseAll then slides just the menu away.
    startEffect("CloseAll", shownPanel());
}

bool ZmUI::onButtonClick(const ZmImageLayer& pObj, const std::string& strID) {
    if (strID == "버튼(1)") {
        m_pParent->m_pUtill->QV_Reset_Var();
        return false;
    }
    if (strID == "버튼(2)") {
        // A refused effect still returns true, but neither the slot page nor the click sound
        // follows.
        if (!openPanelWithMenu("MyLoad")) return true;
        showFirstSlotPage("MyLoad");
        if (!pObj.strExClickSound.empty()) {
            ZmSoundSlot& ui = *m_pParent->m_pFXUI;
            m_pParent->m_pUtill->QV_Attach_FXUI(ui, pObj.strExClickSound);
            if (ui.MyFX) ui.MyCh = ui.MyFX->play(1, m_pParent->m_iVolumeF);
        }
        return true;
    }
    if (strID == "버튼(3)") {
        openPanelWithMenu("MyOption");
        return true;
    }
    if (strID == "버튼(4)") {
        if (openPanelWithMenu("MyCG")) setExtraHub();
        return true;
    }
    return false;
}
