/*
 * Turns pointer positions into events on the tree, keeps button states in step with them and
 * forwards text and frame ticks. Each pointer call finds its target, updates the press and hover
 * state, and only then dispatches, so handlers see the settled state. Pressed, hovered and focused
 * nodes are held weakly, so one that dies is simply forgotten.
 */
#include "stage/display/Stage.h"

#include <vector>

#include "stage/display/Button.h"
#include "stage/display/Clip.h"
#include "stage/display/TextField.h"

namespace stage {

namespace {

NodePtr owning(Node* node) { return node ? node->weak_from_this().lock() : nullptr; }

}  // namespace

Stage::Stage() : root_(std::make_shared<Container>()) {}

NodePtr Stage::targetAt(Point p) const {
    NodePtr hit = owning(root_->hitTest(p));
    return hit ? hit : root_;
}

void Stage::pointerDown(double x, double y) {
    pointer_ = {x, y};
    NodePtr target = targetAt(pointer_);
    down_ = true;
    // Set before updateHover, which reads both the flag and this node to choose Down rather than
    // Over.
    pressed_ = target;
    updateHover(target.get());
    auto field = std::dynamic_pointer_cast<TextField>(target);
    // Pressing anything but an input field drops the focus. This precedes the dispatch, so a press
    // handler can still set its own.
    setFocus(field && field->isInput() ? field : nullptr);
    dispatch(PointerKind::Press, target.get(), x, y);
}

void Stage::pointerMove(double x, double y) {
    pointer_ = {x, y};
    NodePtr target = targetAt(pointer_);
    updateHover(target.get());
    dispatch(PointerKind::Move, target.get(), x, y);
}

void Stage::pointerUp(double x, double y) { release({x, y}, true); }

// A cancelled press was never completed by the user, so it makes no click.
void Stage::pointerCancel() {
    if (down_) release(pointer_, false);
}

void Stage::release(Point p, bool allowClick) {
    pointer_ = p;
    // A strong reference keeps the pressed node alive through the release handlers, so the later
    // comparison and events stay valid.
    NodePtr pressed = pressed_.lock();
    bool wasDown = down_;
    // Cleared before updateHover so that a button still under the pointer goes to Over, not Down.
    down_ = false;
    pressed_.reset();
    NodePtr target = targetAt(p);
    updateHover(target.get());
    dispatch(PointerKind::Release, target.get(), p.x, p.y, !allowClick);
    // Pressing A and releasing on B sends Release to B, then ReleaseOutside to A; both on A give
    // Release, then Click.
    if (!wasDown || !pressed) return;
    if (pressed != target) {
        dispatch(PointerKind::ReleaseOutside, pressed.get(), p.x, p.y, !allowClick);
    } else if (allowClick) {
        dispatch(PointerKind::Click, target.get(), p.x, p.y);
    }
}

void Stage::textInput(std::string_view text) {
    if (std::shared_ptr<TextField> field = focus_.lock()) field->typeText(text);
}

TextField* Stage::focus() const { return focus_.lock().get(); }

void Stage::setFocus(const std::shared_ptr<TextField>& field) { focus_ = field; }

void Stage::deactivate() {
    // Runs first, so a held press ends before the handler hears of the deactivation.
    pointerCancel();
    if (onDeactivate) onDeactivate();
}

void Stage::frame() {
    Clip::advanceTree(*root_);
    if (onFrame) onFrame();
}

// The path is held before any handler runs: handlers may remove or replace nodes on it, and may
// replace their own handler.
void Stage::dispatch(PointerKind kind, Node* target, double x, double y, bool cancelled) {
    std::vector<NodePtr> path;
    for (Node* n = target; n; n = n->parent()) {
        if (NodePtr held = owning(n)) path.push_back(std::move(held));
    }
    for (const NodePtr& node : path) {
        PointerHandler handler = node->handler(kind);
        if (handler) handler({kind, x, y, target, node.get(), cancelled});
    }
}

void Stage::updateHover(Node* hit) {
    NodePtr previous = hovered_.lock();
    hovered_ = owning(hit);
    if (previous.get() != hit) updateButton(previous.get(), false);
    updateButton(hit, true);
}

// Over while the pointer is on it, down while it also holds the press that began on it.
void Stage::updateButton(Node* node, bool underPointer) {
    auto* button = dynamic_cast<Button*>(node);
    if (!button) return;
    if (!underPointer) {
        button->setState(ButtonState::Up);
    } else {
        bool holdsPress = down_ && pressed_.lock().get() == node;
        button->setState(holdsPress ? ButtonState::Down : ButtonState::Over);
    }
}

}  // namespace stage
