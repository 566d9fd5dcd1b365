/*
 * One table of flags drives both the parsing and the help text. parseCommandLine looks up each
 * argument by its exact name and lets the table entry write into the Options, while usageText
 * prints the same entries, so a new flag needs its entry here and a field to fill. Parsing stops
 * at the first error, and a flag given twice keeps its last value.
 */
#include "stage/app/Options.h"

#include <charconv>
#include <algorithm>
#include <functional>
#include <vector>

namespace stage {
namespace {

using ValueSetter = std::function<std::optional<std::string>(Options&, std::string_view)>;

// An entry with an empty valueName must have setSwitch and any other must have setValue, since
// calling an empty std::function throws. "--help" has neither because the parser handles it by
// name.
struct Flag {
    std::string_view name;
    std::string_view valueName;  // empty for a switch
    std::string_view help;
    std::function<void(Options&)> setSwitch;
    // Returns the error text, or nullopt when the value was taken.
    ValueSetter setValue;
};

// The member pointer lets one function serve each path option. The path is stored as given;
// whether it exists is not checked here.
ValueSetter pathInto(std::optional<std::filesystem::path> Options::*member) {
    return [member](Options& o, std::string_view v) -> std::optional<std::string> {
        o.*member = std::filesystem::path(v);
        return std::nullopt;
    };
}

std::optional<std::string> setFrames(Options& o, std::string_view v) {
    int64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // Refuses "0" and "-3" by value, "12x" because parsing stops before the end, and an empty or
    // oversized number through ec.
    if (ec != std::errc() || end != v.data() + v.size() || n <= 0) {
        return "--frames needs a whole number above 0, not '" + std::string(v) + "'";
    }
    o.frames = n;
    return std::nullopt;
}

std::optional<std::string> setDemoMode(Options& o, std::string_view v) {
    auto mode = parseDemoMode(v);
    if (!mode) return "--demo-mode must be play, idle, typing or fade, not '" + std::string(v) + "'";
    o.demoMode = *mode;
    return std::nullopt;
}

const std::vector<Flag>& flags() {
    // Built on the first call and constant from then on, so the pointers findFlag returns into it
    // stay valid.
    static const std::vector<Flag> table = {
        {"--help", "", "show this list and exit", {}, {}},
        {"--headless", "", "run without a window on a virtual clock (1000/60 ms a frame)",
         [](Options& o) { o.headless = true; }, {}},
        {"--frames", "N", "stop after N frames", {}, setFrames},
        {"--screenshot", "FILE", "write a PNG of the stage after the last frame", {},
         pathInto(&Options::screenshot)},
        {"--input", "FILE",
         "scripted input, one event a line: MS KIND ARGS (down/move/up/tap X Y, tap @NAME.PATH, key back|menu, "
         "deactivate, activate, text STRING)",
         {}, pathInto(&Options::input)},
        {"--record", "FILE",
         "write the session's input to FILE in the --input format, timed by frame (1000/60 ms a frame), so a "
         "headless run with --input FILE replays it",
         {}, pathInto(&Options::record)},
        {"--app-dir", "DIR", "the application folder", {}, pathInto(&Options::appDir)},
        {"--storage-dir", "DIR", "the private storage folder", {}, pathInto(&Options::storageDir)},
        {"--documents-dir", "DIR", "the documents folder", {}, pathInto(&Options::documentsDir)},
        {"--server", "URL", "the resource server's address", {},
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             o.server = std::string(v);
             return std::nullopt;
         }},
        {"--paced", "", "headless frames keep real time (for measurements)",
         [](Options& o) { o.paced = true; }, {}},
        {"--stats", "", "print frame and redraw figures at exit (and, in a window, when the first frame shows)", [](Options& o) { o.stats = true; }, {}},
        {"--dump-tree", "",
         "print the display tree (name, kind, position, visibility, alpha, text) after start-up and exit; "
         "with --frames N, after the last frame",
         [](Options& o) { o.dumpTree = true; }, {}},
        {"--demo-mode", "MODE", "the stage demo instead of the game: play, idle, typing (repeats) or fade (repeats)", {},
         setDemoMode},
    };
    return table;
}

const Flag* findFlag(std::string_view name) {
    for (const Flag& f : flags()) {
        // The whole argument has to match, so "--frames=5" is not found and ends as an unknown
        // option.
        if (f.name == name) return &f;
    }
    return nullptr;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args) {
    CommandLine result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        const Flag* flag = findFlag(arg);
        if (!flag) {
            result.error = arg.starts_with("-") ? "unknown option '" + std::string(arg) + "'"
                                                : "unexpected argument '" + std::string(arg) + "'";
            return result;
        }
        if (flag->name == "--help") {
            // Parsing goes on after this, so a later bad argument can still set an error beside
            // help.
            result.help = true;
        } else if (flag->valueName.empty()) {
            flag->setSwitch(result.options);
        } else if (i + 1 >= args.size()) {
            // The flag was the last argument. This test must come before the next branch, which
            // reads args[++i].
            result.error = std::string(arg) + " needs a value " + std::string(flag->valueName);
            return result;
        } else if (auto error = flag->setValue(result.options, args[++i])) {
            // The value has been consumed whatever it looks like: "--input --paced" takes
            // "--paced" as the file name. Options set by earlier flags stay in the result.
            result.error = *error;
            return result;
        }
    }
    return result;
}

std::string usageText(std::string_view program) {
    std::string text = "usage: " + std::string(program) + " [options]\n\noptions:\n";
    for (const Flag& f : flags()) {
        std::string left = "  " + std::string(f.name);
        if (!f.valueName.empty()) left += " " + std::string(f.valueName);
        // Pads the left column to 26 characters, or to two blanks past a longer entry. "  --frames
        // N" has 12 characters and gets 14 blanks.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += left + std::string(f.help) + "\n";
    }
    text += "\nenvironment:\n"
            "  ZELMOR_SERVER           the resource server when --server is not given\n"
            "  ZELMOR_TRACE            set to anything but 0: print the developer's trace lines\n";
    return text;
}

}  // namespace stage
