#pragma once
// The choice box record. The case lists are indexed 1 to 7; index 0 stays empty.

#include <array>
#include <memory>

#include "file/ZmLayer.h"
#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/Container.h"
#include "stage/display/TextField.h"

struct ZmSelectState : ZmLayer {
    static constexpr int kCases = 7;

    std::shared_ptr<stage::Container> MyRoot;
    std::shared_ptr<stage::Clip> MyBack;
    std::shared_ptr<stage::TextField> MyHead;
    std::array<std::shared_ptr<stage::Button>, kCases + 1> MyButton;
    std::array<std::shared_ptr<stage::TextField>, kCases + 1> MySelect;
    std::shared_ptr<stage::Clip> MyCursor;
    double iInitAction = -1;  // the switch instruction the box was set up for
};
