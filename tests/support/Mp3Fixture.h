#pragma once
// MP3 fixtures made in the test itself with LAME: a sine tone of a given length, mono, with the
// LAME tag that lets decoders drop the encoder's delay and padding (so the length is exact).

#include <cstdint>
#include <vector>

struct ToneSpec {
    double seconds = 0.5;
    double frequencyHz = 440.0;
    double amplitude = 0.5;  // of full scale
    int sampleRate = 44100;
};

std::vector<uint8_t> encodeToneMp3(const ToneSpec& tone = {});
