/*
 * Carries out a run from parsed options and turns its outcome into an exit code. The input script
 * is read first, so a bad one ends the run before the app is created. Content may be prepared on
 * another thread while the app is being created, but it is shown here on the calling thread, after
 * the script and the recorder are attached. Frames run next, and the tree, the figures and the
 * screenshot come last so that they describe the finished run.
 */
#include "stage/app/Runner.h"

#include <SDL.h>

#include <cstdio>
#include <future>

#include "stage/app/App.h"
#include "stage/app/InputScript.h"
#include "stage/display/TreeDump.h"

namespace stage {
namespace {

std::filesystem::path programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) {
        // The error_code overload returns an empty path on failure instead of throwing.
        std::error_code ignored;
        return std::filesystem::current_path(ignored);
    }
    std::filesystem::path folder(base);
    // SDL allocated the string, so SDL has to free it, once the path has copied it.
    SDL_free(base);
    return folder;
}

void printStats(const FrameStats& s) {
    // Each mean has its own divisor, drawn frames or presents, and is 0 when that count is 0.
    double meanDamage = s.framesDrawn > 0 ? static_cast<double>(s.damagedPixels) / s.framesDrawn : 0;
    double meanShaded = s.framesDrawn > 0 ? static_cast<double>(s.shadedPixels) / s.framesDrawn : 0;
    double meanShown = s.presents > 0 ? static_cast<double>(s.presentedPixels) / s.presents : 0;
    double stagePixels = double{Stage::kWidth} * Stage::kHeight;
    std::fprintf(stderr,
                 "stats: frames %lld, drawn %lld, presented %lld, mean damaged area %.0f px (%.2f%% of the stage), "
                 "mean shaded area %.0f px (%.2f stages), mean presented area %.0f px\n",
                 static_cast<long long>(s.frames), static_cast<long long>(s.framesDrawn),
                 static_cast<long long>(s.presents), meanDamage, 100.0 * meanDamage / stagePixels, meanShaded, meanShaded / stagePixels, meanShown);
}

}  // namespace

int runProgram(const Options& options, const std::filesystem::path& resourceFolder,
               const PrepareContent& prepareContent) {
    InputScript script;
    if (options.input) {
        script = loadInputScript(*options.input);
        if (script.error) {
            std::fprintf(stderr, "zelmor: %s: %s\n", options.input->string().c_str(), script.error->c_str());
            return 2;
        }
    }
    AppSettings settings;
    settings.headless = options.headless;
    settings.paced = options.paced;
    settings.announceFirstPresent = options.stats;
    settings.folders = Folders::fromEnvironment("zelmor", options.appDir.value_or(programFolder()),
                                                options.storageDir, options.documentsDir);
    // Stays ahead of std::async, because the environment must not change once that thread is
    // running.
    App::prepareProcess();
    std::future<ShowContent> content;
    // std::launch::async forces a real thread; a deferred task would not start until get().
    // std::async copies the folders, so moving settings away below does not disturb it.
    if (prepareContent && !options.demoMode) content = std::async(std::launch::async, prepareContent, settings.folders);
    auto app = App::create(std::move(settings));
    // Returning early still waits for the preparation, because the destructor of a future from
    // std::async blocks until its task has ended.
    if (!app) return 1;
    app->setScript(std::move(script.events));
    if (options.record) {
        auto recorder = InputRecorder::create(*options.record);
        if (!recorder) return 1;
        app->record(std::move(recorder));
    }
    // The future is valid only if preparation was started. get() waits for it and rethrows what it
    // threw, and the function it returns then runs on this thread.
    if (content.valid()) {
        content.get()(*app);
    } else {
        showDemoScene(*app, options.demoMode.value_or(DemoMode::Play), resourceFolder / "clips");
    }
    // Without a frame count the tree is the one start-up built; with one, the one the last frame left.
    if (options.dumpTree && !options.frames) {
        std::fputs(dumpTree(*app->stage().root()).c_str(), stdout);
        // No frame has run at this point, so this way out prints no figures and writes no
        // screenshot.
        return 0;
    }
    app->run(options.frames);
    if (options.dumpTree) std::fputs(dumpTree(*app->stage().root()).c_str(), stdout);
    if (options.stats) printStats(app->stats());
    if (options.screenshot && !app->saveScreenshot(*options.screenshot)) {
        std::fprintf(stderr, "zelmor: cannot write the screenshot %s\n", options.screenshot->string().c_str());
        return 1;
    }
    return 0;
}

}  // namespace stage
