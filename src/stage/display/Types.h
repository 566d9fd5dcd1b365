#pragma once
// Value types of the display tree: colour transforms, blend modes, filters and pointer events.

#include <cstdint>
#include <functional>

#include "stage/picture/Glow.h"

namespace stage {

class Node;

// Per-channel multipliers and offsets (offsets in 0..255 units), applied to straight colour:
// c' = c * mul + off, per channel, alpha included.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // `outer` applied after this one.
    ColorTransform concat(const ColorTransform& outer) const;
    bool isIdentity() const;
    bool operator==(const ColorTransform&) const = default;
};

enum class BlendMode : uint8_t { Normal, Add, Multiply, Screen, Lighten, Darken, Difference, Subtract };

enum class PointerKind : uint8_t { Press, Release, Click, Move, ReleaseOutside };
constexpr int kPointerKindCount = 5;

struct PointerEvent {
    PointerKind kind = PointerKind::Press;
    double stageX = 0;
    double stageY = 0;
    Node* target = nullptr;         // the topmost hit object
    Node* currentTarget = nullptr;  // the object whose handler runs
    bool cancelled = false;         // a release the platform made: the user never let go
};

using PointerHandler = std::function<void(const PointerEvent&)>;

}  // namespace stage
