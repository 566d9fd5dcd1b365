// Leaving and returning to the foreground, and the Back and Menu keys. Away, the player marks how
// far the scene was read, silences its sounds and stops its main loop; back, it restores the music
// volume and, a second later, enters the current page again so the screen is drawn afresh.

#include <memory>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/media/Channel.h"
#include "stage/render/Renderer.h"
#include "stage/sys/Timers.h"

namespace {

constexpr int64_t kReentryDelayMs = 1000;

void stop(const std::shared_ptr<stage::Channel>& channel) {
    if (channel) channel->stop();
}

}  // namespace

void ZmPlayer::_onKeyBack() { m_pUI->_onKeyBack(); }
void ZmPlayer::_onKeyMenu() { m_pUI->_onKeyMenu(); }

void ZmPlayer::_onDeact() {
    if (m_pSav) m_pSav->setSkipPage();
    m_bActive = false;
    _onTouchCancel();
    if (m_pBGM->MyCh) m_pBGM->MyCh->setVolume(0);
    for (const auto& channel : {m_pFX->MyCh, m_pFX->MyCh_C1, m_pFX->MyCh_C2, m_pFX->MyCh_C3}) stop(channel);
    m_pUtill->QV_Voice_Stop();
}

void ZmPlayer::_onAct() {
    m_bActive = true;
    if (m_pBGM->MyCh) m_pBGM->MyCh->setVolume(m_iVolumeB);
    if (m_strScene.empty()) return;
    // Toggling the quality makes the renderer draw the whole stage again.
    if (m_pRenderer) {
        const bool best = m_pRenderer->quality() == stage::RenderQuality::Best;
        m_pRenderer->setQuality(best ? stage::RenderQuality::Low : stage::RenderQuality::Best);
    }
    if (!m_pTimers) return;
    std::weak_ptr<stage::Node> weak = weak_from_this();
    m_pTimers->schedule(kReentryDelayMs, [weak] {
        if (auto self = weak.lock()) static_cast<ZmPlayer&>(*self)._onActDelayed();
    });
}

void ZmPlayer::_onActDelayed() {
    if (m_pRenderer) m_pRenderer->setQuality(stage::RenderQuality::Low);
    if (!m_bActive) return;
    // A jump already pending is left to the scene machine.
    if (m_strScene.empty()) return;
    m_pUtill->QV_Render_Reset(true, true);
    m_strSceneNext = m_strScene;
    m_iPageNext = m_iPage;
    m_strScene = "";
}
