#pragma once
// Sleeps until the next 1/60 s deadline on the monotonic clock. Deadlines are absolute, so frame
// times do not drift; a loop that fell more than a frame behind starts afresh from now instead of
// rushing to catch up. It never spins and never depends on vsync.

#include <cstdint>

namespace stage {

class FramePacer {
public:
    static constexpr int64_t kFrameNs = 1'000'000'000 / 60;

    FramePacer();
    void waitForNextFrame();

private:
    int64_t deadlineNs_;
};

}  // namespace stage
