#include "stage/render/Damage.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "stage/display/Bitmap.h"
#include "stage/display/Container.h"
#include "stage/display/SpriteBatch.h"
#include "stage/render/Content.h"
#include "stage/render/MaskPlan.h"
#include "stage/render/NodeSlot.h"

namespace stage {

namespace {

Rect grow(Rect r, IntPoint m) {
    if (r.empty()) return r;
    return {r.x - m.x, r.y - m.y, r.width + 2.0 * m.x, r.height + 2.0 * m.y};
}

// A bitmap's clear texels change no pixel, whatever the blend or mask, unless an alpha offset on the
// way (`clearShows`) raises them.
Rect contentStageBounds(const Node& n, const Matrix& m, bool clearShows) {
    if (auto* batch = dynamic_cast<const SpriteBatch*>(&n)) return m.mapRect(batch->contentBounds());
    Content content = contentOf(n);
    if (!content.picture) return {};
    Rect local = content.rect;
    if (!n.filters().empty()) {
        local = grow(local, filterMargin(n.filters()));
    } else if (!clearShows && dynamic_cast<const Bitmap*>(&n)) {
        local = reachOf(*content.picture, local, 1);
        if (local.empty()) return {};
    }
    return m.mapRect(local);
}

bool raisesClear(const Node& n) { return n.colorTransform().alphaOffset > 0; }

class DamageWalk {
public:
    explicit DamageWalk(const SlotOwner& owner) : owner_(owner) {}
    std::vector<Rect> damage;

    Rect refresh(Node& n, const Matrix& parentToStage, bool forced, bool clearShows) {
        NodeSlot& slot = slotOf(n, owner_);
        bool self = n.changed();
        if (!forced && !self && !n.subtreeChanged()) return slot.drawnBounds;
        Rect old = slot.drawnBounds;
        Rect now = drawnBounds(n, parentToStage * n.localMatrix(), forced || self, clearShows || raisesClear(n), slot);
        slot.drawnBounds = now;
        if (!forced && !self) return now;
        OwnDrawing drawing = ownDrawingOf(n, parentToStage);
        if (self) damageOwnChange(n, slot, drawing, old, now);
        slot.drawing = std::move(drawing);
        return now;
    }

private:
    Rect drawnBounds(Node& n, const Matrix& m, bool forced, bool clearShows, NodeSlot& slot) {
        if (!n.visible() || n.isMask()) return {};
        Rect b = contentStageBounds(n, m, clearShows);
        auto* c = dynamic_cast<Container*>(&n);
        if (!c) return b;
        std::vector<ChildRecord> previous = std::move(slot.children);
        slot.children.clear();
        for (const NodePtr& child : c->children()) {
            Rect cb = refresh(*child, m, forced, clearShows);
            slot.children.push_back({child.get(), cb});
            b = b.unite(cb);
        }
        if (n.changed()) damageChildListChanges(previous, slot.children, *c);
        if (!n.filters().empty()) b = grow(b, filterMargin(n.filters()));
        return b;
    }

    // Children that left, or that a new node took the address of, take their old area with them;
    // a new order redraws every child that stayed.
    void damageChildListChanges(const std::vector<ChildRecord>& before, const std::vector<ChildRecord>& after,
                                const Container& c) {
        std::unordered_set<const Node*> present;
        for (const ChildRecord& r : after) present.insert(r.node);
        std::vector<const Node*> stayed;
        for (const ChildRecord& r : before) {
            bool gone = !present.contains(r.node);
            if (gone || c.childAt(c.indexOf(r.node))->changed()) damage.push_back(r.bounds);
            if (!gone) stayed.push_back(r.node);
        }
        std::vector<const Node*> order;
        for (const ChildRecord& r : after) {
            if (std::ranges::find(stayed, r.node) != stayed.end()) order.push_back(r.node);
        }
        if (order == stayed) return;
        for (const ChildRecord& r : before) damage.push_back(r.bounds);
        for (const ChildRecord& r : after) damage.push_back(r.bounds);
    }

    // A container that changed only by its list of children is handled child by child; a node whose
    // rectangle mask alone changed redraws only what the mask shows or hides anew.
    void damageOwnChange(const Node& n, NodeSlot& slot, const OwnDrawing& drawing, Rect old, Rect now) {
        ContainerState state = stateOf(n);
        const bool same = state == slot.state;
        slot.state = std::move(state);
        if (same && dynamic_cast<const Container*>(&n) && !n.contentPicture() && !n.mask()) return;
        if (same && drawing.maskArea && slot.drawing.maskArea && drawing.looksLike(slot.drawing)) {
            const IntRect changed = changedBounds(*slot.drawing.maskArea, *drawing.maskArea);
            damage.push_back(toRect(changed).intersect(old.unite(now)));
            return;
        }
        damage.push_back(old);
        damage.push_back(now);
    }

    // A mask in the tree is placed by its own parent; a free one sits in its user's parent space.
    static OwnDrawing ownDrawingOf(const Node& n, const Matrix& parentToStage) {
        OwnDrawing d;
        d.comparable = !dynamic_cast<const SpriteBatch*>(&n);
        Content content = contentOf(n);
        if (content.picture) d.content = keyOf(*content.picture);
        d.contentRect = content.rect;
        d.smoothing = n.smoothing();
        if (const Node* mask = n.mask().get()) {
            const Matrix maskParent = mask->parent() ? mask->parent()->matrixTo(nullptr) : parentToStage;
            d.maskArea = solidMaskArea(*mask, maskParent);
        }
        return d;
    }

    const SlotOwner& owner_;
};

// A node is noted once, though a mask can be reached twice or mask its own masker: a cleared node
// ends the walk, and without clearing the nodes seen do.
void note(Node& n, const SlotOwner& owner, bool clear, std::unordered_set<Node*>& seen) {
    if (!n.changed() && !n.subtreeChanged()) return;
    if (!clear && !seen.insert(&n).second) return;
    // Content pictures tell their own changes by their revision; only caches of subtrees go stale.
    if (n.subtreeChanged()) slotOf(n, owner).cacheStale = true;
    if (clear) n.clearChanged();
    if (n.mask()) note(*n.mask(), owner, clear, seen);
    if (auto* c = dynamic_cast<Container*>(&n)) {
        for (const NodePtr& child : c->children()) note(*child, owner, clear, seen);
    }
}

}  // namespace

DamageRegion collectDamage(Node& root, IntRect stage, const SlotOwner& owner) {
    DamageWalk walk(owner);
    walk.refresh(root, Matrix{}, false, false);
    const Rect area = toRect(stage);
    DamageRegion region;
    for (const Rect& d : walk.damage) {
        if (d.empty()) continue;
        if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.width) || !std::isfinite(d.height)) {
            return stage;
        }
        region.add(d.intersect(area).roundOut().intersect(stage));
    }
    return region;
}

void noteChanges(Node& root, const SlotOwner& owner, bool clear) {
    std::unordered_set<Node*> seen;
    note(root, owner, clear, seen);
}

}  // namespace stage
