#pragma once
// Small trees for the display tests: opaque boxes and containers with recorded pointer events.

#include <memory>
#include <string>
#include <vector>

#include "stage/display/Bitmap.h"
#include "stage/display/Container.h"

namespace stage::test {

inline std::shared_ptr<Bitmap> box(int w, int h, double x = 0, double y = 0) {
    auto b = std::make_shared<Bitmap>(std::make_shared<Picture>(*Picture::create(w, h)));
    b->setPosition(x, y);
    return b;
}

inline std::shared_ptr<Container> container(std::string name = {}) {
    auto c = std::make_shared<Container>();
    c->setName(std::move(name));
    return c;
}

inline void clearTree(Node& n) {
    n.clearChanged();
    if (auto* c = dynamic_cast<Container*>(&n)) {
        for (const NodePtr& child : c->children()) clearTree(*child);
    }
}

}  // namespace stage::test
