#pragma once
// A text listing of a display tree for inspection: one node a line, indented two spaces per depth,
// with its name, kind, position, visibility and alpha, and a text field's text, quoted.

#include <string>

#include "stage/display/Node.h"

namespace stage {

std::string dumpTree(const Node& root);

}  // namespace stage
