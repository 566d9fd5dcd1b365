#pragma once
// A container with numbered frames (1-based). Each timeline entry puts one child on a range of
// frames; moving to another frame adds and removes children by their ranges, and a child present on
// both frames stays the same object with its state. While playing, the clip advances one frame per
// rendered frame and wraps from the last frame to the first.

#include <vector>

#include "stage/display/Container.h"

namespace stage {

struct TimelineEntry {
    NodePtr node;
    int firstFrame = 1;
    int lastFrame = 1;
    // Per-frame placement (x, y, alpha ...) is not keyed; a child keeps what code sets on it.
};

class Clip : public Container {
public:
    // Entries in stacking order (first is lowest). Shows frame 1 and starts playing when there is
    // more than one frame.
    void setTimeline(std::vector<TimelineEntry> entries, int totalFrames);

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    bool playing() const { return playing_; }
    void gotoAndStop(int frame);  // clamped to 1..totalFrames
    void gotoAndPlay(int frame);
    void play();
    void stop();
    void nextFrame();  // advances (with wrap) without changing the playing state
    // The children a frame shows, lowest first, whichever frame stands now.
    std::vector<NodePtr> frameChildren(int frame) const;

    // Advances every playing clip in a tree by one frame; called once per rendered frame. The tree's
    // root keeps the list of its playing clips, so nothing else is walked.
    static void advanceTree(Container& root);

private:
    void showFrame(int frame);
    void rebuild();
    void switchListed();
    void noteChildren();
    static bool marksJoining(const Node& node, bool quiet);
    static void passTo(std::vector<NodePtr>& rest, std::vector<NodePtr>::iterator last, std::vector<NodePtr>& list);
    bool onFrame(const TimelineEntry& e) const;
    bool shown(const TimelineEntry& e) const;
    bool holdsFrame() const;
    bool undrawn() const;
    void setPlaying(bool playing);
    std::vector<TimelineEntry> timeline_;
    int currentFrame_ = 1;
    int totalFrames_ = 1;
    bool playing_ = false;
    bool uniqueNodes_ = true;  // no node stands in two entries
    // By entry: its node is a child. Holds while listed_ and the list has had no edit since listedAt_.
    std::vector<char> attached_;
    bool listed_ = false;
    uint64_t listedAt_ = 0;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace stage
