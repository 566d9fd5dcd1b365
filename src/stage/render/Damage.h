#pragma once
// Damage tracking: which part of the stage a frame must redraw.
//
// Only the changed parts of the tree are walked. A changed node damages the stage bounds it was
// last drawn at and those it has now. A container whose own state is unchanged (only its list of
// children changed) damages just what left, and the children that changed places; children that
// arrived are changed themselves. Drawn bounds are refreshed on the way for every node below a change.

#include <memory>

#include "stage/display/Node.h"
#include "stage/picture/Geometry.h"
#include "stage/render/DamageRegion.h"

namespace stage {

using SlotOwner = std::shared_ptr<const void>;

// The damaged rectangles, clipped to the stage; refreshes the drawn bounds kept in the render slots.
DamageRegion collectDamage(Node& root, IntRect stage, const SlotOwner& owner);
// Passes the change flags of every flagged node (masks, in the tree or not, included) on to its
// slot's stale marks, then resets them when `clear`.
void noteChanges(Node& root, const SlotOwner& owner, bool clear);

}  // namespace stage
