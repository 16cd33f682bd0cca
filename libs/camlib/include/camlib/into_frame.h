#pragma once
// What the user picked on the part (contours, hole positions, regions),
// moved into a set-up's frame as the part itself is moved: by the frame's
// whole transform, its axes as well as its origin. A set-up that turns the
// part over sees a picked loop turned over with it.
//
// frame: the set-up's frame; RigidTransform::ApplyInverse takes model
// coordinates (millimetres) into it, Apply takes them back.
#include "camlib/machine_region.h"
#include "rv/polylinef.h"
#include "rv/rigid_transform.h"

// The frame's Z axis points down in the model: seen along it, the part is
// seen from below, and a loop that runs counter-clockwise seen from above
// runs clockwise.
bool LooksFromBelow(const RigidTransform& frame);
// The frame's Z axis is the model's (within 1e-9): the part is seen as it
// lies, from straight above.
bool LooksStraightDown(const RigidTransform& frame);

// The path with every point moved into the frame. Seen from below, the
// order is reversed as well, so that a loop keeps its sense of travel as
// the cutter sees it (climb stays climb).
CPolylinef IntoFrame(const CPolylinef& path, const RigidTransform& frame);

// The region with every outline moved into the frame, oriented again as
// the region's constructor orients them.
MachineRegion::Polylines IntoFrame(const MachineRegion::Polylines& region, const RigidTransform& frame);
