#pragma once
// The particle layer above the images and below the text box. Filled by the particle issue; until
// then it is a container that stays switched off.

#include <cstdint>

#include "stage/display/Container.h"

class MyParticle : public stage::Container {
public:
    // iType: -1 off, 0 to 3 a preset.
    explicit MyParticle(int iType) : m_iType(iType) {}

    // Once per frame, with the frame time in milliseconds.
    void update(int64_t iFrameTime);

    // Scene machine
    // -1 switches the layer off, 0 to 3 start a preset; a placeholder in ZmPlayer/ScenePending.cpp
    // until the particle issue lands.
    void setParticleType(int iType);

    int m_iType;
};
