// The backlog panel, seven entries of the backlog at a time with the voice lines of the scene now
// playing to replay, and the play bar's skip button.

#include <string>
#include <vector>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"
#include "stage/media/Channel.h"
#include "stage/media/Sound.h"
#include "stage/media/ZipArchive.h"

namespace {

// Shows a seven-row window on the player's log, replays the voice of a row, and skips forward
// within a scene. m_iPrePage is the index of the log entry in the top row; filling a row and
// pressing its button both add the row number to it, so it has to be set before onSetPre runs. One
// sound slot, m_pPreVoice, serves all rows, so a press on any row first ends the replay before it.
constexpr int kRows = 7;
constexpr double kLogBottom = 57;  // the list's y with the newest entries

bool isTitleScene(const std::string& scene) { return scene == "intro" || scene == "시작장면" || scene == "TITLE"; }

// The end handler is removed before the stop, so that stopping cannot run onMenuPreEnd and clear
// the file name that onMenuPrePlay compares next.
void stopReplay(ZmSoundSlot& replay) {
    if (!replay.MyCh) return;
    replay.MyCh->onEnd = nullptr;
    replay.MyCh->stop();
    replay.MyCh = nullptr;
}

}  // namespace

ZmUI::PreEntry ZmUI::preEntry(const std::string& strEntry) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = strEntry.find('|', start);
        fields.push_back(strEntry.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Fields missing from a short entry become "": "A|v" gives text "A", voice "v" and scene "".
    // The third field is skipped.
    fields.resize(4);
    return {fields[0], fields[1], fields[3]};
}

stage::Clip* ZmUI::preList() const {
    stage::Clip* panel = menuChild("MyPre");
    return panel ? panel->childAs<stage::Clip>("MyLog") : nullptr;
}

void ZmUI::onMenuPreBtn() {
    if (isTitleScene(m_pParent->m_strScene)) return;
    if (switchPanel("MyPre")) showNewestBacklog();
}

void ZmUI::showNewestBacklog() {
    if (stage::Clip* list = preList()) list->setY(kLogBottom);
    const int n = static_cast<int>(m_pParent->m_pLog.size());
    // With 20 entries the top row is entry 14, so rows 0 to 5 show 14 to 19 and row 6 stays empty.
    // With 6 or fewer the list starts at entry 0.
    m_iPrePage = n < kRows ? 0 : n - (kRows - 1);
    onSetPre();
}

void ZmUI::onSetPre() {
    for (int i = 0; i < kRows; ++i) onSetPreNode(i);
}

void ZmUI::onSetPreNode(int iID) {
    stage::Clip* list = preList();
    if (!list) return;
    auto* text = list->childAs<stage::TextField>("MyText" + std::to_string(iID));
    stage::Node* play = list->child("MyPlay" + std::to_string(iID));
    const size_t e = static_cast<size_t>(m_iPrePage + iID);
    // The sign is tested on the int sum, because a negative one turns into a huge size_t.
    const bool exists = m_iPrePage + iID >= 0 && e < m_pParent->m_pLog.size();
    const PreEntry entry = exists ? preEntry(m_pParent->m_pLog[e]) : PreEntry{};
    if (text) text->setText(entry.strText);
    if (play) play->setVisible(exists && !entry.strVoice.empty() && entry.strScene == m_pParent->m_strScene);
}

void ZmUI::onMenuPrePlay(int iRow) {
    stopReplay(m_pPreVoice);
    const size_t e = static_cast<size_t>(m_iPrePage + iRow);
    if (m_iPrePage + iRow < 0 || e >= m_pParent->m_pLog.size()) return;
    const PreEntry entry = preEntry(m_pParent->m_pLog[e]);
    // The name outlives stopReplay, so an equal voice name means this press has just stopped that
    // voice. A voice that ran to its end had its name cleared by onMenuPreEnd and starts again.
    if (m_pPreVoice.strFile == entry.strVoice || entry.strScene != m_pParent->m_strScene) {
        m_pPreVoice.strFile.clear();
        return;
    }
    // The earlier replay has stopped: the file is that of a playing voice or "".
    m_pPreVoice.strFile.clear();
    const stage::ZipArchive* lib = m_pParent->m_pVoiceLib.get();
    std::optional<std::vector<uint8_t>> bytes = lib ? lib->member(entry.strVoice) : std::nullopt;
    if (!bytes || bytes->empty() || !m_pParent->m_pAudio) return;
    m_pPreVoice.strFile = entry.strVoice;
    m_pPreVoice.MySound = stage::Sound::fromBytes(*m_pParent->m_pAudio, std::move(*bytes));
    m_pPreVoice.MyCh = m_pPreVoice.MySound->play(1, 1);
    if (m_pPreVoice.MyCh) m_pPreVoice.MyCh->onEnd = [this] { onMenuPreEnd(); };
}

void ZmUI::onMenuPreEnd() {
    m_pPreVoice.MyCh = nullptr;
    m_pPreVoice.strFile.clear();
}

void ZmUI::onMenuSkipBtn() {
    if (effectRunning()) return;
    ZmPlayer& player = *m_pParent;
    int64_t target = m_pUtill ? m_pUtill->QV_Check_Page_Active() : 0;
    // Only forward: the page found can lie before the current one when this page holds the decision.
    if (target == 0 || static_cast<double>(target) <= player.m_iPage) return;
    const double mark = m_pSav ? m_pSav->getSkipPage() : 0;
    if (player.m_iPage >= mark) return;
    // On page 10 with the target at 40, a mark of 25 gives a jump to 25 and a mark of 60 a jump to
    // 40.
    if (mark < static_cast<double>(target)) target = static_cast<int64_t>(mark);
    // The scene is re-entered as a scene change to itself; its name must be copied before it is
    // emptied.
    player.m_strSceneNext = player.m_strScene;
    player.m_strScene = "";
    player.m_iPageNext = static_cast<double>(target);
}

void ZmUI::wireBacklog() {
    onClick("MySystem.MyPreBtn", &ZmUI::onMenuPreBtn);
    onClick("MyMainBase.MySkipBtn", &ZmUI::onMenuSkipBtn);
    for (int i = 0; i < kRows; ++i) {
        onClick("MyPre.MyLog.MyPlay" + std::to_string(i), [this, i](const stage::PointerEvent&) { onMenuPrePlay(i); });
    }
}
