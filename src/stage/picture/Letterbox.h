#pragma once
// Where the stage sits in a window of any size: scaled uniformly to fit, centred, with bars on the
// sides or above and below. Maps window points back to stage coordinates.

#include "stage/picture/Geometry.h"

namespace stage {

struct Letterbox {
    IntRect viewport;  // the stage's area in the window, in window units
    double scale = 1;  // window units per stage unit

    static Letterbox fit(int windowWidth, int windowHeight, int stageWidth, int stageHeight);
    // Points on the bars map outside the stage (negative or beyond its size), as the stage expects.
    Point toStage(double windowX, double windowY) const;
};

}  // namespace stage
