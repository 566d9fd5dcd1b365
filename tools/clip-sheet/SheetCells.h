#pragma once
// The cells of the review sheet: every frame of every clip symbol and every state of every button.

#include <string>
#include <vector>

#include "stage/clips/ClipLibrary.h"

struct SheetCell {
    std::string label;   // "MyMouse 3/24", "MyOk over"
    stage::NodePtr node; // what to draw; null for an empty state
};

std::vector<SheetCell> sheetCells(stage::ClipLibrary& library);
