#pragma once
// The one running slide effect of the menu object: which effect, when it started and what panel it
// moves. Idle while strAction is empty.

#include <cstdint>
#include <memory>
#include <string>

#include "stage/display/Node.h"

struct ZmMenuEffect {
    std::string strAction;              // "OpenMenu", "CloseMenu", "OpenAll", "CloseAll", "OpenMain"; "" idle
    int64_t iStartTime = 0;             // runtime clock, ms
    int64_t iActionTime = 500;          // ms
    std::shared_ptr<stage::Node> pData;  // the panel it moves; null for the menu-only effects
};
