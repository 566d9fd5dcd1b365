#pragma once
// Runs the program for a parsed command line: the window or the headless runner, with the stage
// demo on it, scripted input, a frame limit, a screenshot and figures at the end.

#include <filesystem>
#include <functional>

#include "stage/app/Options.h"
#include "stage/sys/Folders.h"

namespace stage {

class App;

// Puts the program's content on the app's stage, on the main thread.
using ShowContent = std::function<void(App&)>;
// Reads what the content needs that wants no window, no GL and no display tree, on a thread of its
// own while the window and the GL library load; what it returns then shows the content on the main
// thread. The environment is set before the thread starts and not changed while it runs.
using PrepareContent = std::function<ShowContent(const Folders&)>;

// Without content the stage demo is shown.
// Exit codes: 0 done, 1 the app could not start or the screenshot or recording not be written, 2 bad
// input file.
int runProgram(const Options& options, const std::filesystem::path& resourceFolder,
               const PrepareContent& prepareContent = {});

}  // namespace stage
