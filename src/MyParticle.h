#pragma once
// The particle layer above the images and below the text box: a preset's sprites drift, turn and
// fade over the scene, each reborn at the end of its life. It keeps its own clock and draws all its
// sprites in one batch.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/display/Container.h"
#include "stage/display/SpriteBatch.h"

namespace stage {
class Clock;
}

class MyParticle : public stage::Container {
public:
    // What the layer takes from the platform.
    struct Platform {
        const stage::Clock* clock = nullptr;                         // the platform's milliseconds
        std::function<double()> random;                              // r in [0, 1)
        std::function<stage::NodePtr(const std::string&)> makeArt;  // a sprite symbol by name
    };
    static constexpr int kLight = 0, kSnow = 1, kRain = 2, kFlower = 3;
    // The field sprites show in, from the layer's origin.
    static constexpr double kFieldWidth = 800, kFieldHeight = 480;

    // iType: -1 off, 0 to 3 a preset.
    MyParticle(int iType, Platform platform);

    // Once per frame; the layer measures its own time, so the frame time is not used.
    void update(int64_t iFrameTime);
    // -1 switches the layer off and lets the sprites fade; 0 to 3 replace them with a preset's.
    // Other values are ignored.
    void setParticleType(int iType);
    // Removes a preset's sprites at once, then switches off.
    void stopParticle();

    // One per sprite, in the sprites' order.
    struct Record {
        int64_t iStartTime = 0;
        double m_iTime = 0;  // life, ms
        double iAlpha_S = 0, iAlpha_E = 0;
        double m_iV_X = 0, m_iV_Y = 0;  // px per second
    };
    const std::vector<Record>& records() const { return m_pRecord; }
    const std::vector<stage::Sprite>& sprites() const;

    int m_iType = -1;
    int64_t m_dNowTime = 0;

    // The active preset.
    int m_iCount = 0;
    double m_iV_X_S = 0, m_iV_X_E = 0, m_iV_Y_S = 0, m_iV_Y_E = 0;
    double m_iX = 0, m_iY = 0, m_iW = 0, m_iH = 0;
    double m_iSize_S = 0, m_iSize_E = 0;
    double m_iTime_S = 0, m_iTime_E = 0;
    double m_iStart_S = 0, m_iStart_E = 0;
    double m_iRotate = 0;
    double m_iAlpha_S_S = 0, m_iAlpha_S_E = 0, m_iAlpha_E_S = 0, m_iAlpha_E_E = 0;
    int m_iStart_Fade = 0;
    std::string m_strBlendmode = "normal";

private:
    int64_t now() const;
    double between(double lower, double upper);
    void loadPreset(int iType);
    void removeSprites();
    void place(size_t i);
    void fadeOff();
    void step(size_t i, double dt);

    Platform m_pPlatform;
    std::shared_ptr<stage::SpriteBatch> m_pBatch;
    std::vector<Record> m_pRecord;
};
