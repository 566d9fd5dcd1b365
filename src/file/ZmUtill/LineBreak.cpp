// The line breaker: lays a text out in lines by the width the text box's own field measures, and
// keeps the tags by position in step with the breaks it inserts.

#include <limits>

#include "file/ZmNumber.h"
#include "file/ZmPlayer.h"
#include "file/ZmUtill.h"
#include "stage/text/TextLayout.h"
#include "stage/text/Utf8.h"

namespace {

constexpr size_t kScanLines = 30;  // the last of these takes the rest of the text unbroken

}  // namespace

std::string ZmUtill::QV_Line(const std::string& strText, double iLines, double iWidth) {
    ZmTextState& state = *m_pParent->m_pText;
    const stage::TextFormat format = state.MyTest ? state.MyTest->defaultFormat() : stage::TextFormat{};
    const auto widthOf = [&format](const std::u32string& line) {
        return stage::measureTextWidth(stage::toUtf8(line), format);
    };
    state.MyLineWidth.assign(1, 0);  // by 1-based line number
    const auto keepWidth = [&](size_t number, double width) {
        if (width > iWidth) return;
        if (state.MyLineWidth.size() <= number) state.MyLineWidth.resize(number + 1, 0);
        state.MyLineWidth[number] = width;
    };

    std::u32string text = stage::toCodePoints(strText);
    text.resize(std::min(text.size(), text.find(U'\0')));
    std::vector<std::u32string> lines;
    std::u32string line;
    size_t i = 0;
    while (i < text.size()) {
        const size_t number = lines.size() + 1;
        if (number == kScanLines) {
            line.append(text, i);
            keepWidth(number, widthOf(line));
            break;
        }
        const char32_t c = text[i];
        line.push_back(c);
        const double width = widthOf(line);
        if (width > iWidth) {
            // The character starts the next line; alone on a line it still does not fit, and the
            // empty line it leaves ends what is kept.
            line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
            if (lines.back().empty()) break;
            continue;
        }
        keepWidth(number, width);
        ++i;
        if (c == U'\r' && i < text.size()) {  // a carriage return keeps the character after it
            line.push_back(text[i++]);
            keepWidth(number, widthOf(line));
        }
        if (c == U'\n' || c == U'\r') {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));

    // A line stays while fewer lines than the maximum are kept, so a fractional maximum keeps one
    // line more than its whole part.
    std::u32string out;
    for (size_t k = 0; k < lines.size() && static_cast<double>(k) < iLines && !lines[k].empty(); ++k) {
        out += lines[k];
        if (out.back() == U'\n') continue;
        QV_Assemble_Pop(static_cast<int64_t>(out.size()) + 1);
        out.push_back(U'\r');
    }
    return stage::toUtf8(out);
}

void ZmUtill::QV_Assemble_Pop(int64_t iPos) {
    if (iPos < 0) return;
    ZmTextState& state = *m_pParent->m_pText;
    const auto at = static_cast<size_t>(iPos);
    for (std::vector<std::string>* tags : {&state.actionTag, &state.colorTag}) {
        if (at < tags->size()) tags->insert(tags->begin() + static_cast<ptrdiff_t>(at), std::string());
    }
}
