#pragma once
// The application shell around the stage: the window (or, headless, a hidden offscreen context), the
// renderer, the clock, one-shot timers and the audio device, driven by a 60 frames a second loop.
//
// A frame: queued and scripted input is delivered, due timers fire, audio ends are raised, the stage
// runs its frame (clips advance, the frame handler), then what changed is drawn and, in a window,
// presented. The real loop sleeps until the next 1/60 s deadline; headless, the virtual clock moves
// by 1000/60 ms (as whole milliseconds) after every frame and nothing waits unless paced.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/app/FramePacer.h"
#include "stage/app/FrameStep.h"
#include "stage/app/InputRecorder.h"
#include "stage/app/InputScript.h"
#include "stage/app/StageInput.h"
#include "stage/display/Stage.h"
#include "stage/media/AudioBackend.h"
#include "stage/picture/Picture.h"
#include "stage/render/PresentHistory.h"
#include "stage/render/Renderer.h"
#include "stage/sys/Clock.h"
#include "stage/sys/Folders.h"
#include "stage/sys/Timers.h"

namespace stage {

class GlContext;
class SdlInput;

struct AppSettings {
    bool headless = false;
    bool paced = false;  // headless: still keep to real time
    bool announceFirstPresent = false;  // a line on stderr the moment the window first shows a frame
    Folders folders;
};

struct FrameStats {
    int64_t frames = 0;
    int64_t framesDrawn = 0;
    int64_t presents = 0;
    int64_t damagedPixels = 0;    // summed over drawn frames
    int64_t shadedPixels = 0;     // summed over drawn frames: every draw's covered pixels
    int64_t presentedPixels = 0;  // summed over presents: the window area handed to the screen
};

class App {
public:
    // Null (with the reason on stderr) when the window, the GL context or the renderer cannot start.
    [[nodiscard]] static std::unique_ptr<App> create(AppSettings settings);
    // Sets what the GL driver reads from the environment; before the process starts other threads
    // (create does it too, for apps made without it).
    static void prepareProcess();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Stage& stage() { return *stage_; }
    const Clock& clock() const { return *clock_; }
    Clock& clock() { return *clock_; }
    Timers& timers() { return *timers_; }
    AudioBackend& audio() { return *audio_; }
    Renderer& renderer() { return *renderer_; }
    const Folders& folders() const { return settings_.folders; }
    bool headless() const { return settings_.headless; }
    // How frames reach the window, for the trace.
    std::string presentDescription() const;

    // Keeps the display from sleeping while the app runs.
    void keepAwake();

    // Ends the loop after the frame in progress.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Input applied at once (tests); Quit asks the loop to end.
    void deliver(const StageInput& input);
    // Input delivered at the start of the first frame at or after its time.
    void setScript(std::vector<TimedInput> events);
    // From now on every input delivered is also written there (a window's, a script's or a test's).
    void record(std::unique_ptr<InputRecorder> recorder) { recorder_ = std::move(recorder); }
    // The time of the frame in progress on the headless frame clock, window or not.
    int64_t frameMs() const { return frameMs_; }

    // Headless: while `waiting` answers true, run() holds the virtual clock and runs no frame, asking
    // again about every millisecond; `waiting` drives the outside work it waits for (a download)
    // itself. So that work takes no virtual time, however slow it is in real time, and scripted input
    // meets the same frames on every run. After one hold of kMaxHoldMs of real time the app holds no
    // more, so a stalled wait meets the content's own time-outs.
    void holdClockWhile(std::function<bool()> waiting) { holdWhile_ = std::move(waiting); }
    static constexpr int64_t kMaxHoldMs = 60000;

    void runFrame();
    // Frames until quit() or the limit; returns how many ran.
    int64_t run(std::optional<int64_t> frameLimit);

    Picture readStage();
    [[nodiscard]] bool saveScreenshot(const std::filesystem::path& file);
    const FrameStats& stats() const { return stats_; }

private:
    App(AppSettings settings);
    bool start();
    // Waits out a hold before a frame, returning false when quit was asked meanwhile.
    bool waitOutHold();
    void pollWindowEvents();
    void deliverScripted();
    // A scripted event aimed at a node, at the centre of its bounds on the stage.
    std::optional<StageInput> onNode(const TimedInput& event) const;
    void drawAndPresent();
    // Where frames are drawn for a drawable of this size: into the stage target or the window.
    void choosePresentPath(IntPoint drawable);
    // The first frame shows: it is announced and the steady present path is readied.
    void firstPresentDone(IntPoint drawable);
    void endFrame();

    AppSettings settings_;
    std::unique_ptr<GlContext> gl_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;  // the clock itself when headless
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<SdlInput> input_;
    std::vector<StageInput> pending_;
    std::vector<TimedInput> script_;
    size_t scriptNext_ = 0;
    std::string pressTarget_;  // the node path of the scripted press not yet released
    Point pressPoint_;
    FrameStep step_;
    int64_t frameMs_ = 0;
    std::unique_ptr<InputRecorder> recorder_;
    std::function<bool()> holdWhile_;
    bool holdExpired_ = false;
    std::optional<FramePacer> pacer_;
    FrameStats stats_;
    std::optional<PresentHistory> presents_;  // windows only
    IntPoint pathChosenFor_{};                 // the drawable size the present path was chosen for
    bool quitRequested_ = false;
};

}  // namespace stage
