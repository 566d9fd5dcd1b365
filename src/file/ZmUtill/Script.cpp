/*
 * Looks things up in the script's XML tree: the scene in play by its name, that scene's pages,
 * layers and instructions, and named objects kept outside the scenes. Page, layer and instruction
 * lookups start from currentScene() on each call, so they follow a scene change at once. A miss at
 * one step gives an empty node, which the next step searches without failing.
 */
#include "file/ZmUtill.h"

#include <limits>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"

ZmUtill::ZmUtill(ZmPlayer* pParent)
    : m_pParent(pParent),
      qvscript(&pParent->getXML()),
      m_pLayer(pParent->getLayer()),
      m_pView(pParent->getView()),
      m_pResource(pParent->getResource()) {
    QV_Set_FXUI();
}

// Only the address is kept, so the document must outlive its use here.
void ZmUtill::setXML(pugi::xml_document& pXML) { qvscript = &pXML; }

std::vector<std::shared_ptr<stage::Picture>>& ZmUtill::mask() {
    if (!m_pMask) m_pMask = &m_pParent->getMask();
    return *m_pMask;
}

pugi::xml_node ZmUtill::currentScene() const {
    const std::string& name = m_pParent->getScene();
    if (name.empty()) return {};  // a jump is pending
    for (auto scene : qvscript->child("qvscript").child("scene").children("node"))
        if (name == scene.attribute("name").value()) return scene;
    return {};
}

pugi::xml_node ZmUtill::page(double iPage) const {
    auto position = zmToInt(iPage, 0, std::numeric_limits<int64_t>::max());
    if (!position) return {};
    int64_t i = 0;
    for (auto node : currentScene().child("inst").children("page"))
        if (i++ == *position) return node;
    return {};
}

std::vector<pugi::xml_node> ZmUtill::topLayers() const {
    std::vector<pugi::xml_node> layers;
    for (auto layer : currentScene().child("layer").children("layer")) layers.push_back(layer);
    return layers;
}

ZmInstNode ZmUtill::QV_Get_Inst_Node(double iPage, double iIndex) const {
    auto index = zmToInt(iIndex, 0, std::numeric_limits<int64_t>::max());
    if (!index) return {};
    int64_t i = 0;
    for (auto child : page(iPage).children()) {
        // Only elements count towards the index, so text between two instructions does not shift
        // the second one from 1 to 2.
        if (child.type() != pugi::node_element) continue;
        if (i++ == *index) return ZmInstNode::of(child);
    }
    return {};
}

bool ZmUtill::QV_Check_Inst(double iPage, const std::string& strName) const {
    return static_cast<bool>(page(iPage).child(strName.c_str()));
}

ZmInstNode ZmUtill::QV_Get_Object_Node(const std::string& strName) const {
    ZmInstNode wrapped;
    // Nodes that share the name are all collected, in script order, not just the first.
    for (auto node : qvscript->child("qvscript").child("object").children("node"))
        if (strName == node.attribute("name").value()) wrapped.nodes.push_back(node);
    return wrapped;
}
