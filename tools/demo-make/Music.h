#pragma once
// Looping background music: a chord progression played as a soft pad with a bass, an arpeggio
// or a music box, and a seeded melody over it. The length is a whole number of bars, and notes
// that ring past the end are folded back onto the start, so the track loops without a seam.

#include <string>

#include "demo-make/Audio.h"

namespace demomake {

struct MusicParams {
    double seconds = 30;  // rounded to whole bars
    std::string key = "C";
    bool minor = false;
    double tempo = 90;  // beats a minute, four beats a bar
    std::string style = "piano";  // piano, musicbox, pad
    std::string progression = "I V vi IV";
    unsigned seed = 1;
};

// Throws std::invalid_argument for an unknown key, style or chord numeral.
Audio composeMusic(const MusicParams& params);

}  // namespace demomake
