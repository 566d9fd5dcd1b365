#pragma once
// A passive script button under the click catcher, hit-tested on taps.

#include <string>

struct ZmHotspot {
    std::string strObject;
    std::string strID;
    double x = 0, y = 0;  // centre, stage pixels
    double width = 0, height = 0;
};
