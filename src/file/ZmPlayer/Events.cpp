// Entry points that the platform's events and the display tree's handlers reach. Input, keys,
// activation and the choice box are filled by their own issues.

#include "file/ZmPlayer.h"

void ZmPlayer::_onKeyBack() {}
void ZmPlayer::_onKeyMenu() {}
void ZmPlayer::_onAct() {}
void ZmPlayer::_onDeact() {}
void ZmPlayer::QV_Select_Click(const std::string&) {}
