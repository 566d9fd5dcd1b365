// What the typewriter asks while it types: line numbers, the click cursor's place, and whether
// the neighbouring text shares the box.

#include <algorithm>
#include <limits>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/text/TextLayout.h"
#include "stage/text/Utf8.h"

namespace {

// Either character counts by itself, so a "\r\n" pair adds two lines to every count made here.
bool isBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Positions 0 to iPos (inclusive) of the text, as many as there are.
std::u32string upTo(int64_t iPos, const std::string& strText) {
    std::u32string text = stage::toCodePoints(strText);
    // The negative case has to leave before the unsigned cast below, where it would turn into a
    // huge position and return the whole text.
    if (iPos < 0) return {};
    if (static_cast<uint64_t>(iPos) < text.size()) text.resize(static_cast<size_t>(iPos) + 1);
    return text;
}

int64_t breaksIn(const std::u32string& text) { return std::count_if(text.begin(), text.end(), isBreak); }

// Comments and plain text between the tags are left out, so that an index into the list counts
// elements alone. The neighbour searches below compare it with m_iInst.
std::vector<pugi::xml_node> elements(pugi::xml_node page) {
    std::vector<pugi::xml_node> list;
    for (auto child : page.children()) {
        if (child.type() == pugi::node_element) list.push_back(child);
    }
    return list;
}

}  // namespace

int64_t ZmUtill::QV_Get_Line(int64_t iPos, const std::string& strText) const { return breaksIn(upTo(iPos, strText)); }

// Measures the typed part of the current line and adds the offset its alignment calls for. Without
// a test cursor or a text field, a default format and zeros stand in.
double ZmUtill::QV_Get_CursorX(int64_t iPos, const std::string& strText) const {
    const ZmTextState& state = *m_pParent->m_pText;
    const std::u32string text = upTo(iPos, strText);
    const auto lastBreak = std::find_if(text.rbegin(), text.rend(), isBreak);
    // base() of the reverse iterator points behind the break and std::prev steps back onto it, so
    // the measured line starts with the break character itself. Without a break it starts at the
    // beginning of the text.
    const std::u32string line(lastBreak == text.rend() ? text.begin() : std::prev(lastBreak.base()), text.end());
    const stage::TextFormat format = state.MyTestCursor ? state.MyTestCursor->defaultFormat() : stage::TextFormat{};
    // The auto-sized field's width: the text and its gutters.
    const double w = m_CursorLineWidth.of(stage::toUtf8(line), format) + 2 * stage::TextField::kGutter;
    const double x = state.MyText ? state.MyText->x() : 0;
    const double width = state.MyText ? state.MyText->width() : 0;
    if (state.strAlign == "left") return x + w + 5;
    // Half of the room left over goes in front of the text. With x 0, width 405 and w 100 the
    // cursor lands at 105 + 300 / 2 = 255. Any alignment other than left and center falls through
    // to the box's right edge.
    if (state.strAlign == "center") return x + w + 5 + (width - w - 5) / 2;
    return x + width;
}

double ZmUtill::QV_Get_CursorY(int64_t iPos, const std::string& strText) const {
    const ZmTextState& state = *m_pParent->m_pText;
    const double y = state.MyText ? state.MyText->y() : 0;
    return y + static_cast<double>(QV_Get_Line(iPos, strText)) * (m_pParent->m_iNormalFontsize + 10) + 5;
}

namespace {

// The neighbour's attributes against the box's; a missing or non-numeric attribute reads 0.
bool sameBox(const ZmUtill& u, pugi::xml_node content, const ZmTextState& box) {
    // The searches pass a null node when they find no neighbour, which counts as another box.
    if (!content) return false;
    const ZmInstNode node = ZmInstNode::of(content);
    const auto number = [&](const char* attr) { return u.QV_Get_Inst_Node_Number(node, attr, 0); };
    return number("line") == box.iLine && u.QV_Color(number("bgcolor")) == box.iBgcolor &&
           number("x") == box.iOrg_X && number("y") == box.iOrg_Y && number("width") == box.iOrg_Width &&
           number("height") == box.iOrg_Height;
}

// Looks from the end for the previous neighbour and from the start for the next one. A null node
// means that the list holds no content element.
pugi::xml_node contentIn(const std::vector<pugi::xml_node>& list, bool last) {
    const auto isContent = [](pugi::xml_node n) { return std::string_view(n.name()) == "content"; };
    if (last) {
        const auto found = std::find_if(list.rbegin(), list.rend(), isContent);
        return found == list.rend() ? pugi::xml_node() : *found;
    }
    const auto found = std::find_if(list.begin(), list.end(), isContent);
    return found == list.end() ? pugi::xml_node() : *found;
}

}  // namespace

// With several texts on the previous page, its last one is the neighbour.
int ZmUtill::QV_Past_TextLine(const ZmTextState& pText) const {
    const auto pageNo = zmToInt(m_pParent->m_iPage, 0, std::numeric_limits<int32_t>::max());
    const auto inst = zmToInt(m_pParent->m_iInst, 0, std::numeric_limits<int32_t>::max());
    // This asks whether the conversion gave a number at all; page 0 and instruction 0 pass.
    if (!pageNo || !inst) return 0;
    std::vector<pugi::xml_node> list = elements(page(static_cast<double>(*pageNo)));
    // Keeps the elements before the current one: with instruction 3 these are 0, 1 and 2. The
    // minimum stops resize from padding a shorter list with null nodes.
    list.resize(std::min(list.size(), static_cast<size_t>(*inst)));
    pugi::xml_node found = contentIn(list, true);
    // The previous page is consulted only when the current one has no earlier content, and page 0
    // has none before it.
    if (!found && *pageNo > 0) found = contentIn(elements(page(static_cast<double>(*pageNo - 1))), true);
    return sameBox(*this, found, pText) ? 1 : 0;
}

// With several texts on the next page, its first one is the neighbour.
int ZmUtill::QV_Next_TextLine(const ZmTextState& pText) const {
    const auto pageNo = zmToInt(m_pParent->m_iPage, 0, std::numeric_limits<int32_t>::max());
    const auto inst = zmToInt(m_pParent->m_iInst, 0, std::numeric_limits<int32_t>::max());
    if (!pageNo || !inst) return 0;
    std::vector<pugi::xml_node> list = elements(page(static_cast<double>(*pageNo)));
    // Drops the current element along with those before it: with instruction 3 the search starts
    // at element 4. The minimum keeps the erase within a shorter list.
    list.erase(list.begin(), list.begin() + static_cast<ptrdiff_t>(std::min(list.size(), static_cast<size_t>(*inst) + 1)));
    pugi::xml_node found = contentIn(list, false);
    if (!found) found = contentIn(elements(page(static_cast<double>(*pageNo + 1))), false);
    return sameBox(*this, found, pText) ? 1 : 0;
}
