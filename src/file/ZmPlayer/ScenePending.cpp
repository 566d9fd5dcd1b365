// Entry points the scene machine and the executor call whose bodies come with their own issues.
// Each issue moves its entry out of this file into its own source.

#include "MyParticle.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"

// The notices' issue fills this.
void ZmUI::setNotice(const std::string&) {}

// The particle layer's issue fills this.
void MyParticle::setParticleType(int iType) { m_iType = iType; }
