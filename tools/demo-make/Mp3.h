#pragma once
// MP3 encoding with LAME: always MPEG-1 Layer III at 44.1 kHz (LAME resamples other rates), no
// ID3 tag, no CRC, so every file starts with the frame sync bytes FF FB. The first frame is the
// LAME information frame, which lets players drop the encoder delay and loop without a gap.

#include <cstdint>
#include <vector>

#include "demo-make/Audio.h"

namespace demomake {

// Throws std::runtime_error when LAME refuses the parameters.
std::vector<uint8_t> encodeMp3(const Audio& audio, int kbps);

}  // namespace demomake
