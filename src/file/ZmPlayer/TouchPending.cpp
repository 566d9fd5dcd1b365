// The script buttons' issue fills this: a tap on a hotspot fires its button.

#include "file/ZmPlayer.h"

void ZmPlayer::onButtonClickID(const std::string&, const std::string&) {}
