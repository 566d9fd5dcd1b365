#pragma once
// Many copies of one piece of art, each placed, scaled, turned and faded on its own, drawn by the
// renderer in a single pass. The art is any node (a clip, a bitmap); it is drawn once into a
// texture, so changing the art means giving a new source. The source is not part of the tree.

#include <memory>
#include <span>
#include <vector>

#include "stage/display/Node.h"

namespace stage {

struct Sprite {
    double x = 0, y = 0;  // where the source's origin lands, local space
    double scale = 1;
    double rotation = 0;  // degrees, clockwise
    double alpha = 1;     // drawn clamped to 0..1
    bool visible = true;

    Matrix matrix() const;  // the source's space to the batch's
};

class SpriteBatch : public Node {
public:
    explicit SpriteBatch(NodePtr source) : source_(std::move(source)) {}

    const NodePtr& source() const { return source_; }
    void setSource(NodePtr source);

    const std::vector<Sprite>& sprites() const { return sprites_; }
    // For changes in place; the batch counts as changed.
    std::span<Sprite> editSprites();
    void addSprite(const Sprite& sprite);
    void clearSprites();

    // The visible sprites' boxes.
    Rect contentBounds() const override;
    // Sprites are never hit.
    bool hitTestContent(Point) const override { return false; }

private:
    NodePtr source_;
    std::vector<Sprite> sprites_;
};

}  // namespace stage
