#include "stage/app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "stage/app/SdlInput.h"
#include "stage/app/StartupLoads.h"
#include "stage/media/AudioVirtual.h"
#include "stage/picture/Codec.h"
#include "stage/render/GlContext.h"
#include "stage/sys/Files.h"

namespace stage {
namespace {

// Start-up's loads happen once a process, for the first app; later apps find them done.
StartupLoads& startupLoads(bool window) {
    static StartupLoads loads(window ? GlApi::Glx : GlApi::Egl, window);
    return loads;
}

// Mesa leaks a little each time its driver is unloaded, so the GL library is loaded once and kept
// for the life of the process: apps made one after another (tests) and the exit stay clean. The
// driver's libraries load beside the video subsystem's start; headless plays no real audio.
void keepGlLibraryLoaded(const StartupLoads& loads) {
    static const bool loaded = [&loads] {
        const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        loads.waitForGlDriver();
        return video && SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)loaded;
}

}  // namespace

// llvmpipe starts a rasteriser thread per core. With only the damage drawn and presented, one
// thread costs the least CPU per presented frame at the same frame rate (more threads mostly spin
// and wake); none at all stalls the frame loop on full-stage fades. A user's setting wins.
void App::prepareProcess() { setenv("LP_NUM_THREADS", "1", 0); }

std::unique_ptr<App> App::create(AppSettings settings) {
    std::unique_ptr<App> app(new App(std::move(settings)));
    if (!app->start()) return nullptr;
    return app;
}

App::App(AppSettings settings) : settings_(std::move(settings)) {
    if (settings_.headless) {
        auto clock = std::make_unique<VirtualClock>();
        virtualClock_ = clock.get();
        clock_ = std::move(clock);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    timers_ = std::make_unique<Timers>(*clock_);
}

App::~App() = default;

bool App::start() {
    bool window = !settings_.headless;
    // Headless never touches a display, even when one exists; SDL_VIDEODRIVER still wins.
    if (!window) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    prepareProcess();
    StartupLoads& loads = startupLoads(window);
    keepGlLibraryLoaded(loads);
    GlContext::Result gl = GlContext::create("zelmor", Stage::kWidth, Stage::kHeight, window, window);
    if (!gl.context) {
        std::fprintf(stderr, "zelmor: no GL context: %s\n", gl.error.c_str());
        return false;
    }
    gl_ = std::move(gl.context);
    renderer_ = Renderer::create(Stage::kWidth, Stage::kHeight);
    if (!renderer_) return false;
    stage_ = std::make_unique<Stage>();
    // The audio library the device below opens is loaded by now, or nearly: the thread ends here.
    loads.finish();
    if (settings_.headless) {
        audio_ = std::make_unique<VirtualAudioBackend>(*clock_);
    } else {
        audio_ = AudioBackend::createDefault(*clock_);
        SDL_DisableScreenSaver();
        int width = 0, height = 0;
        SDL_GetWindowSize(gl_->window(), &width, &height);
        input_ = std::make_unique<SdlInput>(width, height, Stage::kWidth, Stage::kHeight);
        presents_.emplace(gl_->presenter().backBuffer());
        choosePresentPath(gl_->drawableSize());
    }
    if (!settings_.headless || settings_.paced) pacer_.emplace();
    pending_.reserve(16);
    return true;
}

void App::keepAwake() { SDL_DisableScreenSaver(); }

void App::deliver(const StageInput& input) {
    if (input.kind == InputKind::Quit) {
        quit();
        return;
    }
    if (recorder_) recorder_->write(frameMs_, input);
    deliverToStage(*stage_, input);
}

void App::setScript(std::vector<TimedInput> events) {
    script_ = std::move(events);
    scriptNext_ = 0;
}

void App::runFrame() {
    pollWindowEvents();
    deliverScripted();
    int64_t now = clock_->nowMs();
    timers_->fire(now);
    audio_->poll(now);
    stage_->frame();
    drawAndPresent();
    endFrame();
}

int64_t App::run(std::optional<int64_t> frameLimit) {
    int64_t count = 0;
    while (!quitRequested_ && (!frameLimit || count < *frameLimit) && waitOutHold()) {
        runFrame();
        ++count;
    }
    return count;
}

bool App::waitOutHold() {
    if (!virtualClock_ || !holdWhile_ || holdExpired_) return !quitRequested_;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxHoldMs);
    while (!quitRequested_ && holdWhile_()) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            holdExpired_ = true;
            break;
        }
        pollWindowEvents();
        SDL_Delay(1);
    }
    return !quitRequested_;
}

void App::pollWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Headless there is no window to speak of; only a quit (a signal) counts.
        if (!input_) {
            if (event.type == SDL_QUIT) quit();
            continue;
        }
        input_->translate(event, pending_);
    }
    for (const StageInput& input : pending_) deliver(input);
    pending_.clear();
}

void App::deliverScripted() {
    int64_t now = clock_->nowMs();
    while (scriptNext_ < script_.size() && script_[scriptNext_].ms <= now) {
        const TimedInput& event = script_[scriptNext_++];
        if (event.target.empty()) {
            deliver(event.input);
        } else if (event.input.kind == InputKind::Up && event.target == pressTarget_) {
            // A finger lifts where it pressed, even when the press took its node away.
            StageInput up = event.input;
            up.x = pressPoint_.x;
            up.y = pressPoint_.y;
            pressTarget_.clear();
            deliver(up);
        } else if (std::optional<StageInput> atNode = onNode(event)) {
            if (atNode->kind == InputKind::Down) {
                pressTarget_ = event.target;
                pressPoint_ = {atNode->x, atNode->y};
            }
            deliver(*atNode);
        }
    }
}

// The node is looked up when the event is due, so it is found where it stands at that moment.
std::optional<StageInput> App::onNode(const TimedInput& event) const {
    const Node* node = stage_->root()->find(event.target);
    if (!node) {
        std::fprintf(stderr, "zelmor: input at %lld ms: no node at '%s'; the event is skipped\n",
                     static_cast<long long>(event.ms), event.target.c_str());
        return std::nullopt;
    }
    const Rect bounds = node->bounds(nullptr);
    StageInput input = event.input;
    input.x = bounds.x + bounds.width / 2;
    input.y = bounds.y + bounds.height / 2;
    return input;
}

void App::choosePresentPath(IntPoint drawable) {
    pathChosenFor_ = drawable;
    renderer_->drawIntoWindow(
        windowHoldsStage(gl_->presenter().backBuffer(), drawable, {Stage::kWidth, Stage::kHeight}));
}

void App::drawAndPresent() {
    const IntPoint drawable = input_ ? gl_->drawableSize() : IntPoint{};
    if (input_ && (drawable.x != pathChosenFor_.x || drawable.y != pathChosenFor_.y)) {
        gl_->presenter().resized();
        choosePresentPath(drawable);
    }
    bool drew = renderer_->renderFrame(*stage_->root());
    if (drew) {
        ++stats_.framesDrawn;
        stats_.damagedPixels += renderer_->lastDamage().area();
        stats_.shadedPixels += renderer_->lastShaded();
    }
    if (!input_) {
        // Headless frames may run far ahead of the rasteriser threads; keep them in step.
        if (drew && !pacer_) renderer_->waitUntilDrawn();
        return;
    }
    bool exposed = input_->takeRedraw();
    if (!drew && !exposed) return;
    const WindowPresenter& presenter = gl_->presenter();
    const DamageRegion damage = drew ? renderer_->lastDamage() : DamageRegion{};
    const PresentRegion region =
        presents_->next(damage, exposed, drawable, {Stage::kWidth, Stage::kHeight}, presenter.bufferAge());
    presenter.beginFrame(region.copy, drawable.y);
    renderer_->present(drawable.x, drawable.y, region.copy);
    presenter.present(region.show, drawable.y);
    if (stats_.presents == 0) firstPresentDone(drawable);
    ++stats_.presents;
    stats_.presentedPixels += presenter.presentsPart() ? region.show.area() : int64_t{drawable.x} * drawable.y;
}

std::string App::presentDescription() const {
    if (!input_) return "none (headless)";
    std::string method = describe(gl_->presenter().method());
    return renderer_->drawsIntoWindow() ? method + ", drawn straight into the back buffer" : method;
}

void App::firstPresentDone(IntPoint drawable) {
    if (settings_.announceFirstPresent) {
        std::fprintf(stderr, "stats: first present %lld ms after the app began\n",
                     static_cast<long long>(clock_->nowMs()));
    }
    renderer_->readyBlit(drawable.x, drawable.y);
}

void App::endFrame() {
    ++stats_.frames;
    const int64_t step = step_.next();
    frameMs_ += step;
    if (virtualClock_) virtualClock_->advance(step);
    if (pacer_) pacer_->waitForNextFrame();
}

Picture App::readStage() { return renderer_->readStage(); }

bool App::saveScreenshot(const std::filesystem::path& file) {
    std::vector<uint8_t> png = encodePng(readStage());
    return !png.empty() && files::writeWhole(file, png);
}

}  // namespace stage
