#pragma once
// The menu object: the in-game menu, its panels, notices, gestures and the confirmation dialog.
// Filled by the menus issue; until then it keeps its clips and shows none of them.
//
// Sources in ZmUI/: Setup.cpp (menu and dialog hand-over, settings), Touch.cpp (gestures). The
// per-frame steps and the notices are placeholders in ZmPlayer/Pending.cpp and ScenePending.cpp.

#include <memory>
#include <string>

#include "stage/display/Clip.h"

class ZmPlayer;

class ZmUI {
public:
    explicit ZmUI(ZmPlayer* pParent) : m_pParent(pParent) {}

    // Keeps the menu clip, hidden until the first scene starts.
    void setMenu(std::shared_ptr<stage::Clip> pMenu);
    // Keeps the dialog clip, centred on the stage and hidden, in mode 0.
    void setExit(std::shared_ptr<stage::Clip> pExit);
    void setExitMode(int iMode);
    // Applies the settings table to the player's options.
    void setMyData();
    // Per-frame steps of the menu animation and of the notice banner.
    void titleAction();
    void QV_Notice_Update();

    ZmPlayer* m_pParent;
    std::shared_ptr<stage::Clip> m_pMenu;
    std::shared_ptr<stage::Clip> m_pExit;
    int m_iExitMode = 0;

    // Pointer input
    // Sources: ZmUI/Touch.cpp. One call per accepted touch; offsets are start minus now. Until the
    // menus decide otherwise every tap and double tap reaches the scene.
    void _onTouchStart();
    void _onTouchMove(double offsetX, double offsetY);
    void _onTouchUp();
    void _onTouchDn();
    void _onTouchLeft();
    void _onTouchRight();
    void _onTouchDelay();
    void _onTouchDuble();
    void _onTouchOne();

    // Scene machine
    // Posts a notice string ("#d=3", a page comment); a placeholder in ZmPlayer/ScenePending.cpp
    // until the notices' issue lands.
    void setNotice(const std::string& strNotice);
};
