#pragma once
// A headless app for tests: virtual clock, hidden GL context, virtual audio, fresh temporary
// folders (removed afterwards). Drives it frame by frame and puts input on the stage at stage
// coordinates or on a node found by its name path from the root ("MyMenu.MySystem.MyBtn").

#include <filesystem>
#include <string_view>

#include "stage/app/App.h"

namespace stage::test {

class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    App& app() { return *app_; }
    Stage& stage() { return app_->stage(); }
    Container& root() { return *app_->stage().root(); }
    int64_t nowMs() const { return app_->clock().nowMs(); }
    const std::filesystem::path& folder() const { return folder_; }  // holds the app's three folders

    void runFrames(int count);
    // Runs frames until the clock has moved on by at least `ms`.
    void advance(int64_t ms);

    void press(double x, double y);
    void move(double x, double y);
    void release(double x, double y);
    // Press, 50 ms of frames, release.
    void tap(double x, double y);
    void press(std::string_view path);
    void move(std::string_view path);
    void release(std::string_view path);
    void tap(std::string_view path);

    void key(Key k);
    void activate();
    void deactivate();
    void text(std::string_view typed);

    // The node at a name path from the root; the test fails when there is none.
    Node& node(std::string_view path);
    // The centre of a node's bounds on the stage.
    Point centreOf(std::string_view path);

    Picture picture() { return app_->readStage(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<App> app_;
};

}  // namespace stage::test
