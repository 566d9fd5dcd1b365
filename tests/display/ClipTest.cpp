/*
 * Tests a container whose children follow a timeline. An entry gives a child with its first and
 * last frame, both inclusive, and the order of the entries is the stacking order. A frame change
 * swaps the children that differ, while those on both frames keep their state and those placed by
 * code keep their place. Playing clips are moved on by one walk over a tree, and containers count
 * the playing clips below them while the root lists them. A frame change marks the tree for
 * redrawing depending on whether the result can be drawn.
 */
#include <gtest/gtest.h>

#include <functional>

#include "display/DisplayFixtures.h"
#include "stage/display/Clip.h"

namespace stage {
namespace {

using test::box;
using test::clearTree;

// Five frames: a on 1..5, b on 2..3, c on 1..4; stacking order a, b, c.
struct FiveFrames {
    ClipPtr clip = std::make_shared<Clip>();
    NodePtr a = box(1, 1), b = box(1, 1), c = box(1, 1);
    // The ranges are nested, so going forward b leaves first, on frame 4, and c follows on frame
    // 5.
    FiveFrames() { clip->setTimeline({{a, 1, 5}, {b, 2, 3}, {c, 1, 4}}, 5); }
};

TEST(Clip, FramesShowTheChildrenOfTheirRangesInStackingOrder) {
    FiveFrames t;
    const std::vector<std::vector<NodePtr>> expected = {
        {t.a, t.c}, {t.a, t.b, t.c}, {t.a, t.b, t.c}, {t.a, t.c}, {t.a}};
    // Goes forward one frame at a time, then jumps from 5 back to 2, so children are checked both
    // when they leave and when they return to their place in the order.
    for (int frame : {1, 2, 3, 4, 5, 2, 1, 3}) {
        SCOPED_TRACE(frame);
        t.clip->gotoAndStop(frame);
        EXPECT_EQ(t.clip->currentFrame(), frame);
        EXPECT_EQ(t.clip->children(), expected[static_cast<size_t>(frame - 1)]);
        // frameChildren must give the same answer for a frame wherever the clip stands, so all
        // five frames are asked for at each stop.
        for (int other = 1; other <= 5; ++other) {
            EXPECT_EQ(t.clip->frameChildren(other), expected[static_cast<size_t>(other - 1)]) << other;
        }
    }
}

TEST(Clip, AChildOnBothFramesKeepsItsState) {
    FiveFrames t;
    t.a->setX(42);
    t.a->setAlpha(0.5);
    // The range 1..5 covers every stop here, so a is not taken out and the values set by code must
    // survive, although b and c come and go.
    t.clip->gotoAndStop(5);
    t.clip->gotoAndStop(2);
    EXPECT_EQ(t.clip->childAt(0), t.a.get());
    EXPECT_DOUBLE_EQ(t.a->x(), 42);
    EXPECT_DOUBLE_EQ(t.a->alpha(), 0.5);
}

TEST(Clip, AChildInTwoRangesStaysThroughBothAndLeavesBetweenThem) {
    auto clip = std::make_shared<Clip>();
    NodePtr a = box(1, 1), b = box(1, 1);
    // The two entries for a overlap on frame 2 and must give one child there, not two. The second
    // entry comes after b, yet frame 3 still expects a below b, in the place of its first entry.
    clip->setTimeline({{a, 1, 2}, {b, 1, 4}, {a, 2, 3}}, 4);
    const std::vector<std::vector<NodePtr>> expected = {{a, b}, {a, b}, {a, b}, {b}};
    for (int frame : {1, 2, 3, 4, 1, 3}) {
        clip->gotoAndStop(frame);
        EXPECT_EQ(clip->children(), expected[static_cast<size_t>(frame - 1)]) << frame;
    }
}

TEST(Clip, ChildrenThatCodeAddedOrMovedKeepTheirPlaceThroughFrameChanges) {
    struct Case {
        const char* name;
        std::function<void(FiveFrames&, const ContainerPtr& x)> setUp;  // on frame 1
        std::vector<int> frames;
        std::function<std::vector<NodePtr>(const FiveFrames&, const ContainerPtr& x)> expected;
    };
    // The clip starts on frame 1 with a and c, and frame 2 brings in b, which goes directly above
    // a, its lower neighbour in the timeline. With x between a and c the result is a, b, x, c;
    // with a moved above c, the order c, a becomes c, a, b.
    const Case cases[] = {
        {"added on top", [](FiveFrames& t, const ContainerPtr& x) { t.clip->addChild(x); }, {2},
         [](const FiveFrames& t, const ContainerPtr& x) { return std::vector<NodePtr>{t.a, t.b, t.c, x}; }},
        {"added on top, through a frame without b and c", [](FiveFrames& t, const ContainerPtr& x) { t.clip->addChild(x); },
         {5, 2}, [](const FiveFrames& t, const ContainerPtr& x) { return std::vector<NodePtr>{t.a, t.b, t.c, x}; }},
        {"added between a and c", [](FiveFrames& t, const ContainerPtr& x) { t.clip->insertChild(x, 1); }, {2},
         [](const FiveFrames& t, const ContainerPtr& x) { return std::vector<NodePtr>{t.a, t.b, x, t.c}; }},
        {"a moved above c", [](FiveFrames& t, const ContainerPtr&) { t.clip->setChildIndex(t.a.get(), 1); }, {2},
         [](const FiveFrames& t, const ContainerPtr&) { return std::vector<NodePtr>{t.c, t.a, t.b}; }},
        {"c taken by another container", [](FiveFrames& t, const ContainerPtr& x) { x->addChild(t.c); }, {2},
         [](const FiveFrames& t, const ContainerPtr&) { return std::vector<NodePtr>{t.a, t.b, t.c}; }},
    };
    for (const Case& c : cases) {
        // Hiding the clip may spare redrawing, but it must not change the list of children or
        // their order.
        for (bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (hidden ? ", hidden" : ""));
            FiveFrames t;
            ContainerPtr x = test::container();
            t.clip->setVisible(!hidden);
            c.setUp(t, x);
            for (int frame : c.frames) t.clip->gotoAndStop(frame);
            EXPECT_EQ(t.clip->children(), c.expected(t, x));
            // The list alone would not show a child that still has its old parent. When x has
            // taken c, the frame change has to bring c back as a real child of the clip.
            for (const NodePtr& child : t.clip->children()) EXPECT_EQ(child->parent(), t.clip.get());
        }
    }
}

TEST(Clip, FrameNumbersAreClamped) {
    FiveFrames t;
    // Pairs of the frame asked for and the frame shown. Numbers below 1 give 1 and numbers above 5
    // give 5, unlike nextFrame, which wraps from the last frame to the first.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {6, 5}, {1000, 5}};
    for (auto [asked, shown] : cases) {
        t.clip->gotoAndStop(asked);
        EXPECT_EQ(t.clip->currentFrame(), shown) << asked;
    }
}

TEST(Clip, PlayStateFollowsTheCalls) {
    FiveFrames t;
    EXPECT_TRUE(t.clip->playing());  // more than one frame
    t.clip->gotoAndStop(3);
    EXPECT_FALSE(t.clip->playing());
    // nextFrame moves the clip and leaves the play state as it was: stopped here, playing after
    // gotoAndPlay below.
    t.clip->nextFrame();
    EXPECT_EQ(t.clip->currentFrame(), 4);
    EXPECT_FALSE(t.clip->playing());
    t.clip->gotoAndPlay(5);
    EXPECT_TRUE(t.clip->playing());
    t.clip->nextFrame();
    EXPECT_EQ(t.clip->currentFrame(), 1);  // wraps
    t.clip->stop();
    EXPECT_FALSE(t.clip->playing());
    t.clip->play();
    EXPECT_TRUE(t.clip->playing());

    auto single = std::make_shared<Clip>();
    // With a single frame there is nothing to advance to, so setTimeline does not start the clip.
    single->setTimeline({}, 1);
    EXPECT_FALSE(single->playing());
}

TEST(Clip, AdvanceTreeMovesEveryPlayingClipOnceAndWraps) {
    auto root = test::container();
    auto outer = std::make_shared<Clip>();
    auto inner = std::make_shared<Clip>();
    auto stopped = std::make_shared<Clip>();
    inner->setTimeline({}, 3);
    stopped->setTimeline({}, 3);
    // This has to come after setTimeline, which sets a clip of several frames playing.
    stopped->stop();
    // The inner clip is a child on both frames of the outer one, so it is not removed and keeps
    // its own position: the outer clip goes 1, 2, 1, 2 while the inner one goes 1, 2, 3, 1.
    outer->setTimeline({{inner, 1, 2}}, 2);
    root->addChild(outer);
    root->addChild(stopped);

    Clip::advanceTree(*root);
    EXPECT_EQ(outer->currentFrame(), 2);
    EXPECT_EQ(inner->currentFrame(), 2);
    EXPECT_EQ(stopped->currentFrame(), 1);
    Clip::advanceTree(*root);
    EXPECT_EQ(outer->currentFrame(), 1);
    EXPECT_EQ(inner->currentFrame(), 3);
    Clip::advanceTree(*root);
    EXPECT_EQ(inner->currentFrame(), 1);
}

TEST(Clip, EveryContainerCountsThePlayingClipsBelowIt) {
    auto root = test::container();
    auto branch = test::container();
    auto clip = std::make_shared<Clip>();
    auto still = std::make_shared<Clip>();
    clip->setTimeline({}, 3);
    still->setTimeline({}, 1);
    branch->addChild(clip);
    branch->addChild(still);
    EXPECT_EQ(branch->playingClips(), 1);
    root->addChild(branch);
    EXPECT_EQ(root->playingClips(), 1);
    // gotoAndPlay sets even a clip of one frame playing, so the root now counts two.
    still->gotoAndPlay(1);
    EXPECT_EQ(root->playingClips(), 2);
    clip->stop();
    // The second stop finds the clip already stopped and must not lower the count again.
    clip->stop();
    EXPECT_EQ(root->playingClips(), 1);
    clip->play();
    // Both clips play at this point, so the root falls from 2 to 1 when this one leaves.
    branch->removeChild(still.get());
    EXPECT_EQ(root->playingClips(), 1);
    EXPECT_EQ(still->playingClips(), 1) << "a clip keeps its own count when it leaves";
    root->addChild(clip);  // moves it out of the branch
    EXPECT_EQ(branch->playingClips(), 0);
    EXPECT_EQ(root->playingClips(), 1);
    root->removeAllChildren();
    EXPECT_EQ(root->playingClips(), 0);
    Clip::advanceTree(*root);
    EXPECT_EQ(clip->currentFrame(), 1) << "a clip out of the tree does not advance";
}

// Nine frames are enough to set the clip playing and to let these tests advance it a few times
// without a wrap.
ClipPtr playingClip() {
    auto clip = std::make_shared<Clip>();
    clip->setTimeline({}, 9);
    return clip;
}

TEST(Clip, TheRootTracksThePlayingClipsAsTheyJoinLeaveStartAndStop) {
    auto root = test::container();
    auto branch = test::container();
    ClipPtr a = playingClip(), b = playingClip(), self = playingClip();
    branch->addChild(a);
    // The branch has no parent yet, so it is a root itself and keeps the list. When it joins
    // another container, its entries move to the new root and its own list becomes empty.
    EXPECT_EQ(branch->trackedClips(), std::vector<Clip*>{a.get()});
    root->addChild(b);
    root->addChild(branch);
    root->addChild(self);
    EXPECT_EQ(root->trackedClips(), (std::vector<Clip*>{b.get(), a.get(), self.get()}));
    EXPECT_TRUE(branch->trackedClips().empty()) << "only the root keeps the list";

    Clip::advanceTree(*branch);
    EXPECT_EQ(a->currentFrame(), 2) << "below the root only the subtree advances";
    EXPECT_EQ(b->currentFrame(), 1);

    b->stop();
    // The branch becomes a root again and takes the entry for a with it. As b left the list by
    // stopping, self is the only one that remains.
    root->removeChild(branch.get());
    EXPECT_EQ(root->trackedClips(), std::vector<Clip*>{self.get()});
    EXPECT_EQ(branch->trackedClips(), std::vector<Clip*>{a.get()});
    Clip::advanceTree(*root);
    EXPECT_EQ(a->currentFrame(), 2) << "a clip that left does not advance";
    EXPECT_EQ(b->currentFrame(), 1) << "a stopped clip does not advance";
    EXPECT_EQ(self->currentFrame(), 2);

    b->play();
    root->addChild(branch);
    Clip::advanceTree(*root);
    EXPECT_EQ(a->currentFrame(), 3) << "a clip that came back advances again";
    EXPECT_EQ(b->currentFrame(), 2) << "a clip that plays again advances again";
}

TEST(Clip, APlayingClipOutlivesItsDestroyedParentAndStillAdvancesWhereItGoes) {
    auto root = test::container();
    auto holder = test::container();
    auto branch = test::container();
    ClipPtr clip = playingClip();
    branch->addChild(clip);
    holder->addChild(branch);
    // The holder was the root that kept the list. Its destruction has to hand the entry for the
    // clip to the branch, or the branch would be a root with a playing clip that it does not know
    // of.
    holder.reset();
    EXPECT_EQ(branch->trackedClips(), std::vector<Clip*>{clip.get()});
    root->addChild(branch);
    Clip::advanceTree(*root);
    EXPECT_EQ(clip->currentFrame(), 2);
}

// Three frames: a pose held over frames 1 and 2, another on frame 3.
struct HeldPose {
    std::shared_ptr<Container> root = test::container();
    std::shared_ptr<Container> holder = test::container();
    ClipPtr clip = std::make_shared<Clip>();
    NodePtr held = box(1, 1), next = box(1, 1);
    HeldPose() {
        clip->setTimeline({{held, 1, 2}, {next, 3, 3}}, 3);
        holder->addChild(clip);
        root->addChild(holder);
        // The renderer clears the flags of what it has seen; a child off the frame is seen later.
        clearTree(*root);
        // clearTree follows children(), which on frame 1 contains held but not next. Left marked,
        // next would make the hidden cases mark the tree too, as the last case shows.
        next->clearChanged();
    }
};

TEST(Clip, AFrameChangeMarksTheTreeOnlyWhereItCanBeDrawn) {
    struct Case {
        const char* name;
        std::function<void(HeldPose&)> setUp;
        // Calls of nextFrame, counted from frame 1: one step reaches frame 2, where held stays,
        // and two reach frame 3, where next replaces it.
        int steps;
        bool marked;
    };
    // A hidden clip or container normally holds back the mark, since the new pose cannot be seen.
    // The mark is still needed when the clip serves as a mask, when the hidden container above it
    // is cached, or when the child coming in carries a change made while it was off the frame.
    const Case cases[] = {
        {"a pose held over the next frame", [](HeldPose&) {}, 1, false},
        {"a new pose", [](HeldPose&) {}, 2, true},
        {"a hidden clip", [](HeldPose& t) { t.clip->setVisible(false); }, 2, false},
        {"a clip in a hidden container", [](HeldPose& t) { t.holder->setVisible(false); }, 2, false},
        {"a hidden clip drawn as a mask",
         [](HeldPose& t) {
             t.clip->setVisible(false);
             t.root->addChild(box(1, 1));
             // The holder is child 0, so child 1 is the box just added, which now uses the hidden
             // clip as its mask.
             t.root->childAt(1)->setMask(t.clip);
         },
         2, true},
        {"a clip under a hidden cached container",
         [](HeldPose& t) {
             t.holder->setVisible(false);
             t.holder->setCacheAsBitmap(true);
         },
         2, true},
        {"a hidden clip taking a child changed while off its frame",
         [](HeldPose& t) {
             t.clip->setVisible(false);
             // The child is off the frame, so the clearTree that follows setUp does not reach it,
             // and its mark is still there when frame 3 takes it in.
             t.next->setX(5);
         },
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldPose t;
        c.setUp(t);
        // Hiding and adding nodes in setUp mark the tree as well, and those marks must not be
        // taken for the frame change's own.
        clearTree(*t.root);
        for (int i = 0; i < c.steps; ++i) t.clip->nextFrame();
        // The children must be right even where no mark is expected: a hidden clip may skip the
        // redraw but not the frame change.
        EXPECT_EQ(t.clip->children(), t.clip->frameChildren(t.clip->currentFrame()));
        EXPECT_EQ(t.root->subtreeChanged(), c.marked);
    }
}

TEST(Clip, AClipShownByAFrameChangeWaitsForTheNextFrame) {
    auto root = test::container();
    auto outer = std::make_shared<Clip>();
    auto late = std::make_shared<Clip>();
    late->setTimeline({}, 3);
    // The late clip becomes a child when the walk moves the outer clip to frame 2. The same walk
    // must not go on to advance it, or its first frame would never be shown.
    outer->setTimeline({{late, 2, 2}}, 2);
    root->addChild(outer);

    Clip::advanceTree(*root);
    ASSERT_EQ(late->parent(), outer.get());
    EXPECT_EQ(late->currentFrame(), 1);
}

}  // namespace
}  // namespace stage
