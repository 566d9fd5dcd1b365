#pragma once
// One of the two background slots: its root, the empty first child, the picture and the wipe mask.

#include <limits>
#include <memory>
#include <string>

#include "file/ZmLayer.h"
#include "stage/display/Container.h"

struct ZmBackSlot : ZmLayer {
    std::shared_ptr<stage::Container> MyRoot;
    std::shared_ptr<stage::Container> MyBlack;
    std::shared_ptr<stage::Container> MyBack;  // the current picture at child position 1, or null
    std::shared_ptr<stage::Container> MyMask;

    // Background transitions (ZmPlayer/Backgrounds.cpp).
    double iEffect = std::numeric_limits<double>::quiet_NaN();  // mask number of a wipe
    double iR = 255, iG = 255, iB = 255;                        // tint; plain until a transition sets it
    double ifi_x = 0, ifi_y = 0, ifi_w = 100, ifi_h = 100, ifi_d = 0;  // fade-in motion start
    std::string strfi_o = "none";
    double ifo_x = 0, ifo_y = 0, ifo_w = 100, ifo_h = 100, ifo_d = 0;  // fade-out motion end
    std::string strfo_o = "none";
    // End of background transitions.
};
