/*
 * Compares what the program asks of its clips with what a ClipLibrary holds. Requests come from
 * two sides: symbol names found by searching source text for make calls, and a table of ClipNeed
 * entries with child paths, kinds and frame counts. findProblems joins the two, expanding numbered
 * paths and resolving each one in the library. An empty result means that no request failed.
 */
#include "ClipChecker.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <regex>
#include <sstream>

namespace clipcheck {

namespace {

// A file that cannot be opened gives an empty string, and so no uses.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines count from 1: the newlines before the offset, plus one.
int lineOf(std::string_view source, size_t offset) {
    return 1 + static_cast<int>(std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

const char* kindName(ClipNeedKind kind) {
    switch (kind) {
    case ClipNeedKind::Clip: return "a clip";
    case ClipNeedKind::Button: return "a button";
    case ClipNeedKind::Text: return "a text field";
    case ClipNeedKind::Any: break;
    }
    return "anything";
}

// Clips and buttons are recognised by the resolved symbol, text by the content of the item. Either
// pointer can be null, so it is tested before use.
bool hasKind(const stage::ClipLibrary::Resolved& at, ClipNeedKind kind) {
    switch (kind) {
    case ClipNeedKind::Clip: return at.symbol && at.symbol->kind == stage::SymbolKind::Clip;
    case ClipNeedKind::Button: return at.symbol && at.symbol->kind == stage::SymbolKind::Button;
    case ClipNeedKind::Text: return at.item && std::holds_alternative<stage::TextDef>(at.item->content);
    case ClipNeedKind::Any: break;
    }
    return true;
}

std::string describe(std::string_view symbol, std::string_view path) {
    return path.empty() ? std::string(symbol) : std::string(symbol) + "." + std::string(path);
}

// Returns the first problem found, or an empty string. The checks run from symbol to child to kind
// to frames, because each later one needs the result of the earlier ones.
std::string checkNeed(const stage::ClipLibrary& library, const ClipNeed& need, const std::string& path) {
    const std::string what = describe(need.symbol, path);
    if (!library.hasSymbol(need.symbol)) return "missing symbol " + std::string(need.symbol);
    const auto at = library.resolve(need.symbol, path);
    if (!at) return "missing child " + what;
    if (!hasKind(*at, need.kind)) return what + " is not " + kindName(need.kind);
    // Zero frames means no requirement. A target without a symbol, such as a text field, has no
    // frames and fails any positive count.
    if (need.frames > 0 && (!at->symbol || at->symbol->totalFrames < need.frames)) {
        return what + " has fewer than " + std::to_string(need.frames) + " frames";
    }
    return {};
}

}  // namespace

std::vector<SymbolUse> findMakeCalls(std::string_view source, std::string_view file) {
    // The dot or arrow in front keeps out free functions and std::make_shared. A name built at run
    // time or containing a backslash does not match.
    static const std::regex call(R"((?:\.|->)\s*make\s*\(\s*"([^"\\]*)\")");
    std::vector<SymbolUse> uses;
    // The regex iterator points into this copy, so it has to live as long as the loop.
    const std::string text(source);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        // The match starts at the dot or arrow, so a call split over two lines is reported at the
        // line of that sign.
        const auto offset = static_cast<size_t>(it->position(0));
        uses.push_back({(*it)[1].str(), std::string(file) + ":" + std::to_string(lineOf(source, offset))});
    }
    return uses;
}

std::vector<SymbolUse> scanSources(const std::filesystem::path& root) {
    std::vector<SymbolUse> uses;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const auto found = findMakeCalls(readFile(entry.path()), entry.path().lexically_relative(root).string());
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

std::vector<std::string> expandPath(std::string_view path) {
    const size_t open = path.find('{');
    // If no brace was found, open is npos and both later searches fail as well.
    const size_t dots = path.find("..", open);
    const size_t close = path.find('}', open);
    if (open == std::string_view::npos || dots == std::string_view::npos || close == std::string_view::npos) {
        return {std::string(path)};
    }
    int first = 0, last = -1;
    std::from_chars(path.data() + open + 1, path.data() + dots, first);
    std::from_chars(path.data() + dots + 2, path.data() + close, last);
    std::vector<std::string> paths;
    // Both ends are included: "MyStory{1..2}Btn" gives MyStory1Btn and MyStory2Btn. An upper end
    // below the lower one gives no paths.
    for (int i = first; i <= last; ++i) {
        paths.push_back(std::string(path.substr(0, open)) + std::to_string(i) + std::string(path.substr(close + 1)));
    }
    return paths;
}

std::vector<std::string> findProblems(const stage::ClipLibrary& library, std::span<const ClipNeed> needs,
                                      std::span<const SymbolUse> uses) {
    std::vector<std::string> problems;
    // A missing symbol is listed once per use, so that every place to change is named.
    for (const auto& use : uses) {
        if (!library.hasSymbol(use.symbol)) problems.push_back("missing symbol " + use.symbol + " (" + use.where + ")");
    }
    for (const auto& need : needs) {
        for (const auto& path : expandPath(need.child)) {
            if (auto problem = checkNeed(library, need, path); !problem.empty()) problems.push_back(problem);
        }
    }
    return problems;
}

}  // namespace clipcheck
