/*
 * Keeps the placements for one source node, unites their boxes and calls markChanged when the
 * source or the list changes.
 */
#include "stage/display/SpriteBatch.h"

namespace stage {

Matrix Sprite::matrix() const {
    // Scale applies first, then rotation, then translation, so size and turn both act about the
    // source's origin.
    return Matrix::translation(x, y) * Matrix::rotation(rotation) * Matrix::scaling(scale, scale);
}

void SpriteBatch::setSource(NodePtr source) {
    if (source == source_) return;
    source_ = std::move(source);
    markChanged();
}

std::span<Sprite> SpriteBatch::editSprites() {
    // Marked before the caller writes, so take a new span for each round of edits.
    markChanged();
    return sprites_;
}

void SpriteBatch::addSprite(const Sprite& sprite) {
    sprites_.push_back(sprite);
    markChanged();
}

void SpriteBatch::clearSprites() {
    if (sprites_.empty()) return;
    sprites_.clear();
    markChanged();
}

Rect SpriteBatch::contentBounds() const {
    if (!source_) return {};
    const Rect art = source_->localBounds();
    Rect all;
    for (const Sprite& s : sprites_)
        if (s.visible && s.alpha > 0) all = all.unite(s.matrix().mapRect(art));
    return all;
}

}  // namespace stage
