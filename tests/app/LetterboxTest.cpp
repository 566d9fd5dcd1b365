/*
 * Runs Letterbox::fit for a 1280x720 stage over a table of window sizes, then maps one window
 * point per row back through toStage. The viewport is checked before the point because the mapping
 * depends on its offset and size. A second test covers windows with a side of zero or less, which
 * have no viewport to map through.
 */
#include <gtest/gtest.h>

#include "stage/picture/Letterbox.h"

namespace stage {
namespace {

struct Case {
    int windowWidth, windowHeight;
    IntRect viewport;
    Point window;  // a window point
    Point stage;   // where it lands on the stage
};

TEST(Letterbox, FitsTheStageAndMapsWindowPointsBack) {
    // In the 1920x720 rows the height limits the scale to 1, so the bars take (1920 - 1280) / 2 =
    // 320 on each side. Window x 100 lies in the left bar and maps to 100 - 320 = -220: points
    // outside the viewport are not clamped to the stage.
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}, {640, 360}, {640, 360}},
        {640, 360, {0, 0, 640, 360}, {320, 180}, {640, 360}},
        {2560, 1440, {0, 0, 2560, 1440}, {2560, 1440}, {1280, 720}},
        // wider than 16:9: bars left and right
        {1920, 720, {320, 0, 1280, 720}, {320, 0}, {0, 0}},
        {1920, 720, {320, 0, 1280, 720}, {100, 50}, {-220, 50}},
        // taller: bars above and below
        {1280, 1024, {0, 152, 1280, 720}, {640, 152 + 360}, {640, 360}},
        {1280, 1024, {0, 152, 1280, 720}, {0, 10}, {0, -142}},
        // scaled down with bars
        {800, 800, {0, 175, 800, 450}, {400, 175}, {640, 0}},
    };
    for (const Case& c : cases) {
        // For 800x800 the scale is 800 / 1280 = 0.625, the viewport height 720 * 0.625 = 450 and
        // the top bar (800 - 450) / 2 = 175.
        Letterbox box = Letterbox::fit(c.windowWidth, c.windowHeight, 1280, 720);
        EXPECT_EQ(box.viewport.x, c.viewport.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.viewport.y, c.viewport.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.viewport.width, c.viewport.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.viewport.height, c.viewport.height) << c.windowWidth << "x" << c.windowHeight;
        Point p = box.toStage(c.window.x, c.window.y);
        EXPECT_NEAR(p.x, c.stage.x, 1e-9) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_NEAR(p.y, c.stage.y, 1e-9) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Letterbox, ADegenerateWindowShowsNothing) {
    EXPECT_TRUE(Letterbox::fit(0, 720, 1280, 720).viewport.empty());
    EXPECT_TRUE(Letterbox::fit(1280, -1, 1280, 720).viewport.empty());
}

}  // namespace
}  // namespace stage
