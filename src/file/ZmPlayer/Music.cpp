// The renderer's music and sound branches. A music change fades the old music out over the
// instruction's time, then loads and starts the new one once; its end plays the repeats. A sound
// change stops the current effect and starts the new one with its loop count.

#include <cmath>

#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/media/Channel.h"
#include "stage/media/Sound.h"

namespace {

void stopChannel(ZmSoundSlot& slot) {
    if (slot.MyCh) slot.MyCh->stop();
    slot.MyCh.reset();
}

}  // namespace

void ZmPlayer::QV_Render_BGM(ZmSoundSlot& pBGM) {
    if (pBGM.strObjectPre == pBGM.strObject) {
        pBGM.iStartAction = 0;
        return;
    }
    if (!pBGM.iCount) {
        stopChannel(pBGM);
        pBGM.strObject = "";
        pBGM.iStartAction = 0;
        return;
    }
    // A time of 0 or less has no fade, so a page never waits for ever.
    double percent = 100;
    if (!pBGM.strObjectPre.empty() && pBGM.iActionTime > 0)
        percent = std::floor(static_cast<double>(m_dNowTime - pBGM.iStartTime) * 100 /
                             static_cast<double>(pBGM.iActionTime));
    if (percent < 100) {
        if (pBGM.MyCh) pBGM.MyCh->setVolume((100 - percent) / 100 * m_iVolumeB);
        return;
    }
    stopChannel(pBGM);
    pBGM.iStartAction = 0;
    if (pBGM.strObject.empty()) return;
    m_pUtill->QV_Attach_BGM(pBGM, pBGM.strObject);
    if (!pBGM.MySound) return;
    pBGM.MyCh = pBGM.MySound->play(1, m_iVolumeB);
    if (pBGM.MyCh) pBGM.MyCh->onEnd = [this] { m_pUtill->QV_Attach_BGM_END(); };
}

void ZmPlayer::QV_Render_Sound(ZmSoundSlot& pFX) {
    if (!pFX.iCount) {
        stopChannel(pFX);
        pFX.strObject = "";
        pFX.iStartAction = 0;
        return;
    }
    pFX.iStartAction = 0;
    if (pFX.strObjectPre == pFX.strObject) return;
    stopChannel(pFX);
    if (pFX.strObject.empty()) return;
    m_pUtill->QV_Attach_FX(pFX, pFX.strObject);
    if (pFX.MyFX) pFX.MyCh = pFX.MyFX->play(ZmUtill::QV_Get_Plays(pFX.iCount), m_iVolumeF);
}
