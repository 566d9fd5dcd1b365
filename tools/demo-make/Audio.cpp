/*
 * Rescales the samples in place to a chosen peak; an empty or silent buffer returns early, which
 * avoids dividing by zero.
 */
#include "demo-make/Audio.h"

#include <algorithm>
#include <cmath>

namespace demomake {

void normalise(Audio& audio, float peak) {
    float loudest = 0;
    for (const float s : audio.samples) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0) return;
    for (float& s : audio.samples) s *= peak / loudest;
}

}  // namespace demomake
