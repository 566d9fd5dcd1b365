#pragma once
// Scripted input for headless runs: one event a line, "MS KIND ARGS", MS the virtual time in
// milliseconds. Kinds: down X Y, move X Y, up X Y, tap X Y (down, then up 50 ms later), key back,
// key menu, deactivate, activate, text STRING (the rest of the line). Blank lines and lines starting
// with '#' are skipped.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/app/StageInput.h"

namespace stage {

struct TimedInput {
    int64_t ms = 0;
    StageInput input;
    bool operator==(const TimedInput&) const = default;
};

struct InputScript {
    std::vector<TimedInput> events;  // in time order; equal times keep their order in the file
    std::optional<std::string> error;  // "line N: reason" for the first bad line
};

inline constexpr int64_t kTapHoldMs = 50;

InputScript parseInputScript(std::string_view text);
InputScript loadInputScript(const std::filesystem::path& path);

}  // namespace stage
