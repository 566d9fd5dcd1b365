/*
 * Turns command-line arguments into a MediaServerConfig. parseMediaServerOptions walks them as
 * name and value pairs and stops at the first error or help request; takesValue decides which
 * names exist, and applyOption checks and stores the value. Those two must be changed together,
 * since applyOption treats any name it does not test for as "--status".
 */
#include "media-server/MediaServerOptions.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "media-server/RequestPath.h"

namespace mediaserver {
namespace {

// The whole text must be a number within the range: "80x", "+5", an empty text and a value too
// large for the type all give nullopt.
template <typename Number>
std::optional<Number> parseNumber(const std::string& text, Number lowest, Number highest) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// PATH=NUMBER, split at the last '=' so that paths may contain '='.
template <typename Number>
bool parseAssignment(const std::string& text, Number lowest, Number highest,
                     std::map<std::string, Number>& into) {
    const auto equals = text.rfind('=');
    // "/a=b.mp3=100" splits into "/a=b.mp3" and 100; a text that starts with its only "=" has no
    // path and is refused.
    if (equals == std::string::npos || equals == 0) return false;
    const auto number = parseNumber<Number>(text.substr(equals + 1), lowest, highest);
    if (!number) return false;
    // Giving the same path again replaces its earlier number.
    into[requestPathKey(text.substr(0, equals))] = *number;
    return true;
}

// Returns false for a bad value. A repeated "--port" or "--delay-ms" overwrites the earlier one.
bool applyOption(const std::string& name, const std::string& value, MediaServerConfig& config) {
    if (name == "--root") {
        config.root = value;
        return !value.empty();
    }
    if (name == "--port") {
        const auto port = parseNumber<int>(value, 0, 65535);
        if (port) config.port = *port;
        return port.has_value();
    }
    if (name == "--delay-ms") {
        const auto delay = parseNumber<int64_t>(value, 0, 3'600'000);
        if (delay) config.delayMs = *delay;
        return delay.has_value();
    }
    if (name == "--cut") return parseAssignment<int64_t>(value, 0, INT64_MAX, config.cuts);
    // Reached for "--status" alone, because the caller has already refused names unknown to
    // takesValue.
    return parseAssignment<int>(value, 400, 599, config.statuses);
}

bool takesValue(const std::string& name) {
    return name == "--root" || name == "--port" || name == "--delay-ms" || name == "--cut" ||
           name == "--status";
}

}  // namespace

ParsedOptions parseMediaServerOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Returns before the check for a root, so help works without one.
        if (name == "--help" || name == "-h") {
            parsed.help = true;
            return parsed;
        }
        if (!takesValue(name)) {
            parsed.error = "unknown option " + name;
            return parsed;
        }
        if (i + 1 == args.size()) {
            parsed.error = name + " needs a value";
            return parsed;
        }
        // Advancing here consumes the value, so even one that looks like an option, as in "--root
        // --help", is taken as a value.
        const std::string& value = args[++i];
        if (!applyOption(name, value, parsed.config)) {
            parsed.error = "bad value for " + name + ": " + value;
            return parsed;
        }
    }
    if (parsed.config.root.empty()) parsed.error = "--root is required";
    return parsed;
}

const char* mediaServerUsage() {
    return "usage: media-server --root DIR [--port N] [--delay-ms N] [--cut PATH=N]... [--status PATH=CODE]...\n"
           "Serves DIR over HTTP on 127.0.0.1 only and logs each request to stderr.\n"
           "  --root DIR          folder to serve (required)\n"
           "  --port N            port; 0 (default) picks a free one\n"
           "  --delay-ms N        wait N ms before every answer\n"
           "  --cut PATH=N        send only the first N bytes of PATH, announcing its full length\n"
           "  --status PATH=CODE  answer CODE (400-599) for PATH\n"
           "Prints \"listening on 127.0.0.1:PORT\" once ready.\n";
}

}  // namespace mediaserver
