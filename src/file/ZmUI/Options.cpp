// The options panel: text speed, auto mode, reduced effects, low resolution and four volumes, each
// applied to the player and stored in the settings table at once; setMyData applies the stored
// settings at start-up.

#include <algorithm>
#include <cmath>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmSoundSlot.h"
#include "file/ZmUI.h"
#include "stage/media/Channel.h"

namespace {

// Indexes of the settings table. The four volumes must stay consecutive from kMusic, because
// onMenuOSGBtn stores a row's volume at kMusic + row.
constexpr int kSpeed = 0, kEvent = 1, kSkipMode = 2, kMusic = 4, kEffects = 5, kVoiceG = 6, kVoiceY = 7,
              kExtraVoice = 9, kFX = 10, kLow = 11;
// The value of m_iBody_Event while auto mode is on; 0 is off, and setMyData turns a stored 1 into
// 0.
constexpr double kAutoOn = 2;

void showFrame(stage::Clip* clip, int frame) {
    if (clip) clip->gotoAndStop(frame);
}

}  // namespace

// The bar starts at 160, so x = 350 gives 190 / 380 = 0.5. From x = 540 the quotient reaches 1 and
// the clamp keeps it there.
double ZmUI::volumeFromX(double x) { return std::clamp(x < 160 ? 0.0 : x >= 560 ? 1.0 : (x - 160) / 380, 0.0, 1.0); }

// Volume 0 puts the gauge at 160, 0.5 at 360 and 1 at 560; the floor keeps it on whole pixels.
double ZmUI::gaugeX(double volume) { return std::floor(volume * 400) + 160; }

// A y on a boundary belongs to the row below it, so 333 gives row 1. Any y gives 0 to 3, which
// keeps the result a valid index for the four-entry arrays.
int ZmUI::volumeRowFromY(double y) {
    if (y < 333) return 0;
    if (y < 457) return 1;
    if (y < 592) return 2;
    return 3;
}

// Null when the panel or the child is not there, so callers test the result or pass it to
// showFrame, which accepts null.
stage::Clip* ZmUI::optionChild(std::string_view strName) const {
    stage::Clip* panel = menuChild("MyOption");
    return panel ? panel->childAs<stage::Clip>(strName) : nullptr;
}

// Without a settings table the change still holds in the player but is not kept.
void ZmUI::storeSetting(int iIndex, double value) {
    if (m_pSav) m_pSav->setIniData(iIndex, value);
}

// Needs the player's m_pSav to be set already; without it the player keeps the values it has and
// no indicator changes. The indicators are drawn from the player's fields, so they follow the
// loading, and warmPanels reads m_pSav for the gallery's cells.
void ZmUI::setMyData() {
    m_pUtill = m_pParent->m_pUtill;
    m_pSav = m_pParent->m_pSav;
    if (!m_pSav) return;
    ZmPlayer& player = *m_pParent;
    player.m_iBody_Speed = m_pSav->getIniData(kSpeed);
    player.m_iBody_Event = m_pSav->getIniData(kEvent) == 1 ? 0 : m_pSav->getIniData(kEvent);
    // A stored 1 switches this off; every other stored value switches it on.
    player.m_bSkipRead = m_pSav->getIniData(kSkipMode) != 1;
    player.m_iVolumeB = m_pSav->getIniData(kMusic);
    player.m_iVolumeF = m_pSav->getIniData(kEffects);
    player.m_iVolumeGH = m_pSav->getIniData(kVoiceG);
    player.m_iVolumeYU = m_pSav->getIniData(kVoiceY);
    player.m_iVolumeEX1 = m_pSav->getIniData(kExtraVoice);
    player.m_iFX = m_pSav->getIniData(kFX);
    player.m_iLOW = m_pSav->getIniData(kLow);
    showOptionIndicators();
    warmPanels();
}

// Frames for the listed values only; any other value leaves the indicator as drawn.
void ZmUI::showOptionIndicators() {
    const ZmPlayer& player = *m_pParent;
    if (player.m_iBody_Speed == 0 || player.m_iBody_Speed == 1 || player.m_iBody_Speed == 2) {
        // The frames run against the values: speed 2 shows frame 1, speed 1 frame 2 and speed 0
        // frame 3, the order of the three speed buttons.
        showFrame(optionChild("MySpeed"), 3 - static_cast<int>(player.m_iBody_Speed));
    }
    if (player.m_iBody_Event == 0 || player.m_iBody_Event == kAutoOn) showAutoFrame(player.m_iBody_Event == kAutoOn);
    if (player.m_iFX == 0 || player.m_iFX == 1) showFrame(optionChild("MyResource"), player.m_iFX == 1 ? 2 : 1);
    if (player.m_iLOW == 0 || player.m_iLOW == 1) showFrame(optionChild("MyLow"), player.m_iLOW == 1 ? 2 : 1);
    // Same order as kVolumeGauges and as the fields in onMenuOSGBtn; a change to one needs the
    // same change in the others.
    const double gauges[] = {player.m_iVolumeB, player.m_iVolumeF, player.m_iVolumeGH, player.m_iVolumeYU};
    for (int row = 0; row < 4; ++row) {
        if (stage::Clip* gauge = optionChild(kVolumeGauges[row])) gauge->setX(gaugeX(gauges[row]));
    }
    // Both gauges show the one extra voice volume, which is not among the four rows that
    // onMenuOSGBtn sets.
    for (std::string_view name : {"MyETGage", "MyEX1Gage"}) {
        if (stage::Clip* gauge = optionChild(name)) gauge->setX(gaugeX(player.m_iVolumeEX1));
    }
}

// Auto mode is shown in two places, the options panel and the system menu, so both change here
// together.
void ZmUI::showAutoFrame(bool bAuto) {
    showFrame(optionChild("MyEvent"), bAuto ? 2 : 1);
    stage::Clip* system = menuChild("MySystem");
    showFrame(system ? system->childAs<stage::Clip>("MyAuto") : nullptr, bAuto ? 2 : 1);
}

void ZmUI::onMenuOptionBtn() { switchPanel("MyOption"); }

// iSpeed must be 0, 1 or 2, since the frame is worked out from it without a check.
void ZmUI::setTextSpeed(double iSpeed) {
    m_pParent->m_iBody_Speed = iSpeed;
    showFrame(optionChild("MySpeed"), 3 - static_cast<int>(iSpeed));
    storeSetting(kSpeed, iSpeed);
}

void ZmUI::setAutoMode(bool bAuto) {
    m_pParent->m_iBody_Event = bAuto ? kAutoOn : 0;
    showAutoFrame(bAuto);
    // Stores 2 or 0, not the flag, so that setMyData can read the value back as it is.
    storeSetting(kEvent, m_pParent->m_iBody_Event);
}

void ZmUI::onMenuOS1Btn() { setTextSpeed(2); }
void ZmUI::onMenuOS2Btn() { setTextSpeed(1); }
void ZmUI::onMenuOS3Btn() { setTextSpeed(0); }
void ZmUI::onMenuOE1Btn() { setAutoMode(false); }
void ZmUI::onMenuOE2Btn() { setAutoMode(true); }
// Just 0 counts as off: any other value, even one that is not kAutoOn, is switched off by the tap.
void ZmUI::onMenuAutoBtn() { setAutoMode(m_pParent->m_iBody_Event == 0); }
void ZmUI::onMenuOR1Btn() { setEffectsOption(0); }
void ZmUI::onMenuOR2Btn() { setEffectsOption(1); }
void ZmUI::onMenuLOW1Btn() { askLowResolution(0); }
void ZmUI::onMenuLOW2Btn() { askLowResolution(1); }

void ZmUI::setEffectsOption(double iFX) {
    m_pParent->m_iFX = iFX;
    showFrame(optionChild("MyResource"), iFX == 1 ? 2 : 1);
    storeSetting(kFX, iFX);
}

// The dialog stores the new mode and quits; the mode takes effect at the next start.
void ZmUI::askLowResolution(double iLow) {
    // Choosing the mode already in force opens no dialog. Otherwise neither the player's field nor
    // the setting changes here, so declining leaves nothing to undo.
    if (m_pParent->m_iLOW == iLow) return;
    m_iEpID = 0;
    setExitMode(8);
}

// One control covers all four bars: the height of the tap picks the volume and its x the value.
// Both are stage coordinates, as wireOptions passes them.
void ZmUI::onMenuOSGBtn(double x, double y) {
    const double value = volumeFromX(x);
    const int row = volumeRowFromY(y);
    ZmPlayer& player = *m_pParent;
    double* fields[] = {&player.m_iVolumeB, &player.m_iVolumeF, &player.m_iVolumeGH, &player.m_iVolumeYU};
    *fields[row] = value;
    if (stage::Clip* gauge = optionChild(kVolumeGauges[row])) gauge->setX(gaugeX(value));
    // Row 2, for example, is stored at 4 + 2 = 6, which is kVoiceG.
    storeSetting(kMusic + row, value);
    // Only music is changed on its channel at once, and only if there is one; the other rows
    // change just the player's field and the setting.
    if (row == 0 && player.m_pBGM && player.m_pBGM->MyCh) player.m_pBGM->MyCh->setVolume(value);
}

void ZmUI::wireOptions() {
    onClick("MySystem.MyOptionBtn", &ZmUI::onMenuOptionBtn);
    onClick("MySystem.MyAutoBtn", &ZmUI::onMenuAutoBtn);
    onClick("MyOption.MySpeed1", &ZmUI::onMenuOS1Btn);
    onClick("MyOption.MySpeed2", &ZmUI::onMenuOS2Btn);
    onClick("MyOption.MySpeed3", &ZmUI::onMenuOS3Btn);
    onClick("MyOption.MyEvent1", &ZmUI::onMenuOE1Btn);
    onClick("MyOption.MyEvent2", &ZmUI::onMenuOE2Btn);
    onClick("MyOption.MyResource1", &ZmUI::onMenuOR1Btn);
    onClick("MyOption.MyResource2", &ZmUI::onMenuOR2Btn);
    onClick("MyOption.MyLow1", &ZmUI::onMenuLOW1Btn);
    onClick("MyOption.MyLow2", &ZmUI::onMenuLOW2Btn);
    // This control needs the place of the tap, so it takes the event itself instead of a handler
    // without arguments.
    onClick("MyOption.MySoundBtn", [this](const stage::PointerEvent& event) { onMenuOSGBtn(event.stageX, event.stageY); });
}
