/*
 * Checks the two parts of the 60 Hz frame clock: FrameStep's whole-millisecond steps, which must
 * add up without rounding drift, and FramePacer's real waiting, measured in wall time and
 * processor time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "stage/app/FramePacer.h"
#include "stage/app/FrameStep.h"

namespace stage {
namespace {

TEST(FrameStep, SixtyFramesMakeExactlyOneSecond) {
    FrameStep step;
    int64_t total = 0;
    for (int second = 1; second <= 5; ++second) {
        for (int i = 0; i < 60; ++i) {
            int64_t ms = step.next();
            EXPECT_TRUE(ms == 16 || ms == 17) << ms;
            total += ms;
        }
        EXPECT_EQ(total, second * 1000);
    }
}

TEST(FrameStep, NeverDriftsMoreThanAMillisecondFromTrueTime) {
    FrameStep step;
    int64_t total = 0;
    for (int64_t frame = 1; frame <= 600; ++frame) {
        total += step.next();
        // Integer division gives the expected running total: 16, 33, 50, so the first steps are
        // 16, 17 and 17.
        EXPECT_EQ(total, frame * 1000 / 60) << frame;
    }
}

TEST(FramePacer, HoldsSixtyFramesASecondBySleeping) {
    using namespace std::chrono;
    FramePacer pacer;
    auto wallStart = steady_clock::now();
    std::clock_t cpuStart = std::clock();
    for (int i = 0; i < 30; ++i) pacer.waitForNextFrame();
    double wallMs = duration<double, std::milli>(steady_clock::now() - wallStart).count();
    double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // Thirty periods last 500 ms; 480 also admits a first call that returns at once, leaving 29
    // periods, 483 ms.
    EXPECT_GE(wallMs, 480);
    EXPECT_LT(wallMs, 1000);
    EXPECT_LT(cpuMs, 0.25 * wallMs);  // a busy wait would burn the whole half second
}

}  // namespace
}  // namespace stage
