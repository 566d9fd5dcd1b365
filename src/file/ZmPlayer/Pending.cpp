// Entry points the main loop already calls whose bodies come with their own issues. Each issue moves
// its entry out of this file into its own source.

#include "MyParticle.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"

// The backlog panel's issue fills this.
void ZmUI::onSetPre() {}

// The particle layer's issue fills this.
void MyParticle::update(int64_t) {}
