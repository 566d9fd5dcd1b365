#pragma once
// Spoken lines from the espeak-ng program: it writes a WAV file to a temporary path, which is read
// back and removed. The program runs from an argument list, never through a shell.

#include <stdexcept>
#include <string>

#include "demo-make/Audio.h"

namespace demomake {

struct SpeechError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SpokenLine {
    std::string text;
    std::string voice = "ko";
    int pitch = 50;   // 0..99
    int speed = 150;  // words a minute
};

struct SpeechEngine {
    std::string program = "espeak-ng";
};

// Throws SpeechError when the program is missing or fails, with a message that says which.
Audio speak(const SpeechEngine& engine, const SpokenLine& line);

}  // namespace demomake
