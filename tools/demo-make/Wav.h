#pragma once
// Reading the 16-bit PCM WAV files that the speech program writes.

#include <cstdint>
#include <optional>
#include <span>

#include "demo-make/Audio.h"

namespace demomake {

// nullopt for anything but RIFF/WAVE 16-bit PCM with one or two channels. A data chunk that
// claims more bytes than the file holds (written by a streaming writer) is cut to the file.
[[nodiscard]] std::optional<Audio> parseWav(std::span<const uint8_t> bytes);

}  // namespace demomake
