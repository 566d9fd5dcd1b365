/*
 * Draws doubles from a 64-bit Mersenne Twister seeded by the caller or from the system's entropy.
 */
#include "stage/sys/Random.h"

namespace stage {

namespace {

uint64_t entropySeed() {
    std::random_device device;
    // Each device() call gives 32 bits, so two calls fill the high and low halves.
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Random::Random() : engine_(entropySeed()) {}

Random::Random(uint64_t seed) : engine_(seed) {}

double Random::next() {
    constexpr double kScale = 1.0 / static_cast<double>(uint64_t{1} << 53);
    // Dropping 11 of 64 bits leaves at most 2^53 - 1, which scales to just below 1.
    return static_cast<double>(engine_() >> 11) * kScale;
}

}  // namespace stage
