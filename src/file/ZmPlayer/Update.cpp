// The main loop: once per frame, the touch ripple, then the media gate (no music loading, the media
// ready, the image library loaded, the application active), then the scene, the menus, fast-forward
// on a held touch and the memory check. Also the frame clock and the image library load.

#include <optional>
#include <string>

#include "MyParticle.h"
#include "file/Croud.h"
#include "file/Croud/Messages.h"
#include "file/ZmFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/media/ImageLibrary.h"
#include "stage/sys/Clock.h"
#include "stage/sys/Memory.h"

namespace {

// A longer frame is a stall (a music load, coming back to the foreground): fades wait it out rather
// than vanish at once.
constexpr int64_t kFadeFrameLimit = 100;
constexpr int64_t kSkipHoldMs = 2000;
constexpr const char* kPakFile = "sheep.kqi";

void fade(stage::Node& sign, int64_t frameTime, double msPerAlpha) {
    if (frameTime < kFadeFrameLimit) sign.setAlpha(sign.alpha() - static_cast<double>(frameTime) / msPerAlpha);
    if (sign.alpha() < 0.01) sign.setVisible(false);
}

// Once per run. A library that does not open leaves the loop waiting, so the installer dialog says
// so instead of a blank screen.
void startPak(ZmPlayer& player) {
    player.m_bPakStart = true;
    const std::string path = player.m_pSDPath + kPakFile;
    player.m_pCroud->setFileCover(path);
    std::optional<stage::ImageLibrary> library = stage::ImageLibrary::openFile(path);
    if (!library) {
        player.report("the image library " + path + " is missing or damaged; play cannot start");
        player.m_pCroud->errorMsg(0, std::string(croudmsg::kLibraryFailure), true, false, false);
        return;
    }
    player.completePak(std::make_shared<stage::ImageLibrary>(std::move(*library)));
}

// A touch held in the play area passes one click-catcher wait per frame.
void skipWhileHeld(ZmPlayer& player) {
    if (player.m_iTouch_Mode != 1) return;
    if (player.m_dNowTime - player.m_iTouch_TimeNow <= kSkipHoldMs) return;
    if (!player.systemMenuClosed()) return;
    player.m_bSkipMode = true;
    player.m_pSkipMode->setVisible(true);
    if (!player.m_pEvent->visible()) return;
    if (player.m_iEvent_Type == 0) player.m_iInst += 1;
    if (player.m_iEvent_Type == 1) player.m_pText->iPosAction += 1;
    player.m_pText->iTagWait = 0;
    player.m_pText->MyMouse->setVisible(false);
    player.m_pEvent->setVisible(false);
    player.m_iTouch_Confirm = false;
    player.m_iTouch_One = false;
}

// Asked for after pictures were attached. The pictures in use are owned elsewhere; what can go is
// the decoded copies the image library keeps.
void checkMemory(ZmPlayer& player) {
    if (!player.m_bGCCheck) return;
    player.m_bGCCheck = false;
    const int64_t used = player.m_fnMemory ? player.m_fnMemory() : stage::privateBytes().value_or(0);
    if (used <= ZmPlayer::kMemoryLimit) return;
    player.trace("memory in use " + std::to_string(used) + " bytes: picture caches emptied");
    player.m_pPakClass->clearCache();
}

}  // namespace

void ZmPlayer::update() {
    // The previous frame's time: the clock is sampled only behind the gate.
    if (m_pCursor->visible()) {
        fade(*m_pCursor, m_dFrameTime, 1000);
        if (!m_pCroud->update()) m_pCursor->setVisible(false);
    }
    if (m_bBgmLoad) return;
    if (!m_pCroud->update()) return;
    if (!m_bPakStart) startPak(*this);
    if (!m_pPakClass) return;
    if (!m_bActive) return;

    if (m_pLoading->visible()) fade(*m_pLoading, m_dFrameTime, 500);
    getNowTime();
    if (m_iState == 1) {
        QV_Set_XML(m_strSceneNext);
        if (m_bScenePlay) {
            m_pUtill->QV_Global_Reserve();
            QV_Inst_XML();
            QV_Render_XML();
        }
    }
    m_pUI->update();
    m_pUI->titleAction();
    m_pParticle->update(m_dFrameTime);
    m_pUI->QV_Notice_Update();
    m_pUtill->QV_Voice_Update();
    skipWhileHeld(*this);
    checkMemory(*this);
}

int64_t ZmPlayer::getNowTime() {
    m_dFrameTime = m_pClock->nowMs() - m_dNowTime;
    m_dNowTime = m_pClock->nowMs();
    return m_dNowTime;
}

bool ZmPlayer::checkImport(const std::string& strID) { return m_pQvn->getBitmapCheck(strID); }

void ZmPlayer::completePak(std::shared_ptr<stage::ImageLibrary> pPak) { m_pPakClass = std::move(pPak); }
