#pragma once
// The progress store: save slots, the last-play record, the unlock counters of six kinds, the
// read-page marks and the settings table, each in a text file of its own in the save folder.
// Every file is read once at construction; every setter rewrites its own file whole before it
// returns (atomically, so a failed write leaves the old file). setCheat alone changes memory only.
//
// Sources in SaveFile/:
//   Store.cpp     construction, file reading and writing, save slots, last-play record
//   Unlocks.cpp   counters, records and page hooks of the six unlock kinds
//   Settings.cpp  settings table, read-page marks, dungeon skip gate, unlock-all
//   NumberList.*  number pieces: shortest text, reading, "|" lists

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file/UnlockTables.h"

class ZmPlayer;

class SaveFile {
public:
    // Counters, flags and marks by id; an id without an entry has no value (reads as not-a-number).
    using Values = std::map<int64_t, double>;

    // What the read-page marks need from the player: ZmPlayer.m_bSkipRead, the script position of
    // ZmPlayer.m_strScene (ZmUtill.QV_Get_Scene_str2ID, 0 when not in the script) and ZmPlayer.m_iPage.
    struct Place {
        bool bSkipRead = false;
        int64_t iSceneID = 0;
        double iPage = 0;
    };

    // str: the save folder, ending in "/". Reads every file that exists and writes nothing; only the
    // temporary files of a write that was cut off (power loss, a kill) are deleted.
    SaveFile(std::string str, ZmPlayer* pParent, UnlockTables tables = UnlockTables::builtIn());

    // Set by the player once its menu object and runtime library exist. Until then no page is
    // current (nothing is marked) and notices go nowhere.
    std::function<Place()> m_fnPlace = [] { return Place{}; };
    std::function<void(const std::string&)> m_fnNotice = [](const std::string&) {};  // ZmUI.setNotice

    // Save slots and the last-play record.
    std::string getTitle(int64_t id) const;
    std::string getData(int64_t id) const;
    std::string getTime(int64_t id) const;
    // False when the file could not be written: the slot keeps its old texts, in memory as on disk.
    bool setNode(int64_t id, const std::string& strTitle, const std::string& strData, const std::string& strTime);
    void setLastplay(const std::string& strData);
    std::string getLastplay() const;

    // Endings.
    int64_t getEndCount() const;
    int64_t getEndClear() const;
    bool getEndCheck(int64_t iID) const;
    double getEndNumber(int64_t iID) const;
    std::string getEndData(int64_t iID) const;
    void setEndData(double id, bool bClear);
    int64_t searchEnd(const std::string& strName, const std::string& strData) const;

    // Episodes.
    int64_t getEpCount() const;
    int64_t getEpClear() const;
    bool getEpCheck(int64_t iID) const;
    double getEpNumber(int64_t iID) const;
    std::string getEpData(int64_t iID) const;
    void setEpData(double id, bool bClear);
    int64_t searchEp(const std::string& strName, const std::string& strData) const;

    // CG pictures.
    int64_t getCGCount() const;
    int64_t getCGClear() const;
    bool getCGData(int64_t iID) const;
    double getCGNumber(int64_t iID) const;
    std::string getCGFile(int64_t iID) const;
    void setCGData(const std::string& strFile, bool bClear);
    void setCGDataID(int64_t iID, bool bClear);

    // Voice clips.
    int64_t getVoiceCount() const;
    int64_t getVoiceClear() const;
    bool getVoiceData(int64_t iID) const;
    double getVoiceNumber(int64_t iID) const;
    std::string getVoiceFile(int64_t iID) const;
    void setVoiceData(int64_t iID, bool bClear);

    // Tips.
    int64_t getInfoCount() const;
    int64_t getInfoClear() const;
    bool getInfoData(int64_t iID) const;
    double getInfoNumber(int64_t iID) const;
    std::string getInfoFile(int64_t iID) const;
    void setInfoData(int64_t iID, bool bClear);
    int64_t searchInfo(const std::string& strName, const std::string& strData);

    // Achievements.
    int64_t getArchCount() const;
    int64_t getArchClear() const;
    bool getArchData(int64_t iID) const;
    double getArchNumber(int64_t iID) const;
    std::string getArchFile(int64_t iID) const;
    void setArchData(int64_t iID, bool bClear);
    int64_t searchArch(const std::string& strName, const std::string& strData) const;

    // Settings table, read-page marks, dungeon skip gate, unlock-all.
    double getIniData(int64_t iID) const;
    void setIniData(int64_t id, double iData);
    double getSkipPage() const;
    void setSkipPage();
    int64_t getSkipCount() const;
    bool getDundeonSkip(const std::string& strScene) const;
    void setCheat();

    ZmPlayer* m_pParent;

    std::string m_pPath;
    std::filesystem::path m_pFile, m_pFileLast, m_pFileEnd, m_pFileEp, m_pFileCG, m_pFileVoice, m_pFileInfo,
        m_pFileArch, m_pFileSkip, m_pFileIni;

    // Slot fields by slot id (1 ... 36, and any further text the file held).
    std::map<int64_t, std::string> m_pTitle, m_pData, m_pTime;
    std::string m_pLast;

    // Per unlock kind: the count, the records (index 0 empty, ids 1 ... count) and the counters.
    int64_t m_iEnd = 0, m_iEp = 0, m_iCG = 0, m_iVoice = 0, m_iInfo = 0, m_iArch = 0;
    std::vector<std::string> m_strEnd, m_strEp, m_strCG, m_strVoice, m_strInfo, m_strArch;
    Values m_pEnd, m_pEp, m_pCG, m_pVoice, m_pInfo, m_pArch;
    int64_t m_iSearchCount = 0;

    Values m_pSkip;
    int64_t m_iSkip = 200;
    Values m_pIni;

private:
    static constexpr int64_t kSlots = 36;
    static constexpr int64_t kSettings = 19;

    void readSlots();
    void readLastplay();
    void readSettings();
    bool writeSlots();
    void writeValues(const std::filesystem::path& file, const Values& values, int64_t first, int64_t last);
    void setCounter(Values& values, int64_t count, const std::filesystem::path& file, double id, bool bClear);
    void setFlag(Values& values, int64_t count, const std::filesystem::path& file, int64_t id, bool bClear);
    bool write(const std::filesystem::path& file, const std::string& text);

    // What "zelmor.lst" is known to hold; empty when unknown (missing, unreadable, a failed write).
    std::optional<std::string> m_lastOnDisk;
};
