// Entry points the main loop already calls whose bodies come with their own issues. Each issue moves
// its entry out of this file into its own source.

#include "file/ZmUI.h"

// The backlog panel's issue fills this.
void ZmUI::onSetPre() {}
