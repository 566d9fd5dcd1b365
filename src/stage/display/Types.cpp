#include "stage/display/Types.h"

namespace stage {

// outer(inner(c)) = (c * m1 + o1) * m2 + o2 = c * (m1 * m2) + (o1 * m2 + o2)
ColorTransform ColorTransform::concat(const ColorTransform& outer) const {
    return {redMultiplier * outer.redMultiplier,
            greenMultiplier * outer.greenMultiplier,
            blueMultiplier * outer.blueMultiplier,
            alphaMultiplier * outer.alphaMultiplier,
            redOffset * outer.redMultiplier + outer.redOffset,
            greenOffset * outer.greenMultiplier + outer.greenOffset,
            blueOffset * outer.blueMultiplier + outer.blueOffset,
            alphaOffset * outer.alphaMultiplier + outer.alphaOffset};
}

bool ColorTransform::isIdentity() const { return *this == ColorTransform{}; }

}  // namespace stage
