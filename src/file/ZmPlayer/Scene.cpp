// The scene machine: takes up the jump protocol, fades to black when a jump asks for it, sets a new
// scene up (render reset, voice archives, title calls, the continue offer) and enters its start page.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/Croud.h"
#include "file/ZmPlayer.h"
#include "file/ZmPlayer/ScenePages.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/media/Sound.h"
#include "stage/media/ZipArchive.h"
#include "stage/sys/Files.h"

namespace {

// Carries a scene change across repeated calls of QV_Set_XML with the wanted name. The first call
// only records the change, resets the play state and gathers the scene's backgrounds and images.
// Later calls run the optional fade, then initialise the scene and enter its start page in one go;
// after that, calls with the same name do nothing. The state lives in ZmPlayer: m_iSceneStep
// tracks the fade, while m_bSceneInit and m_bScenePlay hold set-up and entry to one run per
// change. The order matters, since page entry reads the lists gathered at the start.
constexpr const char* kStartScene = "시작장면";
constexpr const char* kIntro = "intro";
constexpr const char* kTitle = "TITLE";
constexpr const char* kRecordingBanScene = "04_01";
constexpr const char* kExtraArchive = "40.kqm";
constexpr double kFadeMs = 1000;
constexpr int kLoadingFrames = 5;
constexpr int kTitleCalls = 15;
constexpr int kContinueOffer = 5;
constexpr int kRecordingBan = 11;

// NaN and 0 both count as not set. For a start page that loses nothing, because startPlay enters
// page 0 in that case anyway.
bool isSet(double x) { return !std::isnan(x) && x != 0; }

// A media file the cover has left plain, read whole.
std::shared_ptr<stage::ZipArchive> openArchive(ZmPlayer& player, const std::string& path) {
    auto bytes = stage::files::readWhole(path);
    if (!bytes) return nullptr;
    auto archive = stage::ZipArchive::open(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
    if (!archive) {
        player.report("the voice archive " + path + " is damaged; its voices stay silent");
        return nullptr;
    }
    return std::make_shared<stage::ZipArchive>(std::move(*archive));
}

void dropPicture(ZmBackSlot& slot) {
    if (!slot.MyBack) return;
    if (slot.MyRoot) slot.MyRoot->removeChild(slot.MyBack.get());
    slot.MyBack = nullptr;
}

void stopTitleVoice(ZmPlayer::TitleVoice& voice) {
    if (!voice.MyCh) return;
    voice.MyCh->stop();
    voice.MyCh = nullptr;
}

void playTitleVoice(ZmPlayer& player, std::vector<uint8_t> bytes) {
    if (!player.m_pAudio) return;
    auto sound = stage::Sound::fromBytes(*player.m_pAudio, std::move(bytes));
    player.m_pTitleVoice.MySound = sound;
    player.m_pTitleVoice.MyCh = sound->play(1, player.m_iVolumeEX1);
}

// One of the fifteen title calls, each with the same chance.
void playTitleCall(ZmPlayer& player) {
    stopTitleVoice(player.m_pTitleVoice);
    const double r = player.random();
    int k = kTitleCalls;
    // The first i with r below i/15 wins: r = 0.5 passes 7/15 (0.467) and stops at 8/15 (0.533),
    // so t8.mp3 plays. A draw that matches nothing leaves k at 15.
    for (int i = 1; i <= kTitleCalls; ++i) {
        if (r < static_cast<double>(i) / kTitleCalls) {
            k = i;
            break;
        }
    }
    const std::filesystem::path file =
        player.m_pFolders.application / "res" / "sound" / ("t" + std::to_string(k) + ".mp3");
    auto bytes = stage::files::readWhole(file);
    if (!bytes) {
        player.report("the title call " + file.string() + " is missing");
        return;
    }
    playTitleVoice(player, std::move(*bytes));
}

void playStartSceneVoice(ZmPlayer& player) {
    const std::string clip = player.random() < 0.5 ? "g_ex_17.mp3" : "y_ex_16.mp3";
    stopTitleVoice(player.m_pTitleVoice);
    if (!player.m_pVoiceExtra) return;
    auto bytes = player.m_pVoiceExtra->member(clip);
    if (!bytes) return;
    player.m_pTitleVoice.strFile = clip;
    playTitleVoice(player, std::move(*bytes));
}

void showLoadingSign(ZmPlayer& player) {
    if (!player.m_pLoading->visible()) {
        // A draw of 0.5 gives floor(2.5) + 1 = frame 3; the cap below keeps a draw of exactly 1
        // from asking for frame 6. A sign already on screen keeps its frame.
        const auto frame = static_cast<int>(std::floor(player.random() * kLoadingFrames)) + 1;
        player.m_iLoading = std::min(frame, kLoadingFrames);
    }
    player.m_pLoading->gotoAndStop(player.m_iLoading);
    player.m_pLoading->setAlpha(2);
    player.m_pLoading->setVisible(true);
}

void beginSceneChange(ZmPlayer& player, const std::string& strScene) {
    if (strScene != player.m_strSceneTmp && strScene != kStartScene) showLoadingSign(player);

    // Must take the old name before m_strSceneTmp is overwritten. If the two names are equal, this
    // is a restart, and initialiseScene then skips enterNewScene.
    player.m_strScenePre = player.m_strSceneTmp;
    player.m_bSceneInit = true;
    player.m_bScenePlay = false;
    player.m_iInst = 0;
    player.m_strScene = player.m_strSceneTmp = strScene;
    player.m_iSceneStep = 0;
    player.m_bMulti = true;
    player.m_pText->iInitAction = -1;
    player.m_pSelect->iInitAction = -1;

    if (strScene == kIntro) {
        player.m_pUtill->QV_Reset_Var();
        if (player.m_pUI->m_pMenu) player.m_pUI->m_pMenu->setVisible(true);
    } else if ((strScene == kStartScene || strScene == kTitle) && player.m_iPageNext < 2) {
        // A jump to page index 2 or later keeps the variables; so does a NaN page, as its
        // comparison is false.
        player.m_pUtill->QV_Reset_Var();
    }

    // Document order matters here: page entry walks both lists backwards to find the latest state.
    // The entries are handles into qvscript, so that document has to outlive them.
    player.m_pList_Background.clear();
    player.m_pList_Image.clear();
    for (auto page : scenes::scene(player.qvscript, strScene).child("inst").children("page")) {
        for (auto element : page.children()) {
            const std::string_view kind = element.name();
            if (kind == "background") player.m_pList_Background.push_back(element);
            if (kind == "image") player.m_pList_Image.push_back(element);
        }
    }
    player.m_pUtill->QV_Voice_Stop();
}

// Only for a change to another scene: a restart keeps the view, the archives and the voice.
void enterNewScene(ZmPlayer& player, const std::string& strScene) {
    player.m_pUtill->QV_Render_Reset(true, player.m_bMenuLoad);
    // Cleared only after the reset has read it, so that a menu load affects a single scene entry.
    player.m_bMenuLoad = false;

    // Without an archive of its own the scene looks its voices up in the one still open.
    const std::string sceneArchive =
        player.m_pSDPath + std::to_string(player.m_pUtill->QV_Get_Scene_str2ID(strScene)) + ".kqm";
    // m_strVoiceScene names the scene whose archive was taken up last, so coming back from a scene
    // without one doesn't read the file again.
    if (player.m_pCroud->setFileCover(sceneArchive) && player.m_strVoiceScene != strScene) {
        player.m_pVoiceLib = openArchive(player, sceneArchive);
        player.m_strVoiceScene = strScene;
    }

    // The continue offer hangs on the same test as the extra archive: once that is open, later
    // entries to the start scene offer nothing. The archive must be opened before
    // playStartSceneVoice below looks for its clip.
    if (!player.m_pVoiceExtra && strScene == kStartScene) {
        const std::string extraArchive = player.m_pSDPath + kExtraArchive;
        if (player.m_pCroud->setFileCover(extraArchive)) player.m_pVoiceExtra = openArchive(player, extraArchive);
        if (!player.m_strLast.empty()) player.m_pUI->setExitMode(kContinueOffer);
    }

    if (strScene == kIntro) playTitleCall(player);
    if (strScene == kStartScene) playStartSceneVoice(player);
}

void initialiseScene(ZmPlayer& player, const std::string& strScene) {
    player.m_bSceneInit = false;
    player.m_bScenePlay = false;
    player.m_iInst = 0;
    player.m_iPage = 0;
    player.m_pText->iInitAction = -1;
    player.m_pText->MyText->setText("");

    const pugi::xml_node scene = scenes::scene(player.qvscript, strScene);
    player.m_iInstTotal = scenes::elementCount(scenes::page(scene, 0));
    player.m_iPageTotal = scenes::pageCount(scene);
    player.m_pUtill->QV_Render_Reserve(player.m_iPageNext);

    if (player.m_strScenePre != player.m_strScene) enterNewScene(player, strScene);
}

void startPlay(ZmPlayer& player) {
    // m_iPageNext is a zero-based index and is used up here, so the next change starts at page 0
    // unless a new one is set.
    if (isSet(player.m_iPageNext)) {
        player.QV_Set_Inst(player.m_iPageNext);
        player.m_iPageNext = 0;
    } else {
        player.QV_Set_Inst(0);
        player.m_iPageNext = 0;
        if (player.m_strScene == kRecordingBanScene) player.m_pUI->setExitMode(kRecordingBan);
    }
    player.m_bScenePlay = true;
}

}  // namespace

double ZmPlayer::random() { return m_fnRandom ? m_fnRandom() : m_pRandom.next(); }

void ZmPlayer::QV_Set_XML(const std::string& strScene) {
    if (m_strScene != strScene) {
        beginSceneChange(*this, strScene);
        return;
    }

    if (m_iSceneStep == 0) {
        if (isSet(m_iSceneEffect)) {
            m_iSceneStep = 1;
            m_dStartTime = m_dNowTime;
        } else {
            m_iSceneStep = 2;
        }
    }
    if (m_iSceneStep == 1) {
        // The old scene stands still under the darkening black.
        const double percent = std::floor(static_cast<double>(m_dNowTime - m_dStartTime) * 100 / kFadeMs);
        QV_Effect_Back_Full(percent, m_iSceneEffect);
        if (percent < 100) return;
        m_pFullBack->setAlpha(1);
        m_pFullBack->setVisible(true);
        m_iSceneStep = 2;
        dropPicture(*m_pBack_1);
        dropPicture(*m_pBack_2);
        // NaN marks the effect as used, so the next change skips the fade unless a new effect is
        // set.
        m_iSceneEffect = std::numeric_limits<double>::quiet_NaN();
    }
    if (m_bSceneInit) initialiseScene(*this, strScene);
    if (!m_bSceneInit && !m_bScenePlay) startPlay(*this);
}
