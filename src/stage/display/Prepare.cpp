/*
 * Walks a tree from its root, skipping hidden branches, and asks for pictures only so that shapes
 * cache them.
 */
#include "stage/display/Prepare.h"

#include "stage/display/Container.h"

namespace stage {

void prepareContent(const Node& root) {
    if (!root.visible()) return;
    root.contentPicture();
    if (const auto* container = dynamic_cast<const Container*>(&root)) {
        for (const NodePtr& child : container->children()) prepareContent(*child);
    }
}

}  // namespace stage
