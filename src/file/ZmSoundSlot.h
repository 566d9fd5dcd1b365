#pragma once
// A sound slot of the player: music, effects, interface sounds or voice.

#include <memory>
#include <optional>
#include <string>

#include "file/ZmLayer.h"

namespace stage {
class Channel;
class Sound;
}

struct ZmSoundSlot : ZmLayer {
    std::shared_ptr<stage::Sound> MySound;  // null: the empty sound

    // Voice line (voice slot only): the text box's auto end waits while strFile names a voice.
    std::string strChar;  // speaker group of the pending line; "" for none
    std::string strFile;  // the current voice file; "" for none

    // Music and effects: the object wanted, the one before the last change, the playing channel and
    // the repeat count of the next start (none: the sound stops).
    std::string strObjectPre;
    std::shared_ptr<stage::Channel> MyCh;
    std::optional<double> iCount;

    // Music and effect sounds: the effect or click sound, and the character effect channels ("#ef1" to
    // "#ef3") of the effects slot, each a sound and its playing channel. Null: the empty sound, no channel.
    std::shared_ptr<stage::Sound> MyFX;
    std::shared_ptr<stage::Sound> MyFX_C1, MyFX_C2, MyFX_C3;
    std::shared_ptr<stage::Channel> MyCh_C1, MyCh_C2, MyCh_C3;
};
