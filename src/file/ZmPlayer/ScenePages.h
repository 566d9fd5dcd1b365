#pragma once
// What the scene machine, page entry and the executor share: scenes by name, pages by position, the
// layer slot of an instruction, the unlock notices of a page and the text box reset.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "file/SaveFile.h"
#include "file/SaveFile/NumberList.h"
#include "file/ZmImageLayer.h"
#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"

namespace scenes {

constexpr size_t kTextSlot = 0;
constexpr size_t kSoundSlot = 8;
constexpr size_t kMusicSlot = 9;
constexpr int kFirstNamedSlot = 10;

inline pugi::xml_node scene(const pugi::xml_document& script, const std::string& name) {
    for (auto node : script.child("qvscript").child("scene").children("node"))
        if (name == node.attribute("name").value()) return node;
    return {};
}

// By position; none for a position that is not a whole number in range.
inline pugi::xml_node page(pugi::xml_node scene, double index) {
    const auto position = zmToInt(index, 0, std::numeric_limits<int64_t>::max());
    if (!position) return {};
    int64_t i = 0;
    for (auto node : scene.child("inst").children("page"))
        if (i++ == *position) return node;
    return {};
}

inline double elementCount(pugi::xml_node node) {
    double count = 0;
    for (auto child : node.children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

inline double pageCount(pugi::xml_node scene) {
    double count = 0;
    for ([[maybe_unused]] auto node : scene.child("inst").children("page")) ++count;
    return count;
}

// Unnamed instructions other than images share slot 8. A name that is no layer of the scene goes there too, so that
// nothing but the text box ever stands at slot 0.
inline size_t layerSlot(ZmUtill& utill, const std::string& name) {
    if (name.empty()) return kSoundSlot;
    const int depth = utill.QV_Get_Layer_Depth(name);
    return depth >= kFirstNamedSlot ? static_cast<size_t>(depth) : kSoundSlot;
}

inline void storeLayer(ZmPlayer& player, size_t slot, std::shared_ptr<ZmLayer> record) {
    if (player.m_pLayer.size() <= slot) player.m_pLayer.resize(slot + 1);
    player.m_pLayer[slot] = std::move(record);
}

// At the slot the image builder chose: its layer's depth, or its own call slot when it has no name.
inline void storeImage(ZmPlayer& player, std::shared_ptr<ZmImageLayer> image) {
    const auto slot = static_cast<size_t>(image->iDepth);
    storeLayer(player, slot, std::move(image));
}

// The tip, ending and episode unlocks tied to the current scene and 1-based page; page entry also
// asks for achievements.
inline void postPageNotices(ZmPlayer& player, bool withAchievements) {
    const std::string pageNumber = savefile::numberText(player.m_iPage + 1);
    SaveFile& save = *player.m_pSav;
    auto post = [&](const char* prefix, int64_t id) {
        if (id != 0) player.m_pUI->setNotice(prefix + std::to_string(id));
    };
    post("#d=", save.searchInfo(player.m_strScene, pageNumber));
    post("#e=", save.searchEnd(player.m_strScene, pageNumber));
    post("#s=", save.searchEp(player.m_strScene, pageNumber));
    if (withAchievements) post("#a=", save.searchArch("", ""));
}

// Page entry's restore, from the scene's lists in document order: the latest background of an
// earlier page unless it faded out (null: none), and the latest state of each image name on earlier
// pages, latest first, leaving out the names that faded out. Ids that are not numbers count as
// earlier; images without a name count as one name.
pugi::xml_node backgroundToRestore(const std::vector<pugi::xml_node>& list, double iPage);
std::vector<pugi::xml_node> imagesToRestore(const std::vector<pugi::xml_node>& list, double iPage);

inline void closeMask(stage::Node* mask) {
    if (!mask) return;
    mask->setPosition(0, 0);
    mask->setWidth(0);
    mask->setHeight(0);
}

// The texts emptied and both masks closed.
inline void clearTextFields(ZmTextState& text) {
    text.MyText->setText("");
    text.MyText_Body->setText("");
    text.MyText_Line->setText("");
    closeMask(text.MyText_Body->mask().get());
    closeMask(text.MyText_Line->mask().get());
}

}  // namespace scenes
