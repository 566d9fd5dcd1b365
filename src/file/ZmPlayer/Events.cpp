// Entry points that the platform's events reach. Each body comes with its own issue, which moves it
// out of this file.

#include "file/ZmPlayer.h"

// The keys' issue fills these.
void ZmPlayer::_onKeyBack() {}
void ZmPlayer::_onKeyMenu() {}

// The activation issue fills these.
void ZmPlayer::_onAct() {}
void ZmPlayer::_onDeact() {}
