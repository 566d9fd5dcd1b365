// Notice strings and the notice banner. A string's items play or stop the character effect sounds
// and record unlocks; the first new tip or scene of a string writes the banner line, which waits a
// second above the stage, slides down, stays three seconds and slides back up.

#include <cmath>
#include <optional>
#include <string_view>

#include "file/SaveFile.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/display/TextField.h"
#include "stage/media/Channel.h"
#include "stage/media/Sound.h"

namespace {

// Parses notice strings and animates the banner. setNotice walks the items: sounds go to
// playEffectSound, unlocks through recordUnlock and setNoticeNode to setNoticeMsg, which may write
// the line. A count passed down and back tells whether the banner has its line: 1 means free, 2
// means taken. setNotice then stores a start time, and QV_Notice_Update derives the banner's
// position from it. The banner, m_iNoticeTime and m_iNoticeLine are shared with the voice export.
constexpr int64_t kContinueMs = 2000;  // a string this soon after the last posting continues its banner
constexpr int64_t kWaitMs = 1000;
constexpr int64_t kSlideMs = 500;
constexpr int64_t kStayMs = 3000;
constexpr double kBannerUp = -120;

constexpr int64_t kLastTip = 160;           // set by itself once every tip before it is
constexpr int64_t kAllScenesEnding = 26;    // reached once 27 scenes are unlocked
constexpr int64_t kScenesForEnding = 27;
constexpr int64_t kAllEndingsEnding = 27;   // reached once more than 24 endings are cleared
constexpr int64_t kEndingsForEnding = 24;

struct Item {
    std::string_view kind;
    std::string_view value;
};

Item splitItem(std::string_view item) {
    const size_t eq = item.find('=');
    // An item without "=" is all kind with an empty value, which for a sound means stop. "#d=5"
    // gives "#d" and "5".
    if (eq == std::string_view::npos) return {item, {}};
    return {item.substr(0, eq), item.substr(eq + 1)};
}

// A whole decimal id; anything else names no record.
std::optional<int64_t> unlockId(std::string_view value) {
    const double number = zmReadNumber(value);
    // Rejects fractions, since 2.5 differs from its floor 2, and also NaN, which is unequal to
    // itself.
    if (std::floor(number) != number) return std::nullopt;
    return zmToInt(number, -1'000'000'000, 1'000'000'000);
}

std::string titleOf(const std::string& record) { return record.substr(0, record.find("##")); }

}  // namespace

void ZmUI::setNotice(const std::string& strNotice) {
    stage::Clip* banner = menuChild("MyNotice");
    int count = 1;
    // m_iNoticeTime lies one second after the posting, so the banner counts as current until 3000
    // ms after it. A count of 2 carried over keeps the existing line from being overwritten.
    if (banner && banner->visible() && nowMs() - m_iNoticeTime < kContinueMs) count = m_iNoticeLine;

    std::string_view rest = strNotice;
    while (true) {
        const size_t end = rest.find(';');
        const std::string_view item = rest.substr(0, end);
        // An empty item ends the reading, so a closing semicolon is harmless and whatever follows
        // a double one is not read.
        if (item.empty()) break;
        const auto [kind, value] = splitItem(item);
        if (kind == "#ef1" || kind == "#ef2" || kind == "#ef3") {
            playEffectSound(kind, value);
        } else if (kind == "#d" || kind == "#s" || kind == "#e" || kind == "#a") {
            if (const std::optional<int64_t> id = unlockId(value)) count = recordUnlock(count, kind, *id);
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }

    // A count carried over as 2 passes too: the banner then starts its wait again from the top
    // with the line it already has.
    if (count > 1 && banner) {
        m_iNoticeTime = nowMs() + kWaitMs;
        banner->setVisible(true);
        banner->setY(kBannerUp);
        m_iNoticeLine = count;
    }
}

void ZmUI::playEffectSound(std::string_view strKind, std::string_view strValue) {
    ZmSoundSlot& fx = *m_pParent->m_pFX;
    // The last character is the channel number. The caller admits just #ef1, #ef2 and #ef3, so the
    // result is 1 to 3.
    const int channel = strKind.back() - '0';
    std::shared_ptr<stage::Channel>& playing = channel == 1 ? fx.MyCh_C1 : channel == 2 ? fx.MyCh_C2 : fx.MyCh_C3;
    if (playing) playing->stop();
    playing = nullptr;
    // The channel was stopped above in any case. An empty value asks for nothing more, and channel
    // 3 can be stopped here but not started.
    if (channel == 3 || strValue.empty()) return;
    const std::string object = channel == 1 && strValue == "boing" ? "think_boing" : std::string(strValue);
    m_pParent->m_pUtill->QV_Attach_FXCh(fx, std::string(strKind), object);
    const std::shared_ptr<stage::Sound>& sound = channel == 1 ? fx.MyFX_C1 : fx.MyFX_C2;
    if (sound) playing = sound->play(1, m_pParent->m_iVolumeF);
}

int ZmUI::recordUnlock(int iCount, std::string_view strKind, int64_t iID) {
    SaveFile* sav = m_pParent->m_pSav.get();
    if (!sav) return iCount;
    // Something already held is stored again without a banner line or bonus ending. For tips and
    // achievements the flag decides; for endings and scenes a record that is not empty does.
    if (strKind == "#d" && sav->getInfoData(iID)) {
        sav->setInfoData(iID, true);
    } else if (strKind == "#a" && sav->getArchData(iID)) {
        sav->setArchData(iID, true);
    } else if (strKind == "#e" && !sav->getEndData(iID).empty()) {
        sav->setEndData(iID, true);
    } else if (strKind == "#s" && !sav->getEpData(iID).empty()) {
        sav->setEpData(iID, true);
    } else {
        iCount = setNoticeNode(iCount, std::string(strKind), iID);
        // Runs after setNoticeNode has stored the new unlock, so the totals include it. The bonus
        // endings are set directly on the save and write no banner line.
        if (strKind == "#s" && sav->getEpClear() == kScenesForEnding) sav->setEndData(kAllScenesEnding, true);
        if (strKind == "#e" && sav->getEndClear() > kEndingsForEnding) sav->setEndData(kAllEndingsEnding, true);
    }
    return iCount;
}

int ZmUI::setNoticeNode(int iCount, const std::string& strType, int64_t iID) {
    SaveFile& sav = *m_pParent->m_pSav;
    if (strType == "#d") {
        sav.setInfoData(iID, true);
        iCount = setNoticeMsg(iCount, strType, iID);
        // Once 159 tips are unlocked the last one is set as well, without a line of its own.
        if (sav.getInfoClear() == kLastTip - 1) sav.setInfoData(kLastTip, true);
    } else if (strType == "#e") {
        // Endings, like achievements below, are stored without a banner line and leave the count
        // as it was.
        sav.setEndData(iID, true);
    } else if (strType == "#s") {
        sav.setEpData(iID, true);
        iCount = setNoticeMsg(iCount, strType, iID);
    } else if (strType == "#a") {
        sav.setArchData(iID, true);
    }
    return iCount;
}

int ZmUI::setNoticeMsg(int iCount, const std::string& strType, int64_t iID) {
    // The first tip or scene wins. In "#s=27;#d=5" the banner names scene 27, and tip 5 is stored
    // without being mentioned.
    if (iCount != 1 || (strType != "#d" && strType != "#s")) return iCount;
    auto* field = m_pMenu ? dynamic_cast<stage::TextField*>(m_pMenu->find("MyNotice.MyText1")) : nullptr;
    if (!field) return iCount;
    const SaveFile& sav = *m_pParent->m_pSav;
    // An id the store has no record for has no title to show.
    const std::string record = strType == "#d" ? sav.getInfoFile(iID) : sav.getEpData(iID);
    if (record.empty()) return iCount;
    std::string line;
    if (strType == "#d") {
        line = "TIPS [ <font color='#CC0000'>" + titleOf(record) + "</font> ]";
    } else {
        line = "SCENE [ <font color='#CC0000'>" + titleOf(record) + "</font> ]";
        // Scenes 27 and 28 are the two that setExtraHub checks for its first and second story
        // buttons, and the line announces them.
        if (iID == 27) line += " + 추가이야기 1";
        if (iID == 28) line += " + 추가이야기 2";
    }
    field->setHtmlText(line);
    return 2;
}

void ZmUI::QV_Notice_Update() {
    stage::Clip* banner = menuChild("MyNotice");
    if (!banner || !banner->visible()) return;
    const int64_t t = nowMs() - m_iNoticeTime;
    // Negative while the banner is still waiting above the stage.
    if (t < 0) return;
    const double up = -kBannerUp;
    if (t < kSlideMs) {
        // At t = 250 the banner is at -120 + 0.5 * 120 = -60. It rests at 0 from 500 to 3500 ms
        // and is back at -60 at 3750.
        banner->setY(kBannerUp + static_cast<double>(t) / kSlideMs * up);
    } else if (t < kSlideMs + kStayMs) {
        banner->setY(0);
    } else {
        banner->setY(-static_cast<double>(t - kSlideMs - kStayMs) / kSlideMs * up);
        // The test is strict: at t = 4000 y is exactly -120 and the banner stays visible; the next
        // later update passes it, pins y to -120 and hides the banner.
        if (banner->y() < kBannerUp) {
            banner->setY(kBannerUp);
            banner->setVisible(false);
        }
    }
}
