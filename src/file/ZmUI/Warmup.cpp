// The panels' art drawn and uploaded ahead of its first showing, a share each frame from start-up
// on: a panel that opens later only composes textures already made.

#include <charconv>
#include <string>

#include "file/SaveFile.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "stage/render/Renderer.h"

namespace {

constexpr int kFrameCG = 2;
constexpr std::string_view kCell = "MySlot";  // + the cell's index from 0

double areaOf(const stage::Node& node) {
    const stage::Rect bounds = node.localBounds();
    return bounds.width * bounds.height;
}

}  // namespace

void ZmUI::warmPanels() {
    m_pWarmQueue.clear();
    const auto queue = [this](const std::vector<stage::NodePtr>& nodes) {
        for (const stage::NodePtr& node : nodes) m_pWarmQueue.push_back(node);
    };
    for (std::string_view name : kPanels) {
        if (const stage::Clip* panel = menuChild(name)) queue(panel->frameChildren(panel->currentFrame()));
    }
    // The picture gallery's page, its cells at the frames the gallery will give them.
    const stage::Clip* extras = menuChild("MyCG");
    if (!extras || !m_pSav) return;
    for (const stage::NodePtr& node : extras->frameChildren(kFrameCG)) {
        const auto* cell = dynamic_cast<const stage::Clip*>(node.get());
        const std::string_view name = node->name();
        if (!cell || !name.starts_with(kCell)) {
            m_pWarmQueue.push_back(node);
            continue;
        }
        const std::string_view digits = name.substr(kCell.size());
        int index = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), index).ec != std::errc{}) continue;
        const int id = index + 1;
        if (id <= m_pSav->getCGCount()) queue(cell->frameChildren(m_pSav->getCGFile(id).empty() ? 1 : id + 1));
    }
}

void ZmUI::warmNextPanelParts() {
    stage::Renderer* renderer = m_pParent->m_pRenderer;
    if (!renderer) return;
    double drawn = 0;
    while (!m_pWarmQueue.empty() && drawn < kWarmAreaPerFrame) {
        const std::shared_ptr<stage::Node> node = m_pWarmQueue.front().lock();
        m_pWarmQueue.pop_front();
        if (!node) continue;
        drawn += areaOf(*node);
        renderer->prepare(*node);
    }
}
