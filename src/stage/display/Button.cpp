#include "stage/display/Button.h"

namespace stage {

void Button::setUpState(NodePtr n) {
    up_ = std::move(n);
    showState();
}

void Button::setOverState(NodePtr n) {
    over_ = std::move(n);
    showState();
}

void Button::setDownState(NodePtr n) {
    down_ = std::move(n);
    showState();
}

void Button::setHitState(NodePtr n) { hit_ = std::move(n); }

void Button::setState(ButtonState s) {
    if (s == state_) return;
    state_ = s;
    showState();
}

// A state without art of its own shows the up state.
void Button::showState() {
    const NodePtr* shown = &up_;
    if (state_ == ButtonState::Over && over_) shown = &over_;
    if (state_ == ButtonState::Down && down_) shown = &down_;
    if (numChildren() == 1 && childAt(0) == shown->get()) return;
    if (!*shown && numChildren() == 0) return;
    removeAllChildren();
    if (*shown) addChild(*shown);
}

// The button itself is the target, hit where its hit state (else its up state) covers.
Node* Button::hitTest(Point parentPoint) {
    if (!enabled_ || !hittable() || !maskAllows(parentPoint)) return nullptr;
    const NodePtr& area = hit_ ? hit_ : up_;
    std::optional<Point> local = toLocal(parentPoint);
    if (!area || !local || !area->coversPoint(*local)) return nullptr;
    return this;
}

}  // namespace stage
