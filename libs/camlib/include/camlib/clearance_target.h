#pragma once
// ClearanceTarget: what a surface operation's calculation hands to its
// dropping link methods (the clearance and parallel-path linkers) and to its
// own worker tasks. It lives on the calculating thread for one calculation;
// the link methods only read it. Lengths are millimetres in the set-up's
// frame.
#include <memory>

#include "camlib/drop_cutter.h"
#include "rv/rigid_transform.h"

namespace rv {
class cl_geometry;
}
namespace MachineRegion {
class Polylines;
}

struct ClearanceTarget {
    // The cutter-location geometry on which links are dropped.
    std::shared_ptr<rv::cl_geometry> dropTarget;
    // The set-up's machining region (not owned; must outlive the
    // calculation): every point of a link must lie inside it.
    const MachineRegion::Polylines* region = nullptr;
    // The set-up's frame (ApplyInverse takes model coordinates into it).
    RigidTransform frame;
    // Not read by the link methods; the waterline keeps its tolerance here.
    double spareTolerance = 0.01;
    // The calculation box's lowest height: links are dropped from it.
    double floor = 0.0;
    // The calculation box's highest height: a link above it is refused.
    double top = 0.0;
    // A finished link is reduced with this tolerance
    // (GetReduceToleranceFactor() times the operation's tolerance).
    double reductionTolerance = 0.0;
    // The operation's cutter.
    drop_cutter cutter;
    // The operation's tolerance: dropped links are refined with it.
    double tolerance = 0.0;
    // The largest distance between two drop points along a link.
    double step = 0.0;
};
