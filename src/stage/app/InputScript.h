#pragma once
// Scripted input for headless runs: one event a line, "MS KIND ARGS", MS the virtual time in
// milliseconds. Kinds: down X Y, move X Y, up X Y, tap X Y (down, then up 50 ms later), tap @PATH
// (the same at the centre of the node at that name path from the stage root, "A.B.C", found when the
// press is delivered; the release follows at the same point), cancel (a press taken away), key back, key menu, deactivate, activate, text STRING
// (the rest of the line after one blank, so typed blanks keep). Blank lines and lines starting with
// '#' are skipped. Recordings are written in the same format by formatInputLine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/app/StageInput.h"

namespace stage {

struct TimedInput {
    TimedInput() = default;
    TimedInput(int64_t at, StageInput in, std::string path = {}) : ms(at), input(std::move(in)), target(std::move(path)) {}

    int64_t ms = 0;
    StageInput input;
    std::string target;  // a node's name path: the pointer goes to its centre; "" keeps x and y
    bool operator==(const TimedInput&) const = default;
};

struct InputScript {
    std::vector<TimedInput> events;  // in time order; equal times keep their order in the file
    std::optional<std::string> error;  // "line N: reason" for the first bad line
};

inline constexpr int64_t kTapHoldMs = 50;

InputScript parseInputScript(std::string_view text);
InputScript loadInputScript(const std::filesystem::path& path);

// The line that reads back as this input at this time, without its line end; nullopt for what the
// format cannot carry (a quit, typed text holding a line break).
std::optional<std::string> formatInputLine(int64_t ms, const StageInput& input);

}  // namespace stage
