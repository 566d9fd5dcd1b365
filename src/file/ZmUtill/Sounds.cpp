// Music and effect sounds: script sound objects become loaded sounds on the sound slots. Music comes
// from the media folder, where it is kept scrambled, so each file is put in plain form right before
// it is read whole; effects, clicks and the character effect channels come from the application's
// sound folder.

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "file/Croud.h"
#include "file/UnlockTables.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmSoundSlot.h"
#include "file/ZmUtill.h"
#include "stage/media/Sound.h"
#include "stage/sys/Files.h"

namespace {

constexpr size_t kRenameRows = 190;
constexpr int kMaxPlays = 1000000;

// The rows shipped in res/tables/fx.txt, for a build without the file.
std::vector<std::string> builtInRenames() {
    std::vector<std::string> rows(kRenameRows);
    rows[0] = "1개그퍽.mp3";
    const char* demo[] = {"1휙.mp3",  "1차임.mp3", "1딸깍.mp3", "1종소리.mp3", "1뽁.mp3",
                          "1노크.mp3", "1바람.mp3", "1차임2.mp3", "1종소리2.mp3"};
    for (size_t k = 0; k < std::size(demo); ++k) rows[k + 1] = demo[k];
    rows[100] = "2비옴.mp3";
    rows[189] = "5전기3.mp3";
    return rows;
}

std::vector<std::string> readTable(const std::filesystem::path& file, std::vector<std::string> fallback) {
    const auto bytes = stage::files::readWhole(file);
    if (!bytes) return fallback;
    return UnlockTables::parse(std::string(bytes->begin(), bytes->end()));
}

// The first ".mp3" becomes ".kqm"; case matters.
std::string musicFile(std::string file) {
    const size_t at = file.find(".mp3");
    if (at != std::string::npos) file.replace(at, 4, ".kqm");
    return file;
}

// The file name of a sound object: its first frame's load, "" when there is none or it is not one
// plain file name (then with a trace line).
std::string soundFile(ZmUtill& utill, const std::string& strObject) {
    if (strObject.empty()) return "";
    const std::string file =
        utill.QV_Get_Inst_SubA_String(utill.QV_Get_Object_Node(strObject), "frame", 1, "load", "").value_or("");
    if (file.empty()) return "";
    if (!Croud::isPlainName(file)) {
        utill.m_pParent->trace("sound: refused the file name \"" + file + "\" of object " + strObject +
                               ": not one plain file name");
        return "";
    }
    return file;
}

std::shared_ptr<stage::Sound> loadSound(ZmPlayer& player, const std::string& path) {
    if (!player.m_pAudio) return nullptr;
    return stage::Sound::load(*player.m_pAudio, path, stage::SoundKind::Effect);
}

}  // namespace

void ZmUtill::QV_Attach_BGM(ZmSoundSlot& pObj, const std::string& strObject) {
    ZmPlayer& player = *m_pParent;
    pObj.MySound.reset();
    const std::string file = soundFile(*this, strObject);
    if (file.empty() || !player.m_pAudio) return;
    const std::string path = player.m_pSDPath + musicFile(file);
    if (player.m_pCroud) player.m_pCroud->setFileCover(path);
    // Set before the load starts: its outcome arrives at the next poll, never inside this call.
    player.m_bBgmLoad = true;
    pObj.MySound = stage::Sound::load(*player.m_pAudio, path, stage::SoundKind::Music);
    pObj.MySound->onLoaded = [this] { QV_Attach_BGM_COMPLETE(); };
    // An unreadable music plays nothing and must not hold the pause.
    pObj.MySound->onLoadError = [this](const std::string& reason) {
        m_pParent->report("music: " + reason);
        QV_Attach_BGM_COMPLETE();
    };
}

void ZmUtill::QV_Attach_BGM_COMPLETE() { m_pParent->m_bBgmLoad = false; }

void ZmUtill::QV_Attach_BGM_END() {
    ZmPlayer& player = *m_pParent;
    ZmSoundSlot& bgm = *player.m_pBGM;
    const std::string file =
        QV_Get_Inst_SubA_String(QV_Get_Object_Node(bgm.strObject), "frame", 1, "load", "").value_or("");
    const auto themes = readTable(player.m_pFolders.application / "res" / "tables" / "endingmusic.txt", {});
    if (!file.empty() && std::find(themes.begin(), themes.end(), file) != themes.end()) return;
    if (!bgm.MySound) return;
    bgm.MyCh = bgm.MySound->play(QV_Get_Plays(bgm.iCount), player.m_bActive ? player.m_iVolumeB : 0);
}

void ZmUtill::QV_Attach_FX(ZmSoundSlot& pObj, const std::string& strObject) {
    ZmPlayer& player = *m_pParent;
    const std::string file = soundFile(*this, strObject);
    pObj.MyFX = file.empty() ? nullptr : loadSound(player, player.m_pSoundPath + QV_FX_Name(file));
}

void ZmUtill::QV_Attach_FXCh(ZmSoundSlot& pObj, const std::string& strCh, const std::string& strObject) {
    std::shared_ptr<stage::Sound>* target = strCh == "#ef1"   ? &pObj.MyFX_C1
                                            : strCh == "#ef2" ? &pObj.MyFX_C2
                                            : strCh == "#ef3" ? &pObj.MyFX_C3
                                                              : nullptr;
    if (!target) return;
    const std::string file = soundFile(*this, strObject);
    // Without a file the channel has no sound, so an earlier one is not played again.
    *target = file.empty() ? nullptr : loadSound(*m_pParent, m_pParent->m_pSoundPath + file);
}

void ZmUtill::QV_Attach_FXUI(ZmSoundSlot& pObj, const std::string& strObject) {
    const std::string file = soundFile(*this, strObject);
    pObj.MyFX = file.empty() ? nullptr : loadSound(*m_pParent, m_pParent->m_pSoundPath + file);
}

void ZmUtill::QV_Set_FXUI() {}

int ZmUtill::QV_Get_Plays(const std::optional<double>& iCount) {
    if (!iCount) return 1;
    return static_cast<int>(zmToInt(std::clamp(*iCount, 1.0, double{kMaxPlays}), 1, kMaxPlays).value_or(1));
}

std::string ZmUtill::QV_FX_Name(const std::string& strFile) {
    if (!m_pFXRename)
        m_pFXRename = readTable(m_pParent->m_pFolders.application / "res" / "tables" / "fx.txt", builtInRenames());
    if (strFile.empty()) return strFile;
    const auto row = std::find(m_pFXRename->begin(), m_pFXRename->end(), strFile);
    if (row == m_pFXRename->end()) return strFile;
    char name[16];
    std::snprintf(name, sizeof name, "fx%03zu.mp3", static_cast<size_t>(row - m_pFXRename->begin()));
    return name;
}
