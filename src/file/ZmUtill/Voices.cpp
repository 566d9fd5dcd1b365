// Voice lines from the scene's voice archive on the voice slot, and the backlog entry of each text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file/ZmPlayer.h"
#include "file/ZmSoundSlot.h"
#include "file/ZmTextState.h"
#include "file/ZmUtill.h"
#include "stage/media/Channel.h"
#include "stage/media/Sound.h"
#include "stage/media/ZipArchive.h"

namespace {

constexpr int64_t kOpenEndedMs = 100000;   // a pause further ahead than this waits for the voice
constexpr int64_t kAfterVoiceMs = 1000;
constexpr const char* kSplitId = "9281";  // the id written "928-1"
constexpr int kFirstExtraOfY = 18;         // gallery voices from 18 on are the second speaker's

double groupVolume(const ZmPlayer& player, const std::string& speaker) {
    if (speaker == "g" || speaker == "gf" || speaker == "g_out") return player.m_iVolumeGH;
    return player.m_iVolumeYU;
}

void stopChannel(ZmSoundSlot& voice) {
    if (!voice.MyCh) return;
    voice.MyCh->stop();
    voice.MyCh = nullptr;
}

// Plays a clip of the archive on the voice slot; false when nothing plays, and then the voice ends at
// the next poll, so an auto-mode text does not wait for an end that never comes.
bool playClip(ZmUtill& utill, const stage::ZipArchive* lib, const std::string& file, double volume) {
    ZmPlayer& player = *utill.m_pParent;
    ZmSoundSlot& voice = *player.m_pVoice;
    std::optional<std::vector<uint8_t>> bytes = lib ? lib->member(file) : std::nullopt;
    if (bytes && player.m_pAudio) {
        voice.MySound = stage::Sound::fromBytes(*player.m_pAudio, std::move(*bytes));
        voice.MyCh = voice.MySound->play(1, volume);
    }
    if (voice.MyCh) {
        voice.MyCh->onEnd = [&utill] { utill.QV_Voice_End(); };
        return true;
    }
    // No archive or member, or one that does not decode: the backlog still names the line.
    if (!player.m_pAudio) {
        utill.QV_Voice_End();
        return false;
    }
    std::weak_ptr<stage::Node> alive = player.weak_from_this();
    player.m_pAudio->defer([&utill, alive, file] {
        if (alive.expired()) return;
        const ZmSoundSlot& current = *utill.m_pParent->m_pVoice;
        if (!current.MyCh && current.strFile == file) utill.QV_Voice_End();
    });
    return false;
}

}  // namespace

void ZmUtill::QV_Voice_Proc(bool iSub) {
    ZmPlayer& player = *m_pParent;
    if (iSub || !player.m_pVoiceLib) return;
    ZmSoundSlot& voice = *player.m_pVoice;
    if (voice.strID == kSplitId) voice.strID = "928-1";
    const double volume = groupVolume(player, voice.strChar);
    if (volume == 0) return;
    const std::string file = voice.strChar + "_" + voice.strID + ".mp3";

    stopChannel(voice);
    voice.strFile = file;
    if (player.m_bSkipMode) return;
    if (playClip(*this, player.m_pVoiceLib.get(), file, volume)) voice.strChar = "";
}

void ZmUtill::QV_Voice_Extra(const std::string&, int iID) {
    ZmPlayer& player = *m_pParent;
    ZmSoundSlot& voice = *player.m_pVoice;
    const std::string file = iID < kFirstExtraOfY ? "g_ex_" + std::to_string(iID) + ".mp3"
                                                  : "y_ex_" + std::to_string(iID - kFirstExtraOfY + 1) + ".mp3";
    stopChannel(voice);
    voice.strFile = file;
    playClip(*this, player.m_pVoiceExtra.get(), file, 1);
}

void ZmUtill::QV_Voice_Update() {}

void ZmUtill::QV_Voice_Stop() {
    ZmSoundSlot& voice = *m_pParent->m_pVoice;
    if (!voice.MyCh) return;
    stopChannel(voice);
    voice.strFile.clear();
}

void ZmUtill::QV_Voice_End() {
    ZmPlayer& player = *m_pParent;
    player.m_pVoice->strFile.clear();
    std::optional<int64_t>& stop = player.m_pText->iStopTime;
    if (stop && *stop - player.m_dNowTime > kOpenEndedMs) stop = player.m_dNowTime + kAfterVoiceMs;
}

namespace {

// Up to three lines: the first after at most six empty ones, each other after at most two.
std::string backlogLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::string taken;
    size_t i = 0;
    for (const int skip : {6, 2, 2}) {
        for (int skipped = 0; skipped < skip && i < lines.size() && lines[i].empty(); ++skipped) ++i;
        if (i >= lines.size()) break;
        if (skip != 6) taken += '\n';  // every line after the first
        taken += lines[i++];
    }
    return taken;
}

}  // namespace

void ZmUtill::QV_Log_Add(const std::string& strHead, const std::string& strText, int iEventLine) {
    ZmPlayer& player = *m_pParent;
    std::string entry = strHead.empty() ? "" : "[" + strHead + "] ";
    entry += backlogLines(strText);
    const std::string& file = player.m_pVoice->strFile;
    if (!file.empty()) entry += "|" + file + "|" + std::to_string(iEventLine) + "|" + player.m_strScene;
    player.m_pLog.push_back(std::move(entry));
}
