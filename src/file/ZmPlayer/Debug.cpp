// The debug variable panel: a tab that opens to show one script variable, step through the table
// and nudge a number variable down or up. Only made when m_bDebug is set.

#include <charconv>
#include <optional>
#include <string>

#include "file/ZmPlayer.h"
#include "file/ZmNumber.h"
#include "stage/clips/ClipLibrary.h"
#include "stage/display/TextField.h"

namespace {

// Press zones by x on the player.
constexpr double kToggleEnd = 40;
constexpr double kPreviousEnd = 80;
constexpr double kNextEnd = 240;
constexpr double kMinusEnd = 325;

std::string numberText(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

void setField(stage::Clip& panel, const char* name, const std::string& text) {
    if (auto* field = dynamic_cast<stage::TextField*>(panel.find(name))) field->setText(text);
}

// The watched variable's index, or nothing when none is watched or the table has shrunk.
std::optional<size_t> watched(const ZmPlayer& player) {
    const auto index = zmToInt(player.m_iDebug, 0, static_cast<int64_t>(player.m_pVar.size()) - 1);
    if (!index) return std::nullopt;
    return static_cast<size_t>(*index);
}

void show(ZmPlayer& player) {
    const auto index = watched(player);
    if (!index) return;
    const ZmVariable& var = player.m_pVar[*index];
    setField(*player.m_pDebug, "MyVar", var.strName);
    setField(*player.m_pDebug, "MyData", var.strType == "number" ? numberText(var.iData) : var.strData);
}

}  // namespace

void ZmPlayer::addDebugPanel() {
    auto made = m_pClips ? std::dynamic_pointer_cast<stage::Clip>(m_pClips->make("MyDebug")) : nullptr;
    m_pDebug = made ? made : std::make_shared<stage::Clip>();
    m_pDebug->setName("MyDebug");
    m_pDebug->gotoAndStop(1);
    m_pDebug->setVisible(true);
    m_pDebug->setHandler(stage::PointerKind::Press, [this](const stage::PointerEvent& e) { onDebug(e.stageX); });
    // Just above the click catcher, below the menus.
    insertChild(m_pDebug, indexOf(m_pEvent.get()) + 1);
    m_iDebug = -1;
}

void ZmPlayer::onDebug(double x) {
    const int64_t count = static_cast<int64_t>(m_pVar.size());
    if (x < kToggleEnd) {
        const bool opening = m_pDebug->currentFrame() == 1;
        m_pDebug->gotoAndStop(opening ? 2 : 1);
        if (opening) show(*this);
        return;
    }
    // Stepping through an empty table leaves nothing watched.
    if (x < kNextEnd && count == 0) return;
    const auto index = watched(*this);
    if (x < kPreviousEnd) {
        m_iDebug = static_cast<double>(index && *index > 0 ? *index - 1 : count - 1);
    } else if (x < kNextEnd) {
        m_iDebug = static_cast<double>(index && static_cast<int64_t>(*index) + 1 < count ? *index + 1 : 0);
    } else if (index && m_pVar[*index].strType == "number") {
        m_pVar[*index].iData += x < kMinusEnd ? -1 : 1;
    }
    show(*this);
}
