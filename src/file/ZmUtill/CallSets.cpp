// Call sets: named groups of call images, a music change and a sound that start and stop together
// above all of the scene's layers.

#include <cstdint>
#include <string_view>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"

namespace {

constexpr double kCallTimeMs = 1000;
constexpr double kMusicFadeMs = 1000;
constexpr double kMusicRepeats = 1000;
constexpr double kSoundPlays = 1;

pugi::xml_node callSet(pugi::xml_document& script, const std::string& name) {
    return script.child("qvscript").child("global").child("call").find_child_by_attribute("node", "name",
                                                                                           name.c_str());
}

void storeAt(std::vector<std::shared_ptr<ZmLayer>>& table, size_t depth, std::shared_ptr<ZmLayer> record) {
    if (table.size() <= depth) table.resize(depth + 1);
    table[depth] = std::move(record);
}

// The music and sound records are single objects: a call set moves them to its depth rather than
// leaving them at every call depth they ever stood at.
void moveTo(std::vector<std::shared_ptr<ZmLayer>>& table, size_t base, size_t depth,
            const std::shared_ptr<ZmSoundSlot>& slot) {
    for (size_t d = base; d < table.size(); ++d)
        if (d != depth && table[d] == slot) table[d] = nullptr;
    storeAt(table, depth, slot);
}

// Each member of the call set in document order, with its kind and object.
template <typename Visit>
void forEachMember(const ZmUtill& u, const std::string& name, Visit visit) {
    for (int64_t i = 0;; ++i) {
        const ZmInstNode member = u.QV_Get_Call_Node(name, i);
        if (member.empty()) return;
        visit(member, std::string_view(member.nodes.front().name()),
              u.QV_Get_Inst_Node_String(member, "object", "").value_or(""));
    }
}

// The music or sound record changes from one object to the other as the member says, at once.
void changeSound(ZmUtill& u, ZmPlayer& p, const ZmInstNode& member, bool music, std::string from, std::string to,
                 size_t depth) {
    const std::shared_ptr<ZmSoundSlot>& slot = music ? p.m_pBGM : p.m_pFX;
    slot->strObjectPre = std::move(from);
    slot->strObject = std::move(to);
    if (music) {
        slot->iActionTime = zmToInt(u.QV_Get_Inst_Node_Number(member, "time", kMusicFadeMs), INT32_MIN, INT32_MAX)
                                .value_or(static_cast<int64_t>(kMusicFadeMs));
        slot->strEffect = "fade";
        slot->iCount = u.QV_Get_Inst_Node_Number(member, "count", kMusicRepeats);
    } else {
        slot->iCount = u.QV_Get_Inst_Node_Number(member, "count", kSoundPlays);
    }
    slot->strNode = music ? "bgm" : "sound";
    slot->iStartTime = p.m_dNowTime;
    slot->iStartAction = 1;
    moveTo(p.m_pLayer, static_cast<size_t>(u.callBase()), depth, slot);
}

}  // namespace

ZmInstNode ZmUtill::QV_Get_Call_Node(const std::string& strName, int64_t iIndex) const {
    int64_t i = 0;
    for (auto member : callSet(*qvscript, strName).children()) {
        if (member.type() != pugi::node_element) continue;
        if (i++ == iIndex) return ZmInstNode::of(member);
    }
    return {};
}

void ZmUtill::QV_Call_Set(const std::string& strName) {
    if (strName.empty()) return;
    forEachMember(*this, strName, [this](const ZmInstNode& member, std::string_view kind, const std::string& object) {
        const auto depth = static_cast<size_t>(QV_Get_Layer_Max(object));
        const std::shared_ptr<ZmLayer> held = depth < m_pLayer.size() ? m_pLayer[depth] : nullptr;
        if (kind == "image") {
            const double calltime = QV_Get_Inst_Node_Number(member, "calltime", kCallTimeMs);
            if (!held) {
                if (calltime < 0) return;
                if (auto image = m_pParent->QV_Inst_XML_Image(member))
                    storeAt(m_pLayer, static_cast<size_t>(image->iDepth), image);
            } else if (auto* image = dynamic_cast<ZmImageLayer*>(held.get()); image && calltime < 0) {
                image->ifo_Time = 0;  // leaves as soon as its entrance has finished
            }
        } else if (kind == "bgm" || kind == "sound") {
            const bool music = kind == "bgm";
            const std::string now = (music ? m_pParent->m_pBGM : m_pParent->m_pFX)->strObject;
            changeSound(*this, *m_pParent, member, music, now, object, depth);
        }
    });
}

void ZmUtill::QV_Call_Del(const std::string& strName) {
    forEachMember(*this, strName, [this](const ZmInstNode& member, std::string_view kind, const std::string& object) {
        if (kind == "image") {
            // The picture of the object wherever it stands: a lower call depth may have emptied since.
            for (auto d = static_cast<size_t>(callBase()); d < m_pLayer.size(); ++d) {
                auto* image = dynamic_cast<ZmImageLayer*>(m_pLayer[d].get());
                if (image && image->strObject == object) {
                    image->ifo_Time = 0;
                    return;
                }
            }
            return;
        }
        const bool music = kind == "bgm";
        if (!music && kind != "sound") return;
        const ZmSoundSlot& slot = music ? *m_pParent->m_pBGM : *m_pParent->m_pFX;
        if (slot.strObject != object) return;  // replaced since: left alone
        const auto depth = static_cast<size_t>(QV_Get_Layer_Max(object));
        changeSound(*this, *m_pParent, member, music, object, slot.strObjectPre, depth);
    });
}
