/*
 * Checks that a new RealClock starts counting near zero and keeps up with a real sleep.
 */
#include "stage/sys/Clock.h"

#include <gtest/gtest.h>

#include <thread>

TEST(RealClock, StartsNearZeroAndMovesForward) {
    const stage::RealClock clock;
    const int64_t start = clock.nowMs();
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(clock.nowMs() - start, 20);
}
