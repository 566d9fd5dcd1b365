// The six unlock kinds: counters, records, setters and the page hooks.

#include <cmath>
#include <limits>
#include <optional>

#include "file/SaveFile.h"
#include "file/ZmNumber.h"

namespace {

// The not-a-number result matters to the callers: it fails every ordered comparison and every ==
// test, so a missing id is neither above 0 nor equal to 0.
double valueOf(const SaveFile::Values& values, int64_t id) {
    const auto found = values.find(id);
    return found == values.end() ? std::nan("") : found->second;
}

std::optional<int64_t> counterKey(double id) {
    // Not-a-number differs from itself and is turned away here along with fractions such as 2.5.
    if (id != std::floor(id)) return std::nullopt;
    return zmToInt(id, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

// Missing, not-a-number and negative values all count as locked.
bool unlocked(const SaveFile::Values& values, int64_t id) { return valueOf(values, id) > 0; }

// Locked entries that a search may still find: a counter of 0, or one that is not a number.
bool searchable(const SaveFile::Values& values, int64_t id) {
    // A negative value is neither unlocked nor searchable, so this is not simply the opposite of
    // unlocked.
    const double value = valueOf(values, id);
    return value == 0 || std::isnan(value);
}

// last may exceed the number of records, as ids without a value add nothing.
int64_t clearOf(const SaveFile::Values& values, int64_t last) {
    int64_t clear = 0;
    for (int64_t id = 1; id <= last; ++id)
        if (unlocked(values, id)) ++clear;
    return clear;
}

std::string recordOf(const std::vector<std::string>& records, int64_t id) {
    // Index 0 is only the filler that aligns indexes with ids, so it is refused like an id past
    // the end.
    if (id < 1 || id >= static_cast<int64_t>(records.size())) return "";
    return records[static_cast<size_t>(id)];
}

void replaceFirst(std::string& text, char from) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text[at] = '_';
}

// Records write "_" where a scene name has its first "(" and ")" (and, for tips, its first ".").
std::string unlockKey(const std::string& strName, const std::string& strData, bool bDot) {
    // For the name "go엔딩1" and data "1" the key is "##go엔딩1##1##", which sits behind the title in
    // the record "1회차 클리어##go엔딩1##1##엔딩1##113##". The closing "##" keeps data "1" from matching
    // "12".
    std::string key = "##" + strName + "##" + strData + "##";
    replaceFirst(key, '(');
    replaceFirst(key, ')');
    if (bDot) replaceFirst(key, '.');
    return key;
}

int64_t searchRecords(const std::vector<std::string>& records, const SaveFile::Values& values, int64_t count,
                      const std::string& key) {
    for (int64_t id = 1; id <= count; ++id) {
        // Open entries are passed over, so when several records share a key, each search yields
        // the lowest one still locked.
        if (!searchable(values, id)) continue;
        const size_t at = recordOf(records, id).find(key);
        // The key must follow some text; a match at the very start of a record does not count. The
        // 0 returned at the end can stand for "none" because ids begin at 1.
        if (at != std::string::npos && at > 0) return id;
    }
    return 0;
}

}  // namespace

// true adds one (an id without a counter stays without one), false sets 0; the file is rewritten.
// Ids come as the script wrote them: one that is no whole number has no counter.
void SaveFile::setCounter(Values& values, int64_t count, const std::filesystem::path& file, double id,
                          bool bClear) {
    if (const auto key = counterKey(id)) {
        const double value = valueOf(values, *key);
        if (bClear) {
            if (!std::isnan(value)) values[*key] = value + 1;
        } else {
            // Unlike adding, this gives a counter to an id that had none. Outside 1 ... count it
            // lives in memory only, as writeValues stops at count.
            values[*key] = 0;
        }
    }
    writeValues(file, values, 1, count);
}

// Flags only change between 0 and 1; an unchanged flag writes nothing.
void SaveFile::setFlag(Values& values, int64_t count, const std::filesystem::path& file, int64_t id,
                       bool bClear) {
    const double value = valueOf(values, id);
    // A missing flag fails both tests, so it is set and written either way. With true, any value
    // above 0 is left as it is.
    if (bClear ? value > 0 : value == 0) return;
    values[id] = bClear ? 1 : 0;
    writeValues(file, values, 1, count);
}

int64_t SaveFile::getEndCount() const { return m_iEnd; }
// Only endings 1 ... 25 count, however many there are.
int64_t SaveFile::getEndClear() const { return clearOf(m_pEnd, 25); }
bool SaveFile::getEndCheck(int64_t iID) const { return unlocked(m_pEnd, iID); }
double SaveFile::getEndNumber(int64_t iID) const { return valueOf(m_pEnd, iID); }
// The record text is withheld while the ending is locked; the caller gets the same empty text as
// for an unknown id.
std::string SaveFile::getEndData(int64_t iID) const { return unlocked(m_pEnd, iID) ? recordOf(m_strEnd, iID) : ""; }
void SaveFile::setEndData(double id, bool bClear) { setCounter(m_pEnd, m_iEnd, m_pFileEnd, id, bClear); }
int64_t SaveFile::searchEnd(const std::string& strName, const std::string& strData) const {
    return searchRecords(m_strEnd, m_pEnd, m_iEnd, unlockKey(strName, strData, false));
}

int64_t SaveFile::getEpCount() const { return m_iEp; }
int64_t SaveFile::getEpClear() const { return clearOf(m_pEp, m_iEp); }
bool SaveFile::getEpCheck(int64_t iID) const { return unlocked(m_pEp, iID); }
double SaveFile::getEpNumber(int64_t iID) const { return valueOf(m_pEp, iID); }
std::string SaveFile::getEpData(int64_t iID) const { return unlocked(m_pEp, iID) ? recordOf(m_strEp, iID) : ""; }
void SaveFile::setEpData(double id, bool bClear) { setCounter(m_pEp, m_iEp, m_pFileEp, id, bClear); }
int64_t SaveFile::searchEp(const std::string& strName, const std::string& strData) const {
    return searchRecords(m_strEp, m_pEp, m_iEp, unlockKey(strName, strData, false));
}

int64_t SaveFile::getCGCount() const { return m_iCG; }
int64_t SaveFile::getCGClear() const { return clearOf(m_pCG, m_iCG); }
bool SaveFile::getCGData(int64_t iID) const { return unlocked(m_pCG, iID); }
double SaveFile::getCGNumber(int64_t iID) const { return valueOf(m_pCG, iID); }
std::string SaveFile::getCGFile(int64_t iID) const { return unlocked(m_pCG, iID) ? recordOf(m_strCG, iID) : ""; }

void SaveFile::setCGData(const std::string& strFile, bool bClear) {
    if (!bClear) return;
    // Both ends of the name are fenced, so "ecg_0" does not match "cg##ecg_01##ecg_01##none".
    const std::string key = "cg##" + strFile + "##";
    for (int64_t id = 1; id <= m_iCG; ++id) {
        // A picture already open is skipped, so showing it again neither raises its counter nor
        // repeats the notice.
        if (!searchable(m_pCG, id) || recordOf(m_strCG, id).find(key) == std::string::npos) continue;
        // The counter is raised and its file rewritten before the notice goes out; for the second
        // picture that notice is "#c=2;".
        setCounter(m_pCG, m_iCG, m_pFileCG, id, true);
        m_fnNotice("#c=" + std::to_string(id) + ";");
        return;
    }
}

void SaveFile::setCGDataID(int64_t iID, bool bClear) {
    // Setting 0 over 0 would only rewrite the same file, so it stops here. With true there is no
    // such shortcut: each call adds one.
    if (!bClear && valueOf(m_pCG, iID) == 0) return;
    setCounter(m_pCG, m_iCG, m_pFileCG, iID, bClear);
}

int64_t SaveFile::getVoiceCount() const { return m_iVoice; }
int64_t SaveFile::getVoiceClear() const { return clearOf(m_pVoice, m_iVoice); }
bool SaveFile::getVoiceData(int64_t iID) const { return unlocked(m_pVoice, iID); }
double SaveFile::getVoiceNumber(int64_t iID) const { return valueOf(m_pVoice, iID); }
// The gallery lists every clip, locked or not.
std::string SaveFile::getVoiceFile(int64_t iID) const { return recordOf(m_strVoice, iID); }

void SaveFile::setVoiceData(int64_t iID, bool bClear) {
    // Same shortcut as for pictures: only a reset that changes nothing is skipped.
    if (!bClear && valueOf(m_pVoice, iID) == 0) return;
    setCounter(m_pVoice, m_iVoice, m_pFileVoice, iID, bClear);
}

int64_t SaveFile::getInfoCount() const { return m_iInfo; }
int64_t SaveFile::getInfoClear() const { return clearOf(m_pInfo, m_iInfo); }
bool SaveFile::getInfoData(int64_t iID) const { return unlocked(m_pInfo, iID); }
double SaveFile::getInfoNumber(int64_t iID) const { return valueOf(m_pInfo, iID); }
std::string SaveFile::getInfoFile(int64_t iID) const {
    return unlocked(m_pInfo, iID) ? recordOf(m_strInfo, iID) : "";
}
void SaveFile::setInfoData(int64_t iID, bool bClear) { setFlag(m_pInfo, m_iInfo, m_pFileInfo, iID, bClear); }

// Tips 126 ... 135 reward search terms: each ten searches of "@검색어" open the next one.
int64_t SaveFile::searchInfo(const std::string& strName, const std::string& strData) {
    // Returns before the counting below, so an empty term does not bring a reward nearer.
    if (strData.empty()) return 0;
    if (strName == "@검색어") {
        // The search count is not saved and starts at 0 with each store, so open reward tips lift
        // it to the step they stand for. With tips 126 and 127 open it goes from 0 to 10 to 20,
        // then to 21 for this search; tip 128 is due at 30, nine searches later.
        for (int64_t k = 1; k <= 10; ++k)
            if (m_iSearchCount < 10 * k && valueOf(m_pInfo, 125 + k) == 1) m_iSearchCount = 10 * k;
        ++m_iSearchCount;
    }
    // A tip whose own record matches takes precedence over a reward that is due.
    const int64_t found = searchRecords(m_strInfo, m_pInfo, m_iInfo, unlockKey(strName, strData, true));
    if (found != 0) return found;
    // The lowest due tip is returned but not opened here, so it is offered again until its flag is
    // set. An id without a flag is not equal to 0 and is never offered.
    for (int64_t k = 1; k <= 10; ++k)
        if (m_iSearchCount >= 10 * k && valueOf(m_pInfo, 125 + k) == 0) return 125 + k;
    return 0;
}

int64_t SaveFile::getArchCount() const { return m_iArch; }
int64_t SaveFile::getArchClear() const { return clearOf(m_pArch, m_iArch); }
bool SaveFile::getArchData(int64_t iID) const { return unlocked(m_pArch, iID); }
double SaveFile::getArchNumber(int64_t iID) const { return valueOf(m_pArch, iID); }
std::string SaveFile::getArchFile(int64_t iID) const {
    return unlocked(m_pArch, iID) ? recordOf(m_strArch, iID) : "";
}
// A flag, not a count: opening an achievement twice leaves 1 and writes once.
void SaveFile::setArchData(int64_t iID, bool bClear) { setFlag(m_pArch, m_iArch, m_pFileArch, iID, bClear); }
// Achievements open only through notice strings.
int64_t SaveFile::searchArch(const std::string&, const std::string&) const { return 0; }
