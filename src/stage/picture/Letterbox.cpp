#include "stage/picture/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace stage {

Letterbox Letterbox::fit(int windowWidth, int windowHeight, int stageWidth, int stageHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || stageWidth <= 0 || stageHeight <= 0) {
        return {{0, 0, 0, 0}, 1};
    }
    double scale = std::min(static_cast<double>(windowWidth) / stageWidth,
                            static_cast<double>(windowHeight) / stageHeight);
    int width = std::clamp(static_cast<int>(std::lround(stageWidth * scale)), 1, windowWidth);
    int height = std::clamp(static_cast<int>(std::lround(stageHeight * scale)), 1, windowHeight);
    return {{(windowWidth - width) / 2, (windowHeight - height) / 2, width, height}, scale};
}

Point Letterbox::toStage(double windowX, double windowY) const {
    return {(windowX - viewport.x) / scale, (windowY - viewport.y) / scale};
}

}  // namespace stage
