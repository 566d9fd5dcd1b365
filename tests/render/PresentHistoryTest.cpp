/*
 * Checks the arithmetic that decides which drawable pixels a present must refresh, with no
 * renderer involved. Stage areas are first mapped through the letterbox on their own; then
 * sequences of presents are played, each through one history. Regions are compared as sorted text,
 * so a mismatch prints readable rectangles. Within a sequence the steps build on one another:
 * inserting or moving one changes what later steps should expect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stage/render/PresentHistory.h"

namespace stage {
namespace {

constexpr IntPoint kStage{1280, 720};
constexpr IntPoint kSame{1280, 720};
constexpr IntPoint kWide{1480, 720};     // bars of 100 at the sides
constexpr IntPoint kLarge{1920, 1080};   // scaled by 1.5
constexpr IntRect kAll{0, 0, 1280, 720};

std::string text(IntRect r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Sorting makes the order of the rectangles irrelevant, but not how an area is split: the same
// area cut into other rectangles gives another text. An empty region gives an empty string.
std::string text(const DamageRegion& region) {
    std::vector<std::string> parts;
    for (IntRect r : region.rects()) parts.push_back(text(r));
    std::ranges::sort(parts);
    std::string all;
    for (const std::string& p : parts) all += p + ";";
    return all;
}

DamageRegion regionOf(std::initializer_list<IntRect> rects) {
    DamageRegion region;
    for (IntRect r : rects) region.add(r);
    return region;
}

TEST(PresentHistory, AStageAreaMapsToTheDrawablePixelsItCanChange) {
    struct Case {
        IntRect stage;
        IntPoint drawable;
        IntRect expected;
    };
    // In the first 1.5 case 10,20 30x40 grows to 9,19 32x42, whose edges scale to 13.5..61.5 and
    // 28.5..91.5; rounding outwards gives 13..62 and 28..92, hence 49x64.
    const Case cases[] = {
        {{10, 20, 30, 40}, kSame, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, kWide, {110, 20, 30, 40}},
        {{1270, 0, 50, 10}, kSame, {1270, 0, 10, 10}},    // clipped to the stage
        {{10, 20, 30, 40}, kLarge, {13, 28, 49, 64}},     // grown by a stage pixel, then scaled out
        {{0, 0, 10, 10}, kLarge, {0, 0, 17, 17}},         // grown, but not onto the bars
        {{0, 0, 1280, 720}, {1920, 1200}, {0, 60, 1920, 1080}},
        {{}, kSame, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.stage) + " in " + std::to_string(c.drawable.x) + "x" + std::to_string(c.drawable.y));
        const Letterbox box = Letterbox::fit(c.drawable.x, c.drawable.y, kStage.x, kStage.y);
        EXPECT_EQ(text(stageToDrawable(c.stage, box, kStage)), text(c.expected));
    }
}

// Only a back buffer that keeps its frame, showing the stage texel for pixel, can stand for the stage.
TEST(PresentHistory, FramesAreDrawnIntoAWindowThatKeepsTheStageUnscaled) {
    struct Case {
        BackBuffer backBuffer;
        IntPoint drawable;
        bool holds;
    };
    // Unscaled is not enough: 1280x800 shows the stage at scale 1, but bars of 40 above and below
    // shift it against the window.
    const Case cases[] = {
        {BackBuffer::Kept, kSame, true},   {BackBuffer::Kept, kWide, false},
        {BackBuffer::Kept, kLarge, false}, {BackBuffer::Kept, {1280, 800}, false},
        {BackBuffer::Aged, kSame, false},  {BackBuffer::Lost, kSame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.backBuffer)) + " " + std::to_string(c.drawable.x) + "x" +
                     std::to_string(c.drawable.y));
        EXPECT_EQ(windowHoldsStage(c.backBuffer, c.drawable, kStage), c.holds);
    }
}

struct Step {
    DamageRegion damage;
    bool whole;
    IntPoint drawable;
    // How many presents ago this back buffer was shown: 1 is the previous present, 0 means its
    // content is unknown.
    int age;
    // What must be redrawn to bring the back buffer up to date, which depends on how old its
    // content is.
    DamageRegion copy;
    // What changes against the frame shown before; smaller than the copy when an old buffer has to
    // catch up.
    DamageRegion show;
};

void play(BackBuffer kind, const std::vector<Step>& steps) {
    PresentHistory history(kind);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("present " + std::to_string(i + 1));
        const Step& s = steps[i];
        PresentRegion r = history.next(s.damage, s.whole, s.drawable, kStage, s.age);
        EXPECT_EQ(text(r.copy), text(s.copy));
        EXPECT_EQ(text(r.show), text(s.show));
    }
}

constexpr IntRect kA{10, 10, 20, 20};
constexpr IntRect kB{100, 200, 10, 10};
constexpr IntRect kC{500, 500, 4, 4};

TEST(PresentHistory, AKeptBackBufferIsRefreshedOnlyWhereTheStageChanged) {
    play(BackBuffer::Kept, {
                               {kA, false, kSame, 0, kAll, kAll},  // the first present is whole
                               {kB, false, kSame, 0, kB, kB},
                               {kA, true, kSame, 0, kAll, kAll},   // exposed
                               {kA, false, kSame, 0, kA, kA},
                               {kA, false, kWide, 0, IntRect{0, 0, 1480, 720}, IntRect{0, 0, 1480, 720}},  // resized
                               {kA, false, kWide, 0, IntRect{110, 10, 20, 20}, IntRect{110, 10, 20, 20}},
                           });
}

TEST(PresentHistory, AnAgedBackBufferIsRefreshedWithWhatChangedSinceItWasShown) {
    const DamageRegion ab = regionOf({kA, kB});
    // At age 2 the buffer holds the present before last, so the third step copies the damage of
    // steps two and three, kA and kB, while the screen changes in kB alone. In the last step age 2
    // reaches back to the eighth present, the resized one, so steps nine and ten count, each moved
    // right by the 100 pixel bar.
    play(BackBuffer::Aged, {
                               {kA, false, kSame, 0, kAll, kAll},
                               {kA, false, kSame, 1, kA, kA},
                               {kB, false, kSame, 2, ab, kB},
                               {kC, false, kSame, 3, regionOf({kA, kB, kC}), kC},
                               {kC, false, kSame, 0, kAll, kC},   // age unknown
                               {kC, false, kSame, 9, kAll, kC},   // older than remembered
                               {kA, false, kSame, 2, regionOf({kA, kC}), kA},
                               {kA, false, kWide, 1, IntRect{0, 0, 1480, 720}, IntRect{0, 0, 1480, 720}},
                               // from before the resize
                               {kA, false, kWide, 2, IntRect{0, 0, 1480, 720}, IntRect{110, 10, 20, 20}},
                               {kB, false, kWide, 2, regionOf({{110, 10, 20, 20}, {200, 200, 10, 10}}),
                                IntRect{200, 200, 10, 10}},
                           });
}

TEST(PresentHistory, ALostBackBufferIsRefreshedWhole) {
    // Even at age 1 the copy is whole, while the shown change stays kB.
    play(BackBuffer::Lost, {
                               {kA, false, kSame, 0, kAll, kAll},
                               {kB, false, kSame, 1, kAll, kB},
                           });
}

}  // namespace
}  // namespace stage
