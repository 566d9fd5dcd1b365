#pragma once
// The program's command line. Every flag takes its value as the next argument; unknown flags,
// missing or malformed values and stray arguments are errors.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "stage/app/DemoScene.h"

namespace stage {

struct Options {
    bool headless = false;                  // virtual clock, hidden GL context, virtual audio
    bool paced = false;                     // headless frames still wait for the next 1/60 s
    bool stats = false;                     // frame and damage figures on stderr at exit
    std::optional<int64_t> frames;          // stop after this many frames
    std::optional<std::filesystem::path> screenshot;  // PNG of the stage after the last frame
    std::optional<std::filesystem::path> input;       // scripted input file
    std::optional<std::filesystem::path> record;      // where the session's input is written
    std::optional<std::filesystem::path> appDir;
    std::optional<std::filesystem::path> storageDir;
    std::optional<std::filesystem::path> documentsDir;
    std::optional<std::string> server;      // resource server address
    std::optional<DemoMode> demoMode;       // the stage demo instead of the program's content
    bool dumpTree = false;                  // print the display tree: after start-up, or after the last frame
};

struct CommandLine {
    Options options;
    bool help = false;
    std::optional<std::string> error;
};

// The arguments after the program name.
CommandLine parseCommandLine(std::span<const std::string_view> args);
std::string usageText(std::string_view program);

}  // namespace stage
