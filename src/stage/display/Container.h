#pragma once
// A node with children, drawn bottom (index 0) to top.

#include <cstdint>
#include <string_view>

#include "stage/display/Node.h"

namespace stage {

class Clip;

class Container : public Node {
public:
    ~Container() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<NodePtr>& children() const { return children_; }
    Node* childAt(int index) const;  // null when out of range
    // The first child with this name, within this container only.
    Node* child(std::string_view name) const;
    template <class T>
    T* childAs(std::string_view name) const { return dynamic_cast<T*>(child(name)); }
    // A path of names separated by "." ("MySystem.MyLog.MyText0"), each looked up in its parent.
    Node* find(std::string_view path) const;
    int indexOf(const Node* child) const;  // -1 when not a child

    // Adding a node that has a parent removes it from that parent first.
    void addChild(NodePtr child);
    void insertChild(NodePtr child, int index);  // index clamped to 0..numChildren
    NodePtr removeChild(Node* child);            // null when not a child
    NodePtr removeChildAt(int index);
    void removeAllChildren();
    void setChildIndex(Node* child, int index);

    Rect localBounds() const override;
    Node* hitTest(Point parentPoint) override;
    bool coversPoint(Point parentPoint) const override;

    // When false, the children are not hit (the container itself still may be, by its content).
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // Kept as clips start, stop, join and leave, so the frame's advance skips branches without one.
    int playingClips() const override { return playingClips_; }

    // The playing clips of the tree this container is the root of, in the order they started or
    // joined; empty below the root.
    const std::vector<Clip*>& trackedClips() const { return tracked_; }

protected:
    // Adding and removing without marking the change, for a subtree that is not drawn.
    void attachChild(NodePtr child, int index, bool mark);
    NodePtr detachChild(int index, bool mark);
    // The bookkeeping of joining and leaving without touching the list, for a subclass that
    // rebuilds the list itself. Joining fails when the node is this container or an ancestor.
    bool adoptChild(const NodePtr& child, bool mark);
    void releaseChild(Node& child, bool mark);
    std::vector<NodePtr>& childList() { return children_; }
    // Counts the edits of the list through the public calls, so a subclass can tell that its own
    // last rebuild still stands.
    uint64_t childEdits() const { return childEdits_; }
    // A clip of this subtree (or this clip itself) started or stopped playing.
    void trackPlaying(Clip& clip, bool playing);

private:
    void addPlayingClips(int delta);
    Container& treeRoot();
    void adoptTracked(Container& joined);
    void releaseTracked(Container& left);

    int playingClips_ = 0;
    uint64_t childEdits_ = 0;
    std::vector<Clip*> tracked_;
    std::vector<NodePtr> children_;
    bool mouseChildren_ = true;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace stage
