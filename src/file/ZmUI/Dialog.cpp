// The confirmation dialog: the texts of each mode and what Yes carries out.

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <map>

#include "file/SaveFile.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmPlayer/ScenePages.h"
#include "file/ZmSoundSlot.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"
#include "stage/media/Channel.h"
#include "file/ZmUI/RecordField.h"

namespace {

// Asks for confirmation in one shared dialog and carries out the answer. setExitMode stores the
// mode and fills the dialog; onExitYesBtn later acts on that mode and on the id members, so the id
// must be set by then, and for an extra story before setExitMode, which builds its text from
// m_iEpID. Loads and replays first check that the script has the scene, then reset the variables
// and go through jumpTo, which leaves the move pending with m_strScene empty.
constexpr const char* kStartScene = "시작장면";

struct ModeTexts {
    int mode;
    const char* title;
    const char* detail;  // null: no detail line
    bool tip;
};

// One row per mode with fixed texts. kExitExtraStory has none, as setExitMode builds its texts
// from the story number; a new mode needs a row here and a case in onExitYesBtn.
constexpr std::array<ModeTexts, 9> kModes{{
    {ZmUI::kExitQuit, "게임을 종료하시겠습니까?", nullptr, true},
    {ZmUI::kExitTitle, "타이틀로 돌아가시겠습니까?", nullptr, true},
    {ZmUI::kExitSave, "저장하시겠습니까?", nullptr, false},
    {ZmUI::kExitLoad, "불러오시겠습니까?", nullptr, false},
    {ZmUI::kExitContinue, "이전의 게임을 계속하시겠습니까?", "OK를 누르면 이전에 하시던 플레이로 복구됩니다.", true},
    {ZmUI::kExitEnding, "선택하신 엔딩을 감상하시겠습니까?", nullptr, false},
    {ZmUI::kExitEpisode, "선택한 장면을 감상하시겠습니까?", nullptr, false},
    {ZmUI::kExitLow, "해상도 모드를 변경하시겠습니까?", "OK를 누르면 게임이 종료됩니다. 다시 실행해 주세요.", false},
    {ZmUI::kExitRecordingBan, "녹화 및 실황 금지", "이 지점이후로는 실황및 녹화를 금지합니다.", false},
}};

// A control that is missing or is no text field is passed over without a trace.
void setText(stage::Clip& dialog, const char* name, const std::string& text) {
    if (auto* field = dynamic_cast<stage::TextField*>(dialog.find(name))) field->setText(text);
}

void setShown(stage::Clip& dialog, const char* name, bool shown) {
    if (stage::Node* node = dialog.find(name)) node->setVisible(shown);
}

}  // namespace

void ZmUI::setExitMode(int iMode) {
    if (!m_pExit) return;
    // Shown again on each call, since kExitRecordingBan hides it and the same clip serves the next
    // mode.
    setShown(*m_pExit, "MyNo", true);
    m_pExitMode = iMode;
    // Mode 0 only records that nothing is asked; it does not hide the dialog.
    if (iMode == 0) return;
    std::string title, detail;
    bool tip = false;
    if (iMode == kExitExtraStory) {
        title = "추가 이야기 / " + std::to_string(m_iEpID);
        detail = "[ " + extraStoryTitle(m_iEpID) + " ] 감상하시겠습니까?";
    } else {
        for (const ModeTexts& texts : kModes) {
            if (texts.mode != iMode) continue;
            title = texts.title;
            detail = texts.detail ? texts.detail : "";
            tip = texts.tip;
        }
    }
    setText(*m_pExit, "MyTitle", title);
    setText(*m_pExit, "MyDetail", detail);
    setShown(*m_pExit, "MyDetail", !detail.empty());
    setShown(*m_pExit, "MyTip", tip);
    if (iMode == kExitRecordingBan) setShown(*m_pExit, "MyNo", false);
    m_pExit->setVisible(true);
}

// Works only with the system menu open and at rest, and not in the opening and title scenes.
void ZmUI::onMenuTitleBtn() {
    const std::string& scene = m_pParent->m_strScene;
    if (isMenuClosed() || effectRunning() || scene == "intro" || scene == kStartScene || scene == "TITLE") return;
    setExitMode(kExitTitle);
}

void ZmUI::onExitYesBtn() {
    ZmPlayer& player = *m_pParent;
    switch (m_pExitMode) {
    case kExitQuit:
        quit();
        return;
    case kExitTitle:
        // Recorded before jumpTo, while m_strScene still names the scene being left.
        player.m_pSav->setSkipPage();
        jumpTo(kStartScene, 1);  // its second page
        player.m_pUtill->QV_Reset_Var();
        // With a panel open the menu and the panel leave together; otherwise the menu leaves
        // alone.
        if (stage::Clip* panel = shownPanel()) startEffect("CloseAll", panel);
        else startEffect("CloseMenu");
        break;
    case kExitSave:
        saveSlot(m_iSaveID);
        break;
    case kExitLoad:
        // The menu closes only when the load went through; after a failed one it stays as it was,
        // while the dialog still goes away.
        if (loadPlay(player.m_pSav->getData(m_iLoadID))) startEffect("CloseAll", menuChild("MyLoad"));
        break;
    case kExitContinue:
        loadPlay(player.m_strLast);
        break;
    case kExitEnding:
        replayRecord(player.m_pSav->getEndData(m_iEndID));
        break;
    case kExitEpisode:
        // m_iEpID holds two ranges: below 1000 it is the number of an episode record, above it a
        // story of the gallery, so 1003 plays "EXTRA 3".
        if (m_iEpID < 1000) {
            replayRecord(player.m_pSav->getEpData(m_iEpID));
        } else if (m_iEpID == 1000 + kFinalStory) {
            replay(kFinalStoryScene, 0);
        } else {
            replay("EXTRA " + std::to_string(m_iEpID - 1000), 0);
        }
        break;
    case kExitLow:
        // In this mode m_iEpID carries the chosen setting, not an episode. It is stored before
        // quit, because the dialog tells the player to start the game again.
        player.m_pSav->setIniData(11, m_iEpID);
        quit();
        return;
    case kExitExtraStory:
        replay("EX-" + std::to_string(m_iEpID), 0);
        break;
    case kExitRecordingBan:
        break;
    default:
        return;
    }
    m_pExit->setVisible(false);
}

// The reading progress of the scene is kept before the application ends.
void ZmUI::quit() {
    m_pParent->m_pSav->setSkipPage();
    if (m_pParent->m_fnQuit) m_pParent->m_fnQuit();
}

void ZmUI::saveSlot(int64_t id) {
    ZmPlayer& player = *m_pParent;
    if (id < 1 || id > 36) return;
    // While a scene change is pending m_strScene is empty, and the slot is labelled with the scene
    // about to start.
    const std::string scene = player.m_strScene.empty() ? player.m_strSceneNext : player.m_strScene;
    // A slot that could not be written keeps its old thumbnail too; the store traced the failure.
    if (player.m_pSav->setNode(id, chapterLabel(scene), player.m_pUtill->QV_Get_Savedata(), dateText(localTime()))) {
        player.onCapture(id);
    }
    setMenuSaveSlot(id);
}

bool ZmUI::loadPlay(const std::string& strData) {
    ZmPlayer& player = *m_pParent;
    const std::string scene = ZmUtill::QV_Get_Saveplace(strData)["scene"];
    // Checked before the variables are reset, so a refused load leaves the current play untouched.
    if (player.m_pUtill->QV_Get_Scene_str2ID(scene) <= 0) {
        player.trace("load: the saved play names no scene of the script (\"" + scene + "\")");
        return false;
    }
    player.m_pUtill->QV_Reset_Var();
    std::map<std::string, std::string> result;
    player.m_pUtill->QV_Get_Loaddata(result, strData);
    // A page that the scene does not have starts the scene from its first page.
    const double page = zmReadNumber(result["page"]);
    const double pages = scenes::pageCount(scenes::scene(player.qvscript, scene));
    // Pages count from 0: in a scene of 12 pages, 11 is kept, while 12, -1 and 3.5 all become 0.
    jumpTo(scene, page >= 0 && page < pages && page == std::floor(page) ? page : 0);
    stopEffects();
    player.m_bMenuLoad = true;
    return true;
}

// An ending or episode record: the scene after its "go", then the replay page counted from 1.
void ZmUI::replayRecord(const std::string& strRecord) {
    const std::string go = zmRecordField(strRecord, 1);
    // Field 1 "go05" with field 2 "8" replays scene "05" from page 7. The min keeps substr from
    // throwing on a field shorter than two characters.
    replay(go.substr(std::min<size_t>(2, go.size())), zmReadNumber(zmRecordField(strRecord, 2)) - 1);
}

void ZmUI::replay(const std::string& strScene, double iPage) {
    // An unknown scene ends here, before the variables are reset or the gallery closes.
    if (m_pParent->m_pUtill->QV_Get_Scene_str2ID(strScene) <= 0) {
        m_pParent->trace("replay: no scene \"" + strScene + "\" in the script");
        return;
    }
    m_pParent->m_pUtill->QV_Reset_Var();
    jumpTo(strScene, iPage);
    stopEffects();
    startEffect("CloseAll", menuChild("MyCG"));
    m_pParent->m_bMenuLoad = true;
}

// Sets only the pending scene and page. Code that still needs the old scene name has to read it
// before this call.
void ZmUI::jumpTo(const std::string& strScene, double iPage) {
    m_pParent->m_strScene = "";
    m_pParent->m_strSceneNext = strScene;
    m_pParent->m_iPageNext = iPage;
}

// Stops the main effect channel and the three character channels; an empty channel is skipped, and
// the pointers stay in the slot.
void ZmUI::stopEffects() {
    ZmSoundSlot& fx = *m_pParent->m_pFX;
    fx.strObject = "";
    for (const auto* channel : {&fx.MyCh, &fx.MyCh_C1, &fx.MyCh_C2, &fx.MyCh_C3}) {
        if (*channel) (*channel)->stop();
    }
}

std::tm ZmUI::localTime() const {
    if (m_fnLocalTime) return m_fnLocalTime();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string ZmUI::dateText(const std::tm& when) {
    // tm counts years from 1900 and months from 0, so tm_mon 2 is written as 3; minute 7 is
    // written as "7", not "07".
    return std::to_string(when.tm_year + 1900) + "/" + std::to_string(when.tm_mon + 1) + "/" +
           std::to_string(when.tm_mday) + " " + std::to_string(when.tm_hour) + ":" + std::to_string(when.tm_min);
}
