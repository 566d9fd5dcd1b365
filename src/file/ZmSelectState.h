#pragma once
// The choice box record. The case lists are indexed 1 to 7; index 0 stays empty.

#include <array>
#include <memory>
#include <string>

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

    // Choice box: the running choice and its cases.
    int iAction = 0;  // 0 fading in, 1 waiting, 2 chosen, 3 fading out, 4 acting
    double iX = 0;
    double iY = 0;
    std::string strCurrent;  // the option that carries the cursor
    std::array<std::string, kCases + 1> strGo_;
    std::array<double, kCases + 1> strPage_{};  // 0-based
    std::array<std::string, kCases + 1> strFunc_;
    std::array<std::string, kCases + 1> strCall_;
    std::array<std::string, kCases + 1> strIf_;
    std::array<std::string, kCases + 1> strTag_;
    std::string strGo;
    double strPage = 0;
    std::string strFunc;
    std::string strCall;
    std::string strIf;
    std::string strTag;
    int iTimeout_ID = 0;  // 0: no time-out case
    double iTimeout_Time = 0;  // seconds
    // End of the choice box's block.
};
