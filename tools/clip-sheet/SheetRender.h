#pragma once
// Draws the sheet's cells through the stage renderer, one offscreen picture per cell, and lays
// them out in a grid with their labels under a checkerboard that shows transparency.

#include <optional>
#include <vector>

#include "SheetCells.h"
#include "stage/picture/Picture.h"
#include "stage/render/Renderer.h"

std::optional<stage::Picture> renderSheet(stage::Renderer& renderer, const std::vector<SheetCell>& cells);
