// The slide effects of the system menu and its panels, the menu-closed test and the panel switch.
// One effect runs at a time, 500 ms on the frame clock; positions ease, alpha follows linearly.

#include <algorithm>

#include "file/ZmPlayer.h"
#include "file/ZmUI.h"

namespace {

// Slides the system menu and its panels according to an action name. startEffect records the name,
// start time and panel; titleAction then turns elapsed time into positions and alpha, and at the
// end pins the clips to their resting places and clears the record. That record is also the lock:
// startEffect and switchPanel refuse while an effect runs, so callers must test the returned bool.
// The menu's x is state too, since isMenuClosed compares it with the parked position.
constexpr double kMenuWidth = ZmUI::kMenuParkedX - ZmUI::kMenuOpenX;  // 590
constexpr double kStageWidth = 1280;

// Progress runs from 0 to 100. At p = 50 easeOut gives 75 and easeIn 25, so openings start fast
// and closings start slowly; both reach 100 at p = 100.
double easeOut(double p) { return 100 - (100 - p) * (100 - p) / 100; }
double easeIn(double p) { return p * p / 100; }

bool isOpening(const std::string& action) { return action.starts_with("Open"); }

}  // namespace

bool ZmUI::isMenuClosed() const {
    const stage::Clip* system = menuChild("MySystem");
    // Exact equality of doubles works because titleAction finishes a closing slide by assigning
    // this same constant. A missing clip counts as not closed.
    return system != nullptr && system->x() == kMenuParkedX;
}

stage::Clip* ZmUI::menuChild(std::string_view strName) const {
    return m_pMenu ? m_pMenu->childAs<stage::Clip>(strName) : nullptr;
}

stage::Clip* ZmUI::shownPanel() const {
    stage::Clip* shown = nullptr;
    for (std::string_view name : kPanels) {
        if (stage::Clip* panel = menuChild(name); panel && panel->visible()) shown = panel;
    }
    return shown;
}

bool ZmUI::startEffect(const std::string& strAction, stage::Clip* pPanel) {
    if (effectRunning()) return false;
    m_pMenuEffect.strAction = strAction;
    m_pMenuEffect.iStartTime = nowMs();
    m_pMenuEffect.iActionTime = kEffectMs;
    // Shared ownership keeps the panel alive until titleAction clears the effect.
    m_pMenuEffect.pData = pPanel ? pPanel->shared_from_this() : nullptr;
    // While it slides only the panel's place and alpha change: drawn once, then moved as one picture.
    if (pPanel) pPanel->setCacheAsBitmap(true);
    if (pPanel && isOpening(strAction)) {
        pPanel->setVisible(true);
        pPanel->setAlpha(0);
    }
    return true;
}

bool ZmUI::switchPanel(std::string_view strPanel) {
    stage::Clip* panel = menuChild(strPanel);
    if (!panel || isMenuClosed() || effectRunning()) return false;
    // With no panel up the new one slides in; otherwise the panels are swapped at once, without an
    // effect. Both return true, so a caller may fill the panel while it is still moving.
    if (!shownPanel()) return startEffect("OpenMain", panel);
    for (std::string_view name : kPanels) {
        if (stage::Clip* other = menuChild(name)) other->setVisible(other == panel);
    }
    panel->setAlpha(1);
    panel->setX(0);
    return true;
}

bool ZmUI::openPanelWithMenu(std::string_view strPanel) {
    stage::Clip* panel = menuChild(strPanel);
    return panel && startEffect("OpenAll", panel);
}

void ZmUI::titleAction() {
    if (!effectRunning()) return;
    stage::Clip* system = menuChild("MySystem");
    stage::Node* panel = m_pMenuEffect.pData.get();
    const std::string& action = m_pMenuEffect.strAction;
    const double elapsed = static_cast<double>(m_pParent->m_dNowTime - m_pMenuEffect.iStartTime);
    // 250 ms into a 500 ms effect p is 50; OpenAll then has the panel at -1280 + 1280 * 75 / 100 =
    // -320 with alpha 0.5.
    const double p = std::clamp(elapsed * 100 / static_cast<double>(m_pMenuEffect.iActionTime), 0.0, 100.0);
    const double q = isOpening(action) ? easeOut(p) : easeIn(p);
    const bool done = p >= 100;

    if (system && (action == "OpenMenu" || action == "OpenAll")) system->setX(kMenuParkedX - kMenuWidth * q / 100);
    if (system && (action == "CloseMenu" || action == "CloseAll")) system->setX(kMenuOpenX + kMenuWidth * q / 100);
    if (panel && action == "OpenAll") {
        panel->setAlpha(p / 100);
        panel->setX(-kStageWidth + kStageWidth * q / 100);
    }
    if (panel && action == "OpenMain") {
        panel->setAlpha(p / 100);
        panel->setX(-kMenuWidth + kMenuWidth * q / 100);
    }
    if (panel && action == "CloseAll") {
        panel->setAlpha(1 - p / 100);
        panel->setX(-kMenuWidth * q / 100);
    }
    if (!done) return;

    if (system && action != "OpenMain") system->setX(isOpening(action) ? kMenuOpenX : kMenuParkedX);
    if (action == "CloseMenu") {
        for (std::string_view name : kPanels) {
            if (stage::Clip* other = menuChild(name)) other->setVisible(false);
        }
    }
    if (panel) {
        panel->setCacheAsBitmap(false);
        panel->setAlpha(1);
        panel->setX(0);
        if (action == "CloseAll") panel->setVisible(false);
    }
    // Must come last: action refers to a string inside this record, and panel is a raw pointer
    // that its pData keeps alive.
    m_pMenuEffect = ZmMenuEffect{};
}
