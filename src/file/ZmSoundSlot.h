#pragma once
// A sound slot of the player: music, effects, interface sounds or voice.

#include <memory>
#include <string>

#include "file/ZmLayer.h"

namespace stage {
class Sound;
}

struct ZmSoundSlot : ZmLayer {
    std::shared_ptr<stage::Sound> MySound;  // null: the empty sound

    // Voice line (voice slot only): the text box's auto end waits while strFile names a voice.
    std::string strChar;  // speaker group of the pending line; "" for none
    std::string strFile;  // the current voice file; "" for none
};
