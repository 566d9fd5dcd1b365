/*
 * Answers what is running in the layer table and how far the current scene can be skipped ahead.
 * The layer queries scan m_pLayer, whose entries may be null. The page query searches the scene's
 * script for the next page with a decision, then steps back to a page with content.
 */
#include "file/ZmUtill.h"

#include <limits>
#include <string_view>

#include "file/ZmImageLayer.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"

namespace {

bool isDecision(pugi::xml_node element) {
    const std::string_view name = element.name();
    if (name == "switch" || name == "goto") return true;
    if (name != "image") return false;
    const std::string_view type = element.attribute("type").value();
    return type == "button" || type == "timer" || type == "input";
}

}  // namespace

bool ZmUtill::QV_Render_Active(const std::string& strNode) const {
    for (const auto& record : m_pLayer)
        if (record && record->strNode == strNode && record->iStartAction == 1) return true;
    return false;
}

// One running record with iMulti 1 makes the answer false, even after others matched; no running
// record gives false too.
bool ZmUtill::QV_Render_Active_Multi(const std::string& strNode) const {
    bool running = false;
    for (const auto& record : m_pLayer) {
        if (!record || record->strNode != strNode || record->iStartAction != 1) continue;
        if (record->iMulti == 1) return false;
        running = true;
    }
    return running;
}

bool ZmUtill::QV_Render_Active_ID(const std::string& strID) const {
    for (const auto& record : m_pLayer)
        if (record && record->strID == strID && record->iStartAction == 1) return true;
    return false;
}

// An input or timer image counts as soon as it is in the table, a button only while iExActive is
// 1.
bool ZmUtill::QV_Check_Now_Active() const {
    for (const auto& record : m_pLayer) {
        if (!record || record->strNode != "image") continue;
        const auto* image = dynamic_cast<const ZmImageLayer*>(record.get());
        if (!image) continue;
        if (image->strEx == "input" || image->strEx == "timer") return true;
        if (image->strEx == "button" && image->iExActive == 1) return true;
    }
    return false;
}

int64_t ZmUtill::QV_Check_Page_Active() const {
    const std::string& scene = m_pParent->getScene();
    if (scene.empty() || scene == "시작장면") return 0;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const auto current = zmToInt(m_pParent->getPage(), 0, kMax);
    const auto total = zmToInt(m_pParent->getPageTotal(), 1, kMax);
    if (!current || !total) return 0;  // no scene is being played

    int64_t found = QV_Check_Page_Active_Check(*current, *total, false);
    // With no decision ahead, the last page is the target; total is at least 1, so this stays at 0
    // or above.
    if (found < 0) found = *total - 1;
    if (found == 0) return 0;
    // Steps back to the nearest page with content, which may lie before the current page; if there
    // is none, found itself is returned.
    for (int64_t p = found; p >= 0; --p)
        if (QV_Check_Inst(static_cast<double>(p), "content")) return p;
    return found;
}

// Finds the first decision page in iFirst up to but not including iEnd, or -1, by halving. For 0
// to 8 with a decision only on page 5, 0 to 4 fails, then 4 to 6 narrows to 5. bKnown skips the
// scan when the caller has already proved a decision is in the range.
int64_t ZmUtill::QV_Check_Page_Active_Check(int64_t iFirst, int64_t iEnd, bool bKnown) const {
    if (!bKnown) {
        bool any = false;
        for (auto page : currentScene().child("inst").children("page")) {
            const double id = zmReadNumber(page.attribute("id").value());
            // Written as a negated range test so that a NaN id, which fails both comparisons, is
            // skipped.
            if (!(id >= static_cast<double>(iFirst) && id < static_cast<double>(iEnd))) continue;
            for (auto element : page.children())
                if (element.type() == pugi::node_element && isDecision(element)) any = true;
            if (any) break;
        }
        if (!any) return -1;
    }
    if (iEnd - iFirst <= 1) return iFirst;
    const int64_t middle = iFirst + (iEnd - iFirst) / 2;
    // The lower half goes first so that the earliest page wins; once it fails, the decision must
    // be in the upper half, hence true below.
    const int64_t lower = QV_Check_Page_Active_Check(iFirst, middle, false);
    if (lower >= 0) return lower;
    return QV_Check_Page_Active_Check(middle, iEnd, true);
}
