#pragma once
// The layer record of an image instruction or a call image.

#include <memory>
#include <optional>
#include <string>

#include "file/ZmLayer.h"
#include "stage/display/Node.h"

struct ZmImageLayer : ZmLayer {
    std::shared_ptr<stage::Node> MyImg;  // a child of MyView named strID
    std::string strEx;                   // "input", "timer", "button", "output" or ""
    double iExActive = 0;
    bool bReserve = false;               // kept through render resets
    std::optional<std::string> ifo_ID;   // leave effect; set only on call images
    int iActionTag = 0;                  // 1 on a record that a show tag built by running its instruction again
};
