#include "stage/display/Clip.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace stage {

void Clip::setTimeline(std::vector<TimelineEntry> entries, int totalFrames) {
    removeAllChildren();
    timeline_ = std::move(entries);
    std::unordered_set<const Node*> nodes;
    uniqueNodes_ = std::ranges::all_of(timeline_, [&](const TimelineEntry& e) { return !e.node || nodes.insert(e.node.get()).second; });
    totalFrames_ = std::max(totalFrames, 1);
    setPlaying(totalFrames_ > 1);
    showFrame(1);
}

void Clip::gotoAndStop(int frame) {
    setPlaying(false);
    showFrame(frame);
}

void Clip::gotoAndPlay(int frame) {
    setPlaying(true);
    showFrame(frame);
}

void Clip::play() { setPlaying(true); }

void Clip::stop() { setPlaying(false); }

void Clip::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    trackPlaying(*this, playing);
}

std::vector<NodePtr> Clip::frameChildren(int frame) const {
    std::vector<NodePtr> nodes;
    for (const TimelineEntry& e : timeline_) {
        if (e.node && e.firstFrame <= frame && frame <= e.lastFrame) nodes.push_back(e.node);
    }
    return nodes;
}

void Clip::nextFrame() { showFrame(currentFrame_ == totalFrames_ ? 1 : currentFrame_ + 1); }

bool Clip::onFrame(const TimelineEntry& e) const {
    return e.node && e.firstFrame <= currentFrame_ && currentFrame_ <= e.lastFrame;
}

// A node may stand in several entries; it stays while any of them is on the frame.
bool Clip::shown(const TimelineEntry& e) const {
    if (onFrame(e) || uniqueNodes_) return onFrame(e);
    return std::ranges::any_of(timeline_, [&](const TimelineEntry& other) { return other.node == e.node && onFrame(other); });
}

// Children of the frame stay the same objects; new ones go in just above the entry below them,
// so the timeline's stacking order holds whatever else code added.
void Clip::showFrame(int frame) {
    currentFrame_ = std::clamp(frame, 1, totalFrames_);
    if (listed_ && listedAt_ == childEdits()) {
        switchListed();
        return;
    }
    if (!holdsFrame()) rebuild();
    noteChildren();
}

// The list is rebuilt in one pass: the children not yet passed wait in `rest`, the next one at
// its back.
void Clip::rebuild() {
    const bool quiet = undrawn();
    for (const TimelineEntry& e : timeline_) {
        if (e.node && e.node->parent() == this && !shown(e)) releaseChild(*e.node, !quiet);
    }
    std::vector<NodePtr>& list = childList();
    std::vector<NodePtr> rest;
    rest.reserve(list.size());
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->parent() == this) rest.push_back(std::move(*it));
    }
    list.clear();
    for (const TimelineEntry& e : timeline_) {
        if (!onFrame(e)) continue;
        if (e.node->parent() != this) {
            if (adoptChild(e.node, marksJoining(*e.node, quiet))) list.push_back(e.node);
        } else if (auto at = std::ranges::find(rest.rbegin(), rest.rend(), e.node); at != rest.rend()) {
            passTo(rest, at.base() - 1, list);
        } else {
            // Code moved it below an entry passed already: what stands above it waits again.
            auto above = std::ranges::find(list, e.node) + 1;
            rest.insert(rest.end(), std::make_move_iterator(list.rbegin()),
                        std::make_move_iterator(std::make_reverse_iterator(above)));
            list.erase(above, list.end());
        }
    }
    passTo(rest, rest.begin(), list);
}

// The children are the nodes of the entries flagged in `attached_`, in timeline order, and no code
// has edited the list since: the frame's children are worked out from the entries alone, and only
// the nodes that leave or come are touched.
void Clip::switchListed() {
    bool held = true;
    for (size_t i = 0; i < timeline_.size() && held; ++i) held = onFrame(timeline_[i]) == (attached_[i] != 0);
    if (held) return;
    const bool quiet = undrawn();
    std::vector<NodePtr>& list = childList();
    std::vector<NodePtr> next;
    next.reserve(timeline_.size());
    size_t k = 0;
    for (size_t i = 0; i < timeline_.size(); ++i) {
        const TimelineEntry& e = timeline_[i];
        const bool on = onFrame(e);
        if (attached_[i]) {
            NodePtr& child = list[k++];
            if (on) next.push_back(std::move(child));
            else releaseChild(*child, !quiet);
        } else if (on) {
            if (!adoptChild(e.node, marksJoining(*e.node, quiet))) continue;
            next.push_back(e.node);
        }
        attached_[i] = on;
    }
    list = std::move(next);
    listedAt_ = childEdits();
}

// Whether the children are the nodes of some entries in timeline order and nothing else, and which.
void Clip::noteChildren() {
    const std::vector<NodePtr>& list = children();
    attached_.assign(timeline_.size(), 0);
    size_t k = 0;
    for (size_t i = 0; i < timeline_.size() && k < list.size(); ++i) {
        if (timeline_[i].node && list[k] == timeline_[i].node) {
            attached_[i] = 1;
            ++k;
        }
    }
    listed_ = uniqueNodes_ && k == list.size();
    listedAt_ = childEdits();
}

// A node that comes while the clip is not drawn is marked all the same where it is a mask or
// changed while away.
bool Clip::marksJoining(const Node& node, bool quiet) {
    return !quiet || node.isMask() || node.changed() || node.subtreeChanged();
}

// Moves the waiting children from the next one up to `last` (inclusive) onto the list.
void Clip::passTo(std::vector<NodePtr>& rest, std::vector<NodePtr>::iterator last, std::vector<NodePtr>& list) {
    list.insert(list.end(), std::make_move_iterator(rest.rbegin()),
                std::make_move_iterator(std::make_reverse_iterator(last)));
    rest.erase(last, rest.end());
}

// Every child of the current frame is in place and no other entry's child is: a pose held over
// several frames changes nothing.
bool Clip::holdsFrame() const {
    return std::ranges::all_of(timeline_, [this](const TimelineEntry& e) {
        return !e.node || onFrame(e) == (e.node->parent() == this);
    });
}

// A hidden clip draws nothing, so its frame changes need not be marked: showing it marks it and
// its subtree is measured again. Not so where it is drawn as a mask (visibility aside) or a cache
// above it, up to the hidden node, would keep the old frame.
bool Clip::undrawn() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (n->isMask() || n->cacheAsBitmap()) return false;
        if (!n->visible()) return true;
    }
    return false;
}

namespace {

bool isWithin(const Node& node, const Container& subtree) {
    for (const Node* n = &node; n; n = n->parent()) {
        if (n == &subtree) return true;
    }
    return false;
}

}  // namespace

// The clips are listed before any advances, so a frame change that adds or moves clips cannot make
// one advance twice or a newly shown one advance at once. Below the root, only the clips of the
// given subtree advance. The list's buffer is kept from frame to frame (taken out while in use).
void Clip::advanceTree(Container& root) {
    if (root.playingClips() == 0) return;
    Container* top = &root;
    while (top->parent()) top = top->parent();
    thread_local std::vector<std::pair<Clip*, NodePtr>> kept;
    std::vector<std::pair<Clip*, NodePtr>> clips = std::move(kept);
    for (Clip* clip : top->trackedClips()) {
        if (top != &root && !isWithin(*clip, root)) continue;
        clips.emplace_back(clip, clip->weak_from_this().lock());
    }
    for (const auto& [clip, owner] : clips) {
        if (clip->playing()) clip->nextFrame();
    }
    clips.clear();
    kept = std::move(clips);
}

}  // namespace stage
