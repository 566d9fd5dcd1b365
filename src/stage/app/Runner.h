#pragma once
// Runs the program for a parsed command line: the window or the headless runner, with the stage
// demo on it, scripted input, a frame limit, a screenshot and figures at the end.

#include <filesystem>
#include <functional>

#include "stage/app/Options.h"

namespace stage {

class App;

// Puts the program's content on the app's stage; without one the stage demo is shown.
using ShowContent = std::function<void(App&)>;

// Exit codes: 0 done, 1 the app could not start or the screenshot or recording not be written, 2 bad
// input file.
int runProgram(const Options& options, const std::filesystem::path& resourceFolder,
               const ShowContent& showContent = {});

}  // namespace stage
