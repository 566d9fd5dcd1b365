// The program's entry point: the command line, then the app layer's runner.
#include <cstdio>
#include <string_view>
#include <vector>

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
    return stage::runProgram(commandLine.options, ZELMOR_RES_DIR);
}
