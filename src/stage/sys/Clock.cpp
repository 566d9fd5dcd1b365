/*
 * Measures milliseconds on a steady clock since construction; the difference is taken in
 * nanoseconds and any partial millisecond is dropped.
 */
#include "stage/sys/Clock.h"

#include <chrono>

namespace stage {

namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

RealClock::RealClock() : startNs_(steadyNs()) {}

int64_t RealClock::nowMs() const { return (steadyNs() - startNs_) / 1'000'000; }

}  // namespace stage
