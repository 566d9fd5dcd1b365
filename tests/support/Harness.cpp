/*
 * Runs the app headless in a temporary folder of its own and drives it as a user would. Input
 * calls become events handed to the app; a path is first resolved to the centre of its node's
 * bounds. Time passes by running frames, so a test waiting for an effect over time has to call
 * runFrames or advance.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "stage/app/InputScript.h"

namespace stage::test {
namespace {

std::filesystem::path makeTempFolder() {
    // mkdtemp replaces the six X in place, so the string holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "zelmor-harness-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("harness: mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace

Harness::Harness() : folder_(makeTempFolder()) {
    AppSettings settings;
    settings.headless = true;
    settings.folders.application = folder_ / "app";
    settings.folders.storage = folder_ / "storage";
    settings.folders.documents = folder_ / "documents";
    for (const auto& f : {settings.folders.application, settings.folders.storage, settings.folders.documents}) {
        std::filesystem::create_directories(f);
    }
    app_ = App::create(std::move(settings));
    if (!app_) {
        // Nothing in a test can go on without the stage.
        std::fprintf(stderr, "harness: the headless app could not start\n");
        std::abort();
    }
}

Harness::~Harness() {
    // The app goes first, since the folders it was given are deleted next.
    app_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void Harness::runFrames(int count) {
    for (int i = 0; i < count; ++i) app_->runFrame();
}

void Harness::advance(int64_t ms) {
    // Whole frames run until the time is reached, so it may be overshot; 0 or less runs none. The
    // loop ends only if frames move nowMs() forward.
    int64_t until = nowMs() + ms;
    while (nowMs() < until) app_->runFrame();
}

void Harness::press(double x, double y) { app_->deliver({InputKind::Down, x, y, Key::Back, {}}); }
void Harness::move(double x, double y) { app_->deliver({InputKind::Move, x, y, Key::Back, {}}); }
void Harness::release(double x, double y) { app_->deliver({InputKind::Up, x, y, Key::Back, {}}); }

void Harness::tap(double x, double y) {
    press(x, y);
    advance(kTapHoldMs);
    release(x, y);
}

void Harness::press(std::string_view path) {
    Point p = centreOf(path);
    press(p.x, p.y);
}

void Harness::move(std::string_view path) {
    Point p = centreOf(path);
    move(p.x, p.y);
}

void Harness::release(std::string_view path) {
    Point p = centreOf(path);
    release(p.x, p.y);
}

void Harness::tap(std::string_view path) {
    // Looked up once, so the release lands on the same point even if the node moves during the
    // hold.
    Point p = centreOf(path);
    tap(p.x, p.y);
}

void Harness::key(Key k) { app_->deliver({InputKind::Key, 0, 0, k, {}}); }
void Harness::activate() { app_->deliver({InputKind::Activate, 0, 0, Key::Back, {}}); }
void Harness::deactivate() { app_->deliver({InputKind::Deactivate, 0, 0, Key::Back, {}}); }
void Harness::text(std::string_view typed) { app_->deliver({InputKind::Text, 0, 0, Key::Back, std::string(typed)}); }

Node& Harness::node(std::string_view path) {
    Node* found = root().find(path);
    if (!found) {
        // The failure does not stop the test: the caller goes on with the root, so a tap on a
        // wrong path lands on the centre of the root's bounds.
        ADD_FAILURE() << "no node at '" << path << "'";
        return root();
    }
    return *found;
}

Point Harness::centreOf(std::string_view path) {
    Rect r = node(path).bounds(nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace stage::test
