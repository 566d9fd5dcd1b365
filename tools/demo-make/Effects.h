#pragma once
// Short sound effects synthesised from a kind and a pitch: a click, a chime, a knock on a door,
// a whoosh, a soft pop and a bell.

#include <string>

#include "demo-make/Audio.h"

namespace demomake {

struct EffectParams {
    std::string kind = "click";  // click, chime, knock, whoosh, pop, bell
    double pitch = 0;            // Hz; 0 takes the kind's own
    unsigned seed = 1;
};

// Throws std::invalid_argument for an unknown kind.
Audio synthesiseEffect(const EffectParams& params);

}  // namespace demomake
