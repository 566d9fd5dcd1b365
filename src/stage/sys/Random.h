#pragma once
// The random source behind every draw the player makes. Seedable, so tests and headless runs can
// replay the same draws.

#include <cstdint>
#include <random>

namespace stage {

class Random {
public:
    Random();  // seeded from the system's entropy
    explicit Random(uint64_t seed);

    // Uniform in [0, 1): 53 random bits, the full precision of a double.
    double next();

private:
    std::mt19937_64 engine_;
};

}  // namespace stage
