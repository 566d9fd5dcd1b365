// The settings table, the read-page marks, the dungeon skip gate and unlock-all.

#include <array>
#include <cmath>
#include <string_view>

#include "file/SaveFile.h"
#include "file/SaveFile/NumberList.h"
#include "stage/sys/Files.h"

namespace {

// Text speed, auto mode, skip mode, ending-tag flag, music, effect, the two voice groups, unused,
// extra voice, reduced effects, low resolution, then seven values without meaning.
constexpr std::array<double, 19> kSettingDefaults = {1, 1, 0, 1, 0.25, 0.5, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct Gate {
    std::string_view scene;
    int64_t firstTip;
    int64_t lastTip;
};

constexpr Gate kDungeonGates[] = {
    {"map_01", 1, 14},  {"map_02", 15, 25}, {"map_03", 26, 34}, {"map_04", 35, 54},
    {"map_06", 55, 70}, {"map_07", 71, 77}, {"map_08", 78, 85},
};

double valueOf(const SaveFile::Values& values, int64_t id) {
    const auto found = values.find(id);
    return found == values.end() ? std::nan("") : found->second;
}

}  // namespace

// A value that a damaged or short file cannot give keeps its default.
void SaveFile::readSettings() {
    for (size_t index = 0; index < kSettingDefaults.size(); ++index)
        m_pIni[static_cast<int64_t>(index)] = kSettingDefaults[index];
    const auto bytes = stage::files::readWhole(m_pFileIni);
    if (!bytes) return;
    const std::string text(bytes->begin(), bytes->end());
    int64_t index = 0;
    for (std::string_view piece : savefile::split(text, "|")) {
        if (const auto number = savefile::readNumber(piece)) m_pIni[index] = *number;
        ++index;
    }
}

double SaveFile::getIniData(int64_t iID) const { return valueOf(m_pIni, iID); }

void SaveFile::setIniData(int64_t id, double iData) {
    m_pIni[id] = iData;
    writeValues(m_pFileIni, m_pIni, 0, kSettings - 1);
}

double SaveFile::getSkipPage() const {
    const Place place = m_fnPlace();
    if (!place.bSkipRead) return 1000;
    const double mark = valueOf(m_pSkip, place.iSceneID);
    return std::isnan(mark) ? 0 : mark;
}

// A mark only grows; an unchanged mark writes nothing.
void SaveFile::setSkipPage() {
    const Place place = m_fnPlace();
    if (!place.bSkipRead) return;
    if (valueOf(m_pSkip, place.iSceneID) >= place.iPage) return;
    m_pSkip[place.iSceneID] = place.iPage;
    writeValues(m_pFileSkip, m_pSkip, 1, m_iSkip);
}

int64_t SaveFile::getSkipCount() const { return m_iSkip; }

bool SaveFile::getDundeonSkip(const std::string& strScene) const {
    for (const Gate& gate : kDungeonGates) {
        if (strScene != gate.scene) continue;
        for (int64_t tip = gate.firstTip; tip <= gate.lastTip; ++tip) {
            const double flag = valueOf(m_pInfo, tip);
            if (std::isnan(flag) || flag == 0) return false;
        }
        return true;
    }
    return false;
}

// In memory only: each kind's file takes the new values at its next write.
void SaveFile::setCheat() {
    for (auto [values, count] : {std::pair{&m_pEnd, m_iEnd}, {&m_pEp, m_iEp}, {&m_pCG, m_iCG}, {&m_pInfo, m_iInfo},
                                 {&m_pArch, m_iArch}, {&m_pVoice, m_iVoice}})
        for (int64_t id = 1; id <= count; ++id) (*values)[id] = 1;
    for (int64_t id = 1; id <= m_iSkip; ++id) m_pSkip[id] = 999;
}
