#pragma once
// A button with up, over, down and hit states. The hit state is never drawn; it decides where the
// button is hit (it falls back to the up state). The stage moves a button between states as the
// pointer enters, leaves, presses and releases it.

#include "stage/display/Container.h"

namespace stage {

enum class ButtonState : uint8_t { Up, Over, Down };

class Button : public Container {
public:
    void setUpState(NodePtr n);
    void setOverState(NodePtr n);
    void setDownState(NodePtr n);
    void setHitState(NodePtr n);
    const NodePtr& upState() const { return up_; }
    const NodePtr& overState() const { return over_; }
    const NodePtr& downState() const { return down_; }
    const NodePtr& hitState() const { return hit_; }

    ButtonState state() const { return state_; }
    void setState(ButtonState s);  // shows the matching state as the only child
    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    // The pointer shows a hand over the button.
    bool useHandCursor() const { return handCursor_; }
    void setUseHandCursor(bool v) { handCursor_ = v; }

    Node* hitTest(Point parentPoint) override;

private:
    void showState();
    NodePtr up_, over_, down_, hit_;
    ButtonState state_ = ButtonState::Up;
    bool enabled_ = true;
    bool handCursor_ = false;
};

}  // namespace stage
