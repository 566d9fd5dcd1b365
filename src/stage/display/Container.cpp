/*
 * Keeps an ordered child list and, with it, the parent pointers and the bookkeeping of playing
 * clips. Adding runs through attachChild and adoptChild, removing through detachChild and
 * releaseChild; adoptChild and releaseChild handle the links but leave this container's list to
 * the caller, which is how Clip swaps frames in bulk. Every container counts the playing clips in
 * its subtree, while the root alone lists them, so both must follow whenever a subtree joins or
 * leaves. The edit counter lets Clip notice that other code changed the list.
 */
#include "stage/display/Container.h"

#include <algorithm>

#include "stage/display/Clip.h"

namespace stage {

namespace {

// Only containers count playing clips.
Container& asContainer(Node& node) { return static_cast<Container&>(node); }

}  // namespace

Container::~Container() {
    // Children kept alive elsewhere must not point back at a dead parent, and become roots that
    // track their own playing clips.
    for (const NodePtr& c : children_) {
        c->parent_ = nullptr;
        if (c->playingClips() > 0) releaseTracked(asContainer(*c));
    }
}

Node* Container::childAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Where names repeat, the lowest child in the stack wins.
Node* Container::child(std::string_view name) const {
    for (const NodePtr& c : children_) {
        if (c->name() == name) return c.get();
    }
    return nullptr;
}

// Walks one name per dot: "menu.ok" looks for "menu" here, then "ok" inside it. An empty name, as
// in "a..b" or "a.", gives null, and so does a step into a node that is not a container.
Node* Container::find(std::string_view path) const {
    const Container* scope = this;
    while (scope) {
        size_t dot = path.find('.');
        std::string_view name = path.substr(0, dot);
        if (name.empty()) return nullptr;
        Node* found = scope->child(name);
        if (dot == std::string_view::npos || !found) return found;
        path.remove_prefix(dot + 1);
        scope = dynamic_cast<const Container*>(found);
    }
    return nullptr;
}

int Container::indexOf(const Node* child) const {
    auto it = std::ranges::find_if(children_, [child](const NodePtr& c) { return c.get() == child; });
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

void Container::addChild(NodePtr child) { insertChild(std::move(child), numChildren()); }

void Container::insertChild(NodePtr child, int index) { attachChild(std::move(child), index, true); }

void Container::attachChild(NodePtr child, int index, bool mark) {
    if (!child || !adoptChild(child, mark)) return;
    // Clamped only after adoption, because a child already in this container has just been taken
    // out and the list is one shorter. Adding A again to A, B, C asks for index 3, gets 2 and
    // yields B, C, A.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(child));
    ++childEdits_;
}

// Links the child without putting it in the list; the caller must do that when this returns true.
// A refusal changes nothing. The caller's pointer keeps the node alive while its old parent lets
// go of it.
bool Container::adoptChild(const NodePtr& child, bool mark) {
    // A node cannot hold itself or one of its ancestors.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child.get()) return false;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    child->parent_ = this;
    if (child->playingClips() > 0) {
        addPlayingClips(child->playingClips());
        adoptTracked(asContainer(*child));
    }
    if (mark) {
        child->markChanged();
        markChanged();
    }
    return true;
}

NodePtr Container::removeChild(Node* child) { return removeChildAt(indexOf(child)); }

NodePtr Container::removeChildAt(int index) { return detachChild(index, true); }

NodePtr Container::detachChild(int index, bool mark) {
    if (index < 0 || index >= numChildren()) return nullptr;
    NodePtr removed = std::move(children_[static_cast<size_t>(index)]);
    children_.erase(children_.begin() + index);
    ++childEdits_;
    releaseChild(*removed, mark);
    return removed;
}

void Container::releaseChild(Node& child, bool mark) {
    // Cleared first, because releaseTracked recognises the departing clips by walking up to a node
    // without a parent.
    child.parent_ = nullptr;
    if (child.playingClips() > 0) {
        addPlayingClips(-child.playingClips());
        releaseTracked(asContainer(child));
    }
    if (mark) markChanged();
}

void Container::removeAllChildren() {
    if (children_.empty()) return;
    for (const NodePtr& c : children_) {
        c->parent_ = nullptr;
        if (c->playingClips() == 0) continue;
        addPlayingClips(-c->playingClips());
        releaseTracked(asContainer(*c));
    }
    children_.clear();
    ++childEdits_;
    markChanged();
}

// Applies the change here and on every ancestor, so a count of zero means the whole subtree can be
// skipped.
void Container::addPlayingClips(int delta) {
    if (delta == 0) return;
    for (Container* c = this; c; c = c->parent_) c->playingClips_ += delta;
}

// Call only when the playing state really changes, as Clip::setPlaying does; a repeated call with
// true would count and list the clip twice.
void Container::trackPlaying(Clip& clip, bool playing) {
    addPlayingClips(playing ? 1 : -1);
    std::vector<Clip*>& list = treeRoot().tracked_;
    if (playing) {
        list.push_back(&clip);
    } else {
        std::erase(list, &clip);
    }
}

Container& Container::treeRoot() {
    Container* c = this;
    while (c->parent_) c = c->parent_;
    return *c;
}

// A tree that joins this one was a root: its list moves to this tree's root.
void Container::adoptTracked(Container& joined) {
    std::vector<Clip*>& list = treeRoot().tracked_;
    list.insert(list.end(), joined.tracked_.begin(), joined.tracked_.end());
    joined.tracked_.clear();
}

// A subtree that has just left this tree (it is a root now) takes its clips from this tree's root.
void Container::releaseTracked(Container& left) {
    std::vector<Clip*>& list = treeRoot().tracked_;
    // Clips that stay are moved to the front and those whose topmost ancestor is now the departed
    // node to the back, both in their old order.
    auto moved = std::stable_partition(list.begin(), list.end(), [&left](Clip* clip) {
        const Node* n = clip;
        while (n->parent()) n = n->parent();
        return n != &left;
    });
    left.tracked_.insert(left.tracked_.end(), moved, list.end());
    list.erase(moved, list.end());
}

void Container::setChildIndex(Node* child, int index) {
    int from = indexOf(child);
    if (from < 0) return;
    int to = std::clamp(index, 0, numChildren() - 1);
    if (from == to) return;
    auto first = children_.begin();
    if (from < to) {
        // Rotating shifts the children in between by one place and keeps their order: moving A
        // from 0 to 2 in A, B, C, D gives B, C, A, D.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
    ++childEdits_;
    markChanged();
}

Rect Container::localBounds() const {
    Rect r = contentBounds();
    for (const NodePtr& c : children_) {
        // A child's bounds are in its own coordinates, so its matrix maps them into this
        // container's first. Hidden children do not widen the result.
        if (c->visible()) r = r.unite(c->localMatrix().mapRect(c->localBounds()));
    }
    return r;
}

// Children are drawn above the container's own content, the last one on top.
Node* Container::hitTest(Point parentPoint) {
    if (!hittable() || !maskAllows(parentPoint)) return nullptr;
    std::optional<Point> local = toLocal(parentPoint);
    if (!local) return nullptr;
    if (mouseChildren_) {
        // Goes from the top child down, so the one drawn last gets the first chance. With
        // mouseChildren_ off, just the container's own content can be hit.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            if (Node* hit = (*it)->hitTest(*local)) return hit;
        }
    }
    if (hitTestContent(*local) && underInteractive()) return this;
    return nullptr;
}

// Purely geometric, unlike hitTest: it ignores masks and whether nodes are hittable, and skips
// hidden children. Button relies on it for its hit state, which is not among its children.
bool Container::coversPoint(Point parentPoint) const {
    std::optional<Point> local = toLocal(parentPoint);
    if (!local) return false;
    if (hitTestContent(*local)) return true;
    return std::ranges::any_of(children_, [&](const NodePtr& c) { return c->visible() && c->coversPoint(*local); });
}

}  // namespace stage
