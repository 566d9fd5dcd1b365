#pragma once
// One of the two background slots: its root, the empty first child, the picture and the wipe mask.

#include <memory>

#include "file/ZmLayer.h"
#include "stage/display/Container.h"

struct ZmBackSlot : ZmLayer {
    std::shared_ptr<stage::Container> MyRoot;
    std::shared_ptr<stage::Container> MyBlack;
    std::shared_ptr<stage::Container> MyBack;  // the current picture at child position 1, or null
    std::shared_ptr<stage::Container> MyMask;
};
