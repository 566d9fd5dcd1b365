#pragma once
// Sound in memory: interleaved float samples in -1..1.

#include <cstddef>
#include <vector>

namespace demomake {

struct Audio {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Scales the sound so that its loudest sample has the given magnitude (silence stays silent).
void normalise(Audio& audio, float peak);

}  // namespace demomake
