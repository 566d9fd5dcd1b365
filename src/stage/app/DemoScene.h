#pragma once
// The stage demo shown until the player exists: a gradient background, a text box typing Korean
// text and a button that restarts the typing. The modes hold one kind of frame for measurements.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace stage {

class App;

enum class DemoMode : uint8_t {
    Play,    // types once, then stands still
    Idle,    // the text stands complete from the first frame
    Typing,  // types again and again
    Fade,    // the whole stage fades out and in, again and again
};

std::optional<DemoMode> parseDemoMode(std::string_view name);

// Builds the demo on the app's stage; it lives as long as the app's stage does.
void showDemoScene(App& app, DemoMode mode, const std::filesystem::path& clipFolder);

}  // namespace stage
