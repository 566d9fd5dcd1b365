/*
 * Ties per-node render data to the renderer that made it. slotOf() finds or replaces a node's slot
 * by comparing owners, and the destructor asks the same owner whether GL names are to be deleted
 * or forgotten. The other functions build values to compare, upload pictures and run glow filters.
 */
#include "stage/render/NodeSlot.h"

#include <algorithm>
#include <optional>

#include "stage/render/PixelTransfer.h"

namespace stage {

// Revision and size are part of the key because one address can stand for different contents over
// time.
PictureKey keyOf(const Picture& p) { return {&p, p.revision(), p.width(), p.height()}; }


void UploadedPicture::upload(const Picture& p) {
    if (!texture) texture = makeTexture();
    bool sameSize = p.width() == width && p.height() == height;
    uploadPicture(texture, p, sameSize);
    width = p.width();
    height = p.height();
}

bool OwnDrawing::looksLike(const OwnDrawing& o) const {
    const Rect& r = contentRect;
    const Rect& s = o.contentRect;
    // maskArea is left out on purpose: drawings that look alike but differ there changed only in
    // what the mask lets through.
    return comparable && o.comparable && content == o.content && r.x == s.x && r.y == s.y && r.width == s.width &&
           r.height == s.height && smoothing == o.smoothing;
}

ContainerState stateOf(const Node& n) {
    Matrix m = n.localMatrix();
    return {{m.a, m.b, m.c, m.d, m.tx, m.ty}, n.alpha(), n.visible(), n.colorTransform(), n.blendMode(),
            n.filters(), n.mask().get(), n.cacheAsBitmap()};
}

NodeSlot::~NodeSlot() {
    if (!owner.expired()) return;
    glow.texture.abandon();
    cacheGlow.texture.abandon();
    if (cache) {
        cache->texture.abandon();
        cache->framebuffer.abandon();
    }
}

NodeSlot& slotOf(Node& node, const std::shared_ptr<const void>& owner) {
    auto* slot = dynamic_cast<NodeSlot*>(node.renderSlot.get());
    // The same control block is the same owner, alive or not; no count is touched.
    if (slot && !slot->owner.owner_before(owner) && !owner.owner_before(slot->owner)) return *slot;
    // Destroys any previous slot, so references to it must not be kept across this call.
    node.renderSlot = std::make_unique<NodeSlot>(owner);
    return static_cast<NodeSlot&>(*node.renderSlot);
}

Picture applyFilters(const Picture& source, const std::vector<GlowFilter>& filters, IntPoint& offset) {
    offset = {};
    std::optional<Picture> result;
    for (const GlowFilter& f : filters) {
        result = applyGlow(result ? *result : source, f);
        IntPoint m = glowMargin(f);
        // Margins add up, since each filter works on the last one's grown result: 3 then 5 gives
        // an offset of 8.
        offset = {offset.x + m.x, offset.y + m.y};
    }
    return result ? std::move(*result) : source;
}

IntPoint filterMargin(const std::vector<GlowFilter>& filters) {
    IntPoint total{};
    for (const GlowFilter& f : filters) {
        IntPoint m = glowMargin(f);
        total = {total.x + m.x, total.y + m.y};
    }
    return total;
}

}  // namespace stage
