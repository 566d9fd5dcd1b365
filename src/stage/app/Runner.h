#pragma once
// Runs the program for a parsed command line: the window or the headless runner, with the stage
// demo on it, scripted input, a frame limit, a screenshot and figures at the end.

#include <filesystem>

#include "stage/app/Options.h"

namespace stage {

// Exit codes: 0 done, 1 the app could not start or the screenshot not be written, 2 bad input file.
int runProgram(const Options& options, const std::filesystem::path& resourceFolder);

}  // namespace stage
