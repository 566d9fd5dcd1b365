#pragma once
// The fields every entry of the layer table has. The renderer and the render reset dispatch on
// strNode and then take the record as its kind.

#include <cstdint>
#include <string>

struct ZmLayer {
    virtual ~ZmLayer() = default;

    std::string strNode;   // "content", "switch", "background", "image", "bgm" or "sound"
    int iStartAction = 0;  // 1 while its transition or action runs
    int64_t iStartTime = 0;
    int64_t iActionTime = 0;  // 0 shows the end state at once
    std::string strID;
    std::string strObject;
    std::string strEffect;
    std::string strMode;  // "in" or "out"
    double iMulti = 0;
    int64_t iActionMove = 0;  // > 0 delays the motion, < 0 ends it that much before the transition
};
