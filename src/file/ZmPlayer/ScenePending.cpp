// Entry points the scene machine and the executor call whose bodies come with their own issues.
// Each issue moves its entry out of this file into its own source.

#include "MyParticle.h"

// The particle layer's issue fills this.
void MyParticle::setParticleType(int iType) { m_iType = iType; }
