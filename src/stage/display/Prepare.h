#pragma once
// Drawing the pictures of shapes and text fields ahead of their first showing, so that the frame
// that shows them has only to upload and compose them.

#include "stage/display/Node.h"

namespace stage {

// Draws the content of a node and its visible descendants; hidden branches are left as they are.
void prepareContent(const Node& root);

}  // namespace stage
