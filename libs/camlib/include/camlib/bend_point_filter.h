#pragma once
// BendPointFilter: the predicate of picked cutter-location points (the
// net's bend points, a level's crossing points) that an operation leaves
// alone. True for a point to drop: outside the set-up's region (XY, frame
// coordinates), above the calculation box, or, when the operation's own
// region has an outer contour, outside that region once taken back out of
// the set-up's frame (model coordinates). The regions are not owned and
// outlive the filter.
#include "camlib/machine_region.h"
#include "rv/rigid_transform.h"

struct CLPoint;

struct BendPointFilter {
    const MachineRegion::Polylines* setupRegion = nullptr;
    const MachineRegion::Polylines* operationRegion = nullptr;
    RigidTransform frame;  // the set-up's frame
    double top = 0.0;

    bool operator()(const CLPoint& point) const;
};
