// The program's entry point: the command line, then the app layer's runner with the player on it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "ZelmorPlayer.h"
#include "stage/app/App.h"
#include "stage/app/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    stage::CommandLine commandLine = stage::parseCommandLine(args);
    if (commandLine.error) {
        std::fprintf(stderr, "zelmor: %s (see --help)\n", commandLine.error->c_str());
        return 2;
    }
    if (commandLine.help) {
        std::fputs(stage::usageText("zelmor").c_str(), stdout);
        return 0;
    }
    // The application folder's own resources, else those of the source tree.
    auto showPlayer = [&commandLine](stage::App& app) {
        std::filesystem::path resources = app.folders().application / "res";
        if (!std::filesystem::is_directory(resources / "clips")) resources = ZELMOR_RES_DIR;
        if (!app.headless() && ZelmorPlayer::traceWanted()) {
            std::fprintf(stderr, "zelmor: window present: %s\n", app.presentDescription().c_str());
        }
        app.stage().root()->addChild(std::make_shared<ZelmorPlayer>(app, resources, commandLine.options.server));
    };
    return stage::runProgram(commandLine.options, ZELMOR_RES_DIR, showPlayer);
}
