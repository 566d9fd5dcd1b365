#pragma once
// The stage: a fixed-size root container and the dispatch of input to the tree.
//
// Pointer events go to the topmost visible, mouse-enabled object under the pointer and then bubble
// to its ancestors up to the root; over empty stage they go to the root alone. A click is a press
// and a release on the same object; a release elsewhere sends release-outside to the pressed object.
// Handlers may change the tree: the path is taken before any handler runs.

#include <functional>
#include <memory>

#include "stage/display/Container.h"

namespace stage {

class TextField;

enum class Key : uint8_t { Back, Menu };

class Stage {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    Stage();

    const std::shared_ptr<Container>& root() const { return root_; }

    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    // The pointer left the window or the window lost focus with a press held: ends it as a release
    // at the last known position, marked cancelled, so no press can stay stuck.
    void pointerCancel();
    bool pointerIsDown() const { return down_; }
    Point pointerPosition() const { return pointer_; }

    // Typed text goes to the focused input field.
    void textInput(std::string_view text);
    TextField* focus() const;
    void setFocus(const std::shared_ptr<TextField>& field);

    std::function<void(Key)> onKey;
    std::function<void()> onActivate;
    std::function<void()> onDeactivate;
    std::function<void()> onFrame;  // once per frame, after clips advanced, before drawing
    void key(Key k) { if (onKey) onKey(k); }
    void activate() { if (onActivate) onActivate(); }
    void deactivate();

    // One frame: every playing clip advances, then the frame handler runs.
    void frame();

private:
    // The topmost hit object, or the root over empty stage.
    NodePtr targetAt(Point p) const;
    void release(Point p, bool allowClick);
    void dispatch(PointerKind kind, Node* target, double x, double y, bool cancelled = false);
    void updateHover(Node* hit);
    void updateButton(Node* node, bool underPointer);
    std::shared_ptr<Container> root_;
    std::weak_ptr<Node> pressed_;
    std::weak_ptr<Node> hovered_;
    std::weak_ptr<TextField> focus_;
    Point pointer_{};
    bool down_ = false;
};

}  // namespace stage
