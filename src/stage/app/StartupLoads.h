#pragma once
// What start-up loads that needs no window, on a thread of its own while the video subsystem starts
// on the caller's: the font configuration, then the GL driver's libraries, then (for a window) the
// audio library, which the first frame does not need. The font configuration goes first because it needs no
// dynamic loading: the video subsystem loads its own libraries as it begins, and the driver's load
// holds the dynamic loader's lock throughout.

#include <latch>
#include <thread>

#include "stage/render/GlDriverPreload.h"

namespace stage {

class StartupLoads {
public:
    StartupLoads(GlApi api, bool audio);
    ~StartupLoads() { finish(); }
    StartupLoads(const StartupLoads&) = delete;
    StartupLoads& operator=(const StartupLoads&) = delete;

    // Blocks until the GL driver's libraries are loaded or found missing.
    void waitForGlDriver() const;
    // Blocks until everything is loaded and the thread has ended; later calls return at once.
    void finish();

private:
    std::latch glDriverLoaded_{1};
    std::thread thread_;
};

}  // namespace stage
