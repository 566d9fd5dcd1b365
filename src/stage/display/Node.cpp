/*
 * Keeps a node's placement, look, mask and pointer handlers, answers where it lies and whether a
 * point hits it, and records what must be drawn again. Setters that alter the drawing store the
 * value and call markChanged only when it differs; that flags the node, passes the change to the
 * nodes it masks, and then flags the ancestors. Geometry rests on localMatrix, which leads one
 * step up, and matrixTo, which chains those steps. Hit tests take a point in the parent's space
 * and bring it down through toLocal.
 */
#include "stage/display/Node.h"

#include <algorithm>
#include <cmath>

#include "stage/display/Button.h"
#include "stage/display/Container.h"
#include "stage/display/TextField.h"

namespace stage {

namespace {

// Stores the value and reports whether it differed.
template <class T>
bool assign(T& field, const T& value) {
    // NaN never equals itself, so storing one in a number field counts as a change on each call.
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

Node::~Node() {
    // The mask lists its users by plain pointer, so this node must leave the list before it is
    // gone.
    if (mask_) std::erase(mask_->maskUsers_, this);
}

void Node::setX(double v) {
    if (assign(x_, v)) markChanged();
}

void Node::setY(double v) {
    if (assign(y_, v)) markChanged();
}

void Node::setPosition(double x, double y) {
    bool moved = assign(x_, x);
    // The assign stands first because a true moved on the left of || would skip storing y.
    moved = assign(y_, y) || moved;
    if (moved) markChanged();
}

void Node::setScaleX(double v) {
    if (assign(scaleX_, v)) markChanged();
}

void Node::setScaleY(double v) {
    if (assign(scaleY_, v)) markChanged();
}

void Node::setRotation(double degrees) {
    if (assign(rotation_, degrees)) markChanged();
}

void Node::setAlpha(double v) {
    if (assign(alpha_, v)) markChanged();
}

void Node::setVisible(bool v) {
    if (assign(visible_, v)) markChanged();
}

double Node::width() const { return localMatrix().mapRect(localBounds()).width; }

double Node::height() const { return localMatrix().mapRect(localBounds()).height; }

// Keeps a mirrored node mirrored; a node without natural size cannot be sized by scaling.
void Node::setWidth(double w) {
    double natural = localBounds().width;
    if (!(natural > 0) || !std::isfinite(w)) return;
    // With a natural width of 50 and a scale of -1, a width of 100 gives -2. A width of 0 stores
    // -0.0 there, so the mirroring survives until the next call.
    setScaleX(std::copysign(w / natural, scaleX_));
}

void Node::setHeight(double h) {
    double natural = localBounds().height;
    if (!(natural > 0) || !std::isfinite(h)) return;
    setScaleY(std::copysign(h / natural, scaleY_));
}

void Node::setColorTransform(const ColorTransform& ct) {
    if (assign(colorTransform_, ct)) markChanged();
}

void Node::setBlendMode(BlendMode m) {
    if (assign(blendMode_, m)) markChanged();
}

void Node::setFilters(std::vector<GlowFilter> f) {
    if (filters_ == f) return;
    filters_ = std::move(f);
    markChanged();
}

// Both the old and the new mask change between being drawn as themselves and not.
void Node::setMask(std::shared_ptr<Node> mask) {
    if (mask == mask_) return;
    if (mask_) {
        std::erase(mask_->maskUsers_, this);
        mask_->markChanged();
    }
    // This may release the last reference to the old mask, so that one is unlinked and marked
    // above, while mask_ still holds it.
    mask_ = std::move(mask);
    if (mask_) {
        mask_->maskUsers_.push_back(this);
        mask_->markChanged();
    }
    markChanged();
}

void Node::setCacheAsBitmap(bool v) {
    if (assign(cacheAsBitmap_, v)) markChanged();
}

void Node::setHandler(PointerKind kind, PointerHandler handler) {
    handlers_[static_cast<int>(kind)] = std::move(handler);
}

bool Node::hasPointerHandlers() const {
    return std::ranges::any_of(handlers_, [](const PointerHandler& h) { return static_cast<bool>(h); });
}

bool Node::isInteractive() const {
    if (hasPointerHandlers() || dynamic_cast<const Button*>(this)) return true;
    const auto* field = dynamic_cast<const TextField*>(this);
    return field && field->isInput();
}

Matrix Node::localMatrix() const {
    // The rightmost factor applies first: scale, then rotate, then move. Unrotated, with scale 2
    // and x_ 10, a local x of 3 lands at 16.
    return Matrix::translation(x_, y_) * Matrix::rotation(rotation_) * Matrix::scaling(scaleX_, scaleY_);
}

Matrix Node::matrixTo(const Node* ancestor) const {
    if (ancestor == this) return {};
    Matrix m = localMatrix();
    // Each parent's matrix goes on the left, as it applies after those below. An ancestor that is
    // not on the chain gives the same result as nullptr.
    for (const Node* p = parent_; p && p != ancestor; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Rect Node::localBounds() const { return contentBounds(); }

Rect Node::bounds(const Node* space) const { return matrixTo(space).mapRect(localBounds()); }

Point Node::globalToLocal(Point stagePoint) const { return matrixTo(nullptr).inverted().apply(stagePoint); }

Point Node::localToGlobal(Point localPoint) const { return matrixTo(nullptr).apply(localPoint); }

bool Node::hitTestContent(Point local) const { return contentBounds().contains(local); }

Node* Node::hitTest(Point parentPoint) {
    if (!hittable() || !maskAllows(parentPoint)) return nullptr;
    std::optional<Point> local = toLocal(parentPoint);
    // A node without handlers of its own is still returned when an ancestor is interactive.
    if (!local || !hitTestContent(*local) || !underInteractive()) return nullptr;
    return this;
}

bool Node::coversPoint(Point parentPoint) const {
    std::optional<Point> local = toLocal(parentPoint);
    return local && hitTestContent(*local);
}

std::optional<Point> Node::toLocal(Point parentPoint) const {
    Matrix m = localMatrix();
    // A scale of 0 flattens the node, so no local point corresponds and it cannot be hit.
    if (!m.invertible()) return std::nullopt;
    return m.inverted().apply(parentPoint);
}

// A mask in the tree is placed by its own parent; a free one sits in this node's parent space.
bool Node::maskAllows(Point parentPoint) const {
    if (!mask_) return true;
    Point maskPoint = parentPoint;
    if (mask_->parent_) {
        // The point goes up to the stage and down into the space of the mask's parent. With
        // unscaled parents at x 100 and x 30 on the stage, 5 becomes 105, then 75.
        Point stagePoint = parent_ ? parent_->localToGlobal(parentPoint) : parentPoint;
        maskPoint = mask_->parent_->globalToLocal(stagePoint);
    }
    // hitTest would not do here: hittable is false for a node in use as a mask.
    return mask_->coversPoint(maskPoint);
}

bool Node::underInteractive() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n->isInteractive()) return true;
    }
    return false;
}

bool Node::hittable() const { return visible_ && mouseEnabled_ && !isMask(); }

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

const Node* Node::root() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::markChanged() {
    // Set before the users are told, so a ring of masks stops when it comes back here.
    changed_ = true;
    markMaskUsers();
    markAncestors();
}

// Stops at the first ancestor already flagged: the walk above it was done when it was flagged.
// Masks on the way still pass the change on, as their users may lie anywhere.
void Node::markAncestors() {
    for (Node* p = parent_; p; p = p->parent_) {
        p->markMaskUsers();
        // This holds only if no ancestor's flag is cleared while one below it stays set; later
        // changes would stop at the lower flag.
        if (p->subtreeChanged_) return;
        p->subtreeChanged_ = true;
    }
}

// Skipping users already changed also ends cycles of nodes masking each other.
void Node::markMaskUsers() {
    for (Node* user : maskUsers_) {
        if (!user->changed_) user->markChanged();
    }
}

}  // namespace stage
