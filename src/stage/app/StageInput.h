#pragma once
// Input for the stage in its own terms, whatever produced it: the SDL window, a scripted input file
// or a test. Pointer positions are stage coordinates.

#include <cstdint>
#include <string>

#include "stage/display/Stage.h"

namespace stage {

enum class InputKind : uint8_t { Down, Move, Up, Cancel, Key, Activate, Deactivate, Text, Quit };

struct StageInput {
    InputKind kind = InputKind::Move;
    double x = 0;
    double y = 0;
    Key key = Key::Back;
    std::string text;
    bool operator==(const StageInput&) const = default;
};

// Hands one input to the stage. Quit is the caller's business and is ignored here.
void deliverToStage(Stage& stage, const StageInput& input);

}  // namespace stage
