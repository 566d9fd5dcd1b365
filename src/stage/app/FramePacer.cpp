/*
 * Moves a stored deadline on by one frame length per call and sleeps until then, so time spent on
 * the frame's work shortens the sleep.
 */
#include "stage/app/FramePacer.h"

#include <cerrno>
#include <ctime>

namespace stage {
namespace {

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void sleepUntil(int64_t ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    // The deadline is absolute, so a sleep interrupted by a signal can be repeated with the same
    // value without growing longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace

FramePacer::FramePacer() : deadlineNs_(monotonicNs()) {}

void FramePacer::waitForNextFrame() {
    deadlineNs_ += kFrameNs;
    int64_t now = monotonicNs();
    // With a frame of about 16.7 ms, being 10 ms late keeps the schedule and shortens the next
    // wait; being 20 ms late moves the deadline to now.
    if (now - deadlineNs_ > kFrameNs) {
        deadlineNs_ = now;
        return;
    }
    if (deadlineNs_ > now) sleepUntil(deadlineNs_);
}

}  // namespace stage
