// The program's entry point: the command line, then the app layer's runner with the player on it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "ZelmorPlayer.h"
#include "stage/app/App.h"
#include "stage/app/Runner.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Pictures, rasters and the GL driver's textures come and go in buffers of a hundred kilobytes
// and up. glibc's default moves its mapping threshold up to the largest buffer freed, so those
// land on the heap, whose freed memory stays counted; a fixed threshold keeps them in mappings of
// their own that go back to the system when freed, and the heap's free top is trimmed sooner.
void keepLargeBuffersOffTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBuffersOffTheHeap();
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
    // The package and the clip library are read while the window and the GL library load.
    const stage::ClipTrace clipTrace = ZelmorPlayer::clipTrace({});
    auto preparePlayer = [&commandLine, &clipTrace](const stage::Folders& folders) -> stage::ShowContent {
        // The application folder's own resources, else those of the source tree.
        std::filesystem::path resources = folders.application / "res";
        if (!std::filesystem::is_directory(resources / "clips")) resources = ZELMOR_RES_DIR;
        auto preload = std::make_shared<ZelmorPreload>(ZelmorPreload::read(folders, resources, clipTrace));
        return [&commandLine, preload, resources](stage::App& app) {
            if (!app.headless() && ZelmorPlayer::traceWanted()) {
                std::fprintf(stderr, "zelmor: window present: %s\n", app.presentDescription().c_str());
            }
            app.stage().root()->addChild(
                std::make_shared<ZelmorPlayer>(app, std::move(*preload), resources, commandLine.options.server));
        };
    };
    return stage::runProgram(commandLine.options, ZELMOR_RES_DIR, preparePlayer);
}
