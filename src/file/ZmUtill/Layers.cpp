#include "file/ZmUtill.h"

#include <algorithm>
#include <string_view>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"

namespace {

constexpr int kFirstNamedDepth = 10;
constexpr const char* kFolder = "ID_FOLDER";
constexpr const char* kCallPrefix = "__Call__";

bool isFolder(pugi::xml_node layer) { return std::string_view(layer.attribute("name").value()) == kFolder; }

int nestedCount(const std::vector<pugi::xml_node>& top) {
    int count = 0;
    for (auto layer : top)
        if (isFolder(layer))
            for ([[maybe_unused]] auto nested : layer.children("layer")) ++count;
    return count;
}

// One above the count of top-level layers, a folder counting as its nested layers. The nested
// layers follow the top-level ones in the depth table; with more than one folder they would reach
// that base, which then stays just above the last of them.
int callBaseOf(const std::vector<pugi::xml_node>& top) {
    const int nested = nestedCount(top);
    int folders = 0;
    for (auto layer : top) folders += isFolder(layer) ? 1 : 0;
    const int counted = static_cast<int>(top.size()) - folders + nested + 1;
    const int named = static_cast<int>(top.size()) + nested;
    return kFirstNamedDepth + std::max(counted, named);
}

}  // namespace

void ZmUtill::QV_Reset_Layer_Depth() {
    const std::string& scene = m_pParent->getScene();
    if (scene == m_pLayer_Scene) return;
    m_pLayer_Scene = scene;
    if (scene.empty()) return;  // a pending jump keeps the previous scene's names

    // Rebuilt whole: a name of an earlier scene must not keep its old depth.
    m_pLayer_Depth.assign(kFirstNamedDepth, "");
    const auto top = topLayers();
    for (auto layer : top) m_pLayer_Depth.emplace_back(layer.attribute("name").value());
    // Layers nested in the folders follow the top-level ones, below the call base.
    for (auto layer : top) {
        if (!isFolder(layer)) continue;
        for (auto nested : layer.children("layer")) m_pLayer_Depth.emplace_back(nested.attribute("name").value());
    }
}

int ZmUtill::QV_Get_Layer_Depth(const std::string& strName) {
    QV_Reset_Layer_Depth();
    for (size_t i = 0; i < m_pLayer_Depth.size(); ++i)
        if (m_pLayer_Depth[i] == strName) return static_cast<int>(i);
    return 0;
}

int ZmUtill::callBase() const { return callBaseOf(topLayers()); }

int ZmUtill::QV_Get_View_Depth(const std::string& strName) {
    if (strName.starts_with(kCallPrefix)) {
        const double depth = zmReadNumber(strName.substr(std::string_view(kCallPrefix).size()));
        if (const auto slot = zmToInt(depth, kFirstNamedDepth, INT32_MAX)) return static_cast<int>(*slot);
    }
    return QV_Get_Layer_Depth(strName);
}

int ZmUtill::QV_Get_Layer_Max(const std::string& strObject) {
    for (auto depth = static_cast<size_t>(callBase());; ++depth)
        if (depth >= m_pLayer.size() || !m_pLayer[depth] || m_pLayer[depth]->strObject == strObject)
            return static_cast<int>(depth);
}

std::string ZmUtill::QV_Get_Layer(const std::string& strName, const std::string& strAttr) const {
    const auto top = topLayers();
    std::string text;
    for (auto layer : top)
        if (strName == layer.attribute("name").value()) text += layer.attribute(strAttr.c_str()).value();
    if (!text.empty()) return text;
    for (auto layer : top)
        for (auto nested : layer.children("layer"))
            if (strName == nested.attribute("name").value()) text += nested.attribute(strAttr.c_str()).value();
    return text;
}

std::shared_ptr<ZmLayer> ZmUtill::QV_Get_Layer_From_ID(const std::string& strID) const {
    for (const auto& record : m_pLayer)
        if (record && record->strID == strID) return record;
    return nullptr;
}
