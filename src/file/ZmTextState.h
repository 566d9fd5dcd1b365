#pragma once
// The text box record, always at depth 0 of the layer table.

#include <cstdint>
#include <memory>

#include "file/ZmLayer.h"
#include "stage/display/Clip.h"
#include "stage/display/Container.h"
#include "stage/display/TextField.h"

struct ZmTextState : ZmLayer {
    std::shared_ptr<stage::Container> MyRoot;
    std::shared_ptr<stage::Clip> MyBack;
    std::shared_ptr<stage::Clip> MyHead;
    std::shared_ptr<stage::TextField> MyTest;
    std::shared_ptr<stage::TextField> MyTestCursor;
    std::shared_ptr<stage::TextField> MyText;
    std::shared_ptr<stage::TextField> MyText_Body;
    std::shared_ptr<stage::TextField> MyText_Line;
    std::shared_ptr<stage::Clip> MyMouse;
    int64_t iPosAction = 0;  // typing position, in code points
    int iTagWait = 0;        // 1 while a wait tag holds the text
};
