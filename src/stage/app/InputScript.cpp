/*
 * Converts between script text and timed input events in both directions. parseInputScript cuts
 * the text into lines, and parseLine reads the time and the kind and passes the remainder to the
 * parser for that kind, which returns either events or an error. The parsers work on views into
 * the caller's text, while the events hold their own copies of paths and typed strings. The first
 * error discards the events gathered so far; otherwise they are sorted by time at the end.
 * formatInputLine writes lines that these parsers read back.
 */
#include "stage/app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "stage/sys/Files.h"

namespace stage {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Splits off the next blank-separated word; the rest keeps its leading blanks removed.
std::string_view takeWord(std::string_view& rest) {
    // From "  12 down 3" this returns "12" and leaves "down 3". With nothing left it returns an
    // empty word, which the number parsers refuse. Since trailing blanks are removed too, callers
    // can test rest.empty() to find surplus words.
    rest = trimLeft(rest);
    size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest = trimLeft(rest.substr(end));
    return word;
}

std::optional<int64_t> parseTime(std::string_view word) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end check refuses "12ms", where from_chars stops early; an empty word or a number too
    // large for int64_t shows up in ec.
    if (ec != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<double> parseCoordinate(std::string_view word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars accepts "inf" and "nan" for a double, so finiteness is checked separately.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A parser fills one of the two; an empty error means success.
struct LineResult {
    std::vector<TimedInput> events;
    std::string error;
};

LineResult parseTapOnNode(int64_t ms, std::string_view rest) {
    // parsePointer has already seen the '@', so the word has at least one character to cut off.
    std::string_view path = takeWord(rest).substr(1);
    if (path.empty()) return {{}, "tap @ needs a node's name path"};
    if (!rest.empty()) return {{}, "unexpected text after tap @PATH"};
    auto at = [&](int64_t t, InputKind k) {
        // x and y stay 0 because the target path decides where the pointer goes.
        return TimedInput{t, StageInput{k, 0, 0, Key::Back, {}}, std::string(path)};
    };
    return {{at(ms, InputKind::Down), at(ms + kTapHoldMs, InputKind::Up)}, {}};
}

LineResult parsePointer(int64_t ms, std::string_view kind, std::string_view rest) {
    // Only peeks at the next character, so rest is still whole when X and Y are read below.
    if (kind == "tap" && trimLeft(rest).starts_with('@')) return parseTapOnNode(ms, rest);
    // Each takeWord call consumes a word from rest, so X and Y need separate statements in this
    // order.
    auto x = parseCoordinate(takeWord(rest));
    auto y = parseCoordinate(takeWord(rest));
    if (!x || !y) return {{}, std::string(kind) + " needs two numbers X Y"};
    if (!rest.empty()) return {{}, "unexpected text after " + std::string(kind) + " X Y"};
    auto at = [&](int64_t t, InputKind k) { return TimedInput{t, StageInput{k, *x, *y, Key::Back, {}}}; };
    if (kind == "down") return {{at(ms, InputKind::Down)}, {}};
    if (kind == "move") return {{at(ms, InputKind::Move)}, {}};
    if (kind == "up") return {{at(ms, InputKind::Up)}, {}};
    // Only "tap" is left here. A tap at 100 becomes a Down at 100 and an Up at 150.
    return {{at(ms, InputKind::Down), at(ms + kTapHoldMs, InputKind::Up)}, {}};
}

LineResult parseKey(int64_t ms, std::string_view rest) {
    std::string_view name = takeWord(rest);
    if (!rest.empty()) return {{}, "unexpected text after key name"};
    // The key is Back from the start, so the name "back" only has to pass the check below.
    StageInput input{InputKind::Key, 0, 0, Key::Back, {}};
    if (name == "menu") {
        input.key = Key::Menu;
    } else if (name != "back") {
        return {{}, "key must be back or menu"};
    }
    return {{TimedInput{ms, input}}, {}};
}

LineResult parseBare(int64_t ms, InputKind kind, std::string_view word, std::string_view rest) {
    if (!rest.empty()) return {{}, "unexpected text after " + std::string(word)};
    return {{TimedInput{ms, StageInput{kind, 0, 0, Key::Back, {}}}}, {}};
}

// Typed text keeps its blanks, so it is cut from the raw line after one separator.
LineResult parseText(int64_t ms, std::string_view afterKind) {
    // afterKind still begins with the separating blank, so fewer than two characters means there
    // is no string, as in "text" or "text ".
    if (afterKind.size() < 2) return {{}, "text needs a string"};
    return {{TimedInput{ms, StageInput{InputKind::Text, 0, 0, Key::Back, std::string(afterKind.substr(1))}}}, {}};
}

LineResult parseLine(std::string_view line) {
    std::string_view rest = line;
    auto ms = parseTime(takeWord(rest));
    if (!ms) return {{}, "time must be a whole number of milliseconds, 0 or more"};
    // Kept because takeWord also strips the blanks after the kind. For "10 text  hi" this holds
    // "text  hi"; cutting the kind leaves two blanks and "hi", and parseText drops just one of
    // them.
    std::string_view fromKind = rest;
    std::string_view kind = takeWord(rest);
    if (kind == "down" || kind == "move" || kind == "up" || kind == "tap") return parsePointer(*ms, kind, rest);
    if (kind == "key") return parseKey(*ms, rest);
    if (kind == "cancel") return parseBare(*ms, InputKind::Cancel, kind, rest);
    if (kind == "activate") return parseBare(*ms, InputKind::Activate, kind, rest);
    if (kind == "deactivate") return parseBare(*ms, InputKind::Deactivate, kind, rest);
    if (kind == "text") return parseText(*ms, fromKind.substr(kind.size()));
    if (kind.empty()) return {{}, "missing event kind"};
    return {{}, "unknown event kind '" + std::string(kind) + "'"};
}

std::string_view withoutLineEnd(std::string_view line) {
    // Files with CRLF line ends would otherwise leave a '\r' on the last word, and "key back"
    // would be refused.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string number(double value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so coordinates survive recording and replay exactly. It also ignores the locale, and 32
    // characters hold any double.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

}  // namespace

InputScript parseInputScript(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        size_t newline = text.find('\n');
        std::string_view line = withoutLineEnd(text.substr(0, newline));
        // The last line may lack a newline. npos + 1 would wrap to 0 and hand the same text to the
        // loop again without end.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        std::string_view content = trimLeft(line);
        if (content.empty() || content.front() == '#') continue;
        LineResult parsed = parseLine(line);
        if (!parsed.error.empty()) {
            // A script with an error delivers nothing, not even the good lines before it.
            script.events.clear();
            script.error = "line " + std::to_string(lineNumber) + ": " + parsed.error;
            return script;
        }
        script.events.insert(script.events.end(), parsed.events.begin(), parsed.events.end());
    }
    // A tap's release can fall after later lines: a tap at 0 followed by a move at 20 must give
    // Down 0, Move 20, Up 50. The stable sort keeps events with equal times in file order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const TimedInput& a, const TimedInput& b) { return a.ms < b.ms; });
    return script;
}

InputScript loadInputScript(const std::filesystem::path& path) {
    auto bytes = files::readWhole(path);
    if (!bytes) {
        InputScript script;
        script.error = "cannot read " + path.string();
        return script;
    }
    return parseInputScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<std::string> formatInputLine(int64_t ms, const StageInput& input) {
    std::string line = std::to_string(ms) + " ";
    auto pointer = [&](const char* kind) { return line + kind + " " + number(input.x) + " " + number(input.y); };
    switch (input.kind) {
        case InputKind::Down: return pointer("down");
        case InputKind::Move: return pointer("move");
        case InputKind::Up: return pointer("up");
        case InputKind::Cancel: return line + "cancel";
        case InputKind::Key: return line + (input.key == Key::Menu ? "key menu" : "key back");
        case InputKind::Activate: return line + "activate";
        case InputKind::Deactivate: return line + "deactivate";
        case InputKind::Text:
            // parseText refuses an empty string, and a line break would split the text over two
            // lines, so neither could be read back.
            if (input.text.empty() || input.text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
            return line + "text " + input.text;
        case InputKind::Quit: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace stage
