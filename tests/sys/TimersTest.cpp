/*
 * Checks the timer queue against a virtual clock, so no test has to wait. A timer's due time is
 * the clock's time at scheduling plus the delay, while fire takes the time to compare with as its
 * argument. The clock itself therefore need not move before a fire.
 */
#include "stage/sys/Timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using stage::Timers;
using stage::VirtualClock;

TEST(Timers, FireRunsDueTimersInDueOrderAndOnlyOnce) {
    VirtualClock clock(1000);
    Timers timers(clock);
    std::vector<std::string> order;
    timers.schedule(300, [&] { order.push_back("c"); });
    timers.schedule(100, [&] { order.push_back("a"); });
    timers.schedule(200, [&] { order.push_back("b1"); });
    // Due at 1200 like b1, so the order of scheduling decides between them.
    timers.schedule(200, [&] { order.push_back("b2"); });
    timers.schedule(500, [&] { order.push_back("late"); });

    // The earliest timer is due at 1000 + 100 = 1100, one millisecond later.
    timers.fire(1099);
    EXPECT_TRUE(order.empty());
    // A timer due exactly at the given time runs too, here "c" at 1300.
    timers.fire(1300);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b1", "b2", "c"}));
    timers.fire(1400);
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(timers.pending(), 1u);
}

TEST(Timers, DelayCountsFromTheClockAtScheduling) {
    VirtualClock clock(0);
    Timers timers(clock);
    // Moves the clock before scheduling, so the timer is due at 5000 + 1000 = 6000 and not at
    // 1000.
    clock.advance(5000);
    int fired = 0;
    timers.schedule(1000, [&] { ++fired; });
    timers.fire(5999);
    EXPECT_EQ(fired, 0);
    timers.fire(6000);
    EXPECT_EQ(fired, 1);
}

TEST(Timers, CancelledTimerNeverRuns) {
    VirtualClock clock;
    Timers timers(clock);
    int fired = 0;
    const auto id = timers.schedule(10, [&] { ++fired; });
    timers.cancel(id);
    // Cancelling twice, or with an unknown id, has no effect.
    timers.cancel(id);
    timers.cancel(12345);
    timers.fire(100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(timers.pending(), 0u);
}

TEST(Timers, CallbackMayCancelALaterDueTimerOfTheSameFire) {
    VirtualClock clock;
    Timers timers(clock);
    bool secondRan = false;
    Timers::Id second = 0;
    // The callback captures the variable and reads it only when it runs, by which time the next
    // line has stored the id.
    timers.schedule(10, [&] { timers.cancel(second); });
    second = timers.schedule(20, [&] { secondRan = true; });
    timers.fire(100);
    EXPECT_FALSE(secondRan);
}

TEST(Timers, TimerScheduledInsideACallbackWaitsForTheNextFire) {
    VirtualClock clock;
    Timers timers(clock);
    int rescheduled = 0;
    // The inner timer is due at once, yet it must wait. Otherwise a callback that reschedules
    // itself with no delay would keep fire from returning.
    timers.schedule(0, [&] { timers.schedule(0, [&] { ++rescheduled; }); });
    timers.fire(0);
    EXPECT_EQ(rescheduled, 0);
    timers.fire(0);
    EXPECT_EQ(rescheduled, 1);
}

TEST(Timers, IdsAreDistinctAndNeverZero) {
    VirtualClock clock;
    Timers timers(clock);
    const auto a = timers.schedule(0, [] {});
    const auto b = timers.schedule(0, [] {});
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
}
