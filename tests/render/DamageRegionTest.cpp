/*
 * Checks how a list of changed rectangles is kept short by merging, and how the area changed
 * between two states of one rectangle is found. The cases are tables of inputs and expected
 * rectangles, and both sides are turned into strings before they are compared, so a failure prints
 * readable coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stage/render/DamageRegion.h"

namespace stage {
namespace {

// Sorts the parts so that the order in which a region holds its rectangles does not matter. Empty
// rectangles are kept as "0,0 0x0;", so a region that failed to drop one would not match.
std::string text(const std::vector<IntRect>& rects) {
    std::vector<std::string> parts;
    for (IntRect r : rects) {
        parts.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                        std::to_string(r.height));
    }
    std::ranges::sort(parts);
    std::string all;
    for (const std::string& p : parts) all += p + ";";
    return all;
}

TEST(DamageRegion, CloseRectanglesMergeAndFarOnesStayApart) {
    struct Case {
        const char* name;
        std::vector<IntRect> added;
        std::vector<IntRect> expected;
    };
    std::vector<IntRect> diagonal;  // eight rectangles no two of which are close
    for (int i = 0; i < 8; ++i) diagonal.push_back({200 * i, 80 * i, 10, 10});
    std::vector<IntRect> crowded = diagonal;
    // The union with the first is 10 × 510 = 5100 pixels, against 210 × 90 = 18900 for two
    // diagonal neighbours, although the gap between those is shorter.
    crowded.push_back({0, 500, 10, 10});  // the nearest to the first, yet not close
    std::vector<IntRect> crowdedMerged(diagonal.begin() + 1, diagonal.end());
    crowdedMerged.push_back({0, 0, 10, 510});
    const Case cases[] = {
        {"empty ones are dropped", {{}, {5, 5, 0, 10}}, {}},
        {"overlapping", {{0, 0, 20, 20}, {10, 10, 20, 20}}, {{0, 0, 30, 30}}},
        {"contained", {{0, 0, 100, 100}, {10, 10, 5, 5}}, {{0, 0, 100, 100}}},
        {"side by side", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"a small gap", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 30, 10}}},
        {"far apart", {{0, 0, 10, 10}, {500, 500, 10, 10}}, {{0, 0, 10, 10}, {500, 500, 10, 10}}},
        {"a bridge joins two", {{0, 0, 100, 10}, {0, 200, 100, 10}, {0, 10, 100, 190}}, {{0, 0, 100, 210}}},
        {"at the limit", diagonal, diagonal},
        {"past the limit the nearest pair merges", crowded, crowdedMerged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRegion region;
        // Rectangles go in one by one, so in the bridge case the third has to join two that were
        // already kept apart.
        for (IntRect r : c.added) region.add(r);
        EXPECT_EQ(text(region.rects()), text(c.expected));
        EXPECT_LE(region.rects().size(), DamageRegion::kMaxRects);
    }
}

TEST(DamageRegion, BoundsAndAreaCoverItsRectangles) {
    DamageRegion region;
    EXPECT_TRUE(region.empty());
    region.add({10, 10, 10, 10});
    region.add(DamageRegion(IntRect{500, 300, 20, 5}));
    // The bounds run from 10 to 520 across and from 10 to 305 down; the area below counts only the
    // two rectangles, not the space between them.
    EXPECT_EQ(text({region.bounds()}), text({{10, 10, 510, 295}}));
    EXPECT_EQ(region.area(), 100 + 100);
}

TEST(DamageRegion, ChangedBoundsHoldWhatARectangleShowsOrHidesAnew) {
    struct Case {
        const char* name;
        Rect before;
        Rect after;
        IntRect expected;
    };
    // When one edge moves, only the strip it crossed is expected; when several move, one rectangle
    // covers both states, unchanged middle included. Fractional edges round outwards: from 10.3 to
    // 15.6 gives 10 to 16, six pixels wide.
    const Case cases[] = {
        {"unchanged", {0, 0, 10, 10}, {0, 0, 10, 10}, {}},
        {"grown to the right", {0, 0, 10, 10}, {0, 0, 15, 10}, {10, 0, 5, 10}},
        {"shrunk from the right", {0, 0, 15, 10}, {0, 0, 10, 10}, {10, 0, 5, 10}},
        {"grown down", {0, 0, 10, 10}, {0, 0, 10, 12}, {0, 10, 10, 2}},
        {"grown on both sides", {5, 0, 10, 10}, {0, 0, 20, 10}, {0, 0, 20, 10}},
        {"moved", {0, 0, 10, 10}, {20, 0, 10, 10}, {0, 0, 30, 10}},
        {"overlapping at a corner", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {"from nothing", {}, {5, 5, 10, 10}, {5, 5, 10, 10}},
        {"to nothing", {5, 5, 10, 10}, {0, 0, 0, 0}, {5, 5, 10, 10}},
        // The pixels the old and the new edge cross, both partly covered ones included.
        {"grown between fractional edges", {0, 0, 10.3, 10}, {0, 0, 15.6, 10}, {10, 0, 6, 10}},
        {"a fractional top edge", {0, 0.5, 10, 10}, {0, 0.5, 15, 10}, {0, 0, 15, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unchanged case needs an all-zero rectangle, since an empty one at another position
        // gives a different string.
        EXPECT_EQ(text({changedBounds(c.before, c.after)}), text({c.expected}));
    }
}

}  // namespace
}  // namespace stage
