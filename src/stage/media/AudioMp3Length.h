#pragma once
// The decoded length of MP3 data, without an audio device: what the virtual backend plays for.

#include <cstdint>
#include <optional>
#include <span>

namespace stage {

// Milliseconds of audio the bytes decode to (encoder delay and padding excluded when the file says
// so); nothing when they hold no MP3 audio.
std::optional<int64_t> mp3LengthMs(std::span<const uint8_t> bytes);

}  // namespace stage
