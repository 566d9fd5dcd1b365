#pragma once
// A sound slot of the player: music, effects, interface sounds or voice.

#include <memory>

#include "file/ZmLayer.h"

namespace stage {
class Sound;
}

struct ZmSoundSlot : ZmLayer {
    std::shared_ptr<stage::Sound> MySound;  // null: the empty sound
};
