#include "stage/display/Clip.h"

#include <algorithm>
#include <unordered_set>

namespace stage {

void Clip::setTimeline(std::vector<TimelineEntry> entries, int totalFrames) {
    removeAllChildren();
    timeline_ = std::move(entries);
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

// Children of the frame stay the same objects; new ones go in just above the entry below them,
// so the timeline's stacking order holds whatever else code added.
void Clip::showFrame(int frame) {
    currentFrame_ = std::clamp(frame, 1, totalFrames_);
    auto onFrame = [this](const TimelineEntry& e) {
        return e.node && e.firstFrame <= currentFrame_ && currentFrame_ <= e.lastFrame;
    };
    std::unordered_set<const Node*> shown;
    for (const TimelineEntry& e : timeline_) {
        if (onFrame(e)) shown.insert(e.node.get());
    }
    for (const TimelineEntry& e : timeline_) {
        if (e.node && !shown.contains(e.node.get()) && e.node->parent() == this) removeChild(e.node.get());
    }
    int cursor = 0;
    for (const TimelineEntry& e : timeline_) {
        if (!onFrame(e)) continue;
        int at = indexOf(e.node.get());
        if (at < 0) {
            insertChild(e.node, cursor);
            at = cursor;
        }
        cursor = at + 1;
    }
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
// given subtree advance.
void Clip::advanceTree(Container& root) {
    if (root.playingClips() == 0) return;
    Container* top = &root;
    while (top->parent()) top = top->parent();
    std::vector<Clip*> clips;
    std::vector<NodePtr> keepAlive;
    for (Clip* clip : top->trackedClips()) {
        if (top != &root && !isWithin(*clip, root)) continue;
        clips.push_back(clip);
        if (NodePtr owner = clip->weak_from_this().lock()) keepAlive.push_back(std::move(owner));
    }
    for (Clip* clip : clips) {
        if (clip->playing()) clip->nextFrame();
    }
}

}  // namespace stage
