// Entry points that the platform's events reach. Input, keys and activation are filled by their
// own issues.

#include "file/ZmPlayer.h"

void ZmPlayer::_onKeyBack() {}
void ZmPlayer::_onKeyMenu() {}
void ZmPlayer::_onAct() {}
void ZmPlayer::_onDeact() {}
