#pragma once
// Which part of the window a frame refreshes and presents. The stage target always holds the whole
// stage; the window's back buffer is refreshed from it only where it may differ, and only the part
// of the window that changed is presented. Rectangles are in drawable pixels, rows from the top.

#include <array>
#include <cstdint>

#include "stage/picture/Geometry.h"
#include "stage/picture/Letterbox.h"
#include "stage/render/DamageRegion.h"

namespace stage {

// What the window's back buffer holds when a frame begins.
enum class BackBuffer : uint8_t {
    Kept,  // the last presented frame: presenting copies from it and leaves it as it was
    Aged,  // the frame presented `age` presents ago, as the platform reports (0: unknown)
    Lost,  // nothing known
};

struct PresentRegion {
    DamageRegion copy;  // refreshed from the stage target (the bars too where it reaches them)
    DamageRegion show;  // handed to the window
};

// The drawable area a change of the stage area can alter, letterboxed into the drawable. A scaled
// stage is sampled across neighbouring pixels, so the area grows by one stage pixel.
IntRect stageToDrawable(IntRect stageArea, const Letterbox& box, IntPoint stageSize);
DamageRegion stageToDrawable(const DamageRegion& stageArea, const Letterbox& box, IntPoint stageSize);

// Frames can be drawn straight into the window's back buffer when it keeps what it shows and the
// stage fills the drawable texel for pixel: it then holds what the stage target would.
bool windowHoldsStage(BackBuffer backBuffer, IntPoint drawable, IntPoint stageSize);

class PresentHistory {
public:
    explicit PresentHistory(BackBuffer backBuffer) : backBuffer_(backBuffer) {}

    // The regions of the next present, given the stage area changed since the last one; `whole`
    // (the window was exposed, or this is the first present) refreshes and shows everything, as does
    // a drawable of a new size.
    PresentRegion next(const DamageRegion& stageDamage, bool whole, IntPoint drawable, IntPoint stageSize,
                       int bufferAge);

private:
    static constexpr size_t kRemembered = 4;  // older back buffers are refreshed whole

    BackBuffer backBuffer_;
    IntPoint drawable_{};
    std::array<DamageRegion, kRemembered> shown_{};  // what the last presents changed, newest first
    size_t known_ = 0;                               // how many of them are known
};

}  // namespace stage
