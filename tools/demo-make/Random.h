#pragma once
// A seeded random source whose numbers are the same on every machine: the raw mt19937 sequence
// is fixed by the standard, unlike the standard distributions.

#include <cstdint>
#include <random>

namespace demomake {

class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(engine_() >> 8) / 16777216.0; }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::mt19937 engine_;
};

}  // namespace demomake
