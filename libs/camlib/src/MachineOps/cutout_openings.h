#pragma once
// The paths of a cut-out, found exactly from the part's outline seen from
// above (camlib/outline_from_above.h): round the part's outside, into the
// slots open to its side, and round the openings right through it.
//
// The cutter's axis may stand anywhere further than the cutter's radius
// from the outline: beyond its outer boundaries grown by the radius, and
// inside each opening (a hole of the outline, with the islands standing in
// it) shrunk by the radius (exact offsets). The boundaries of those regions
// are the paths, so alike openings and slots give alike paths, wherever
// they lie and however the part is turned.
//
// Lengths are millimetres in the frame of the cutter-location geometry;
// the cutter "stands free" at a place when, dropped there from the floor,
// it touches nothing (drop_cutter_target's Drop, skipping nothing).
#include <functional>
#include <vector>

#include "MachineOps/cutout_leftovers.h"
#include "rv/bounding_box2d.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"

class drop_cutter;
namespace cam {
class DropCutterTarget;
}
namespace rv {
class cl_geometry;
}

namespace cam::ops {

struct OpeningProbe {
    // What the paths ride where the cutter meets it: the support tabs
    // (HoldingTabsOf).
    const cam::DropCutterTarget* target = nullptr;
    const drop_cutter* cutter = nullptr;
    // The floor the cutter is dropped from.
    double floor = 0.0;
    // The operation's tolerance (above 0).
    double tolerance = 0.0;
};

struct CutoutPaths {
    // The paths that lie inside the machining regions, the part on their
    // right: round the part's outside clockwise (into the slots open to
    // its side that the cutter fits), round a bay of the outside that the
    // cutter can reach only from above and round an opening's walls
    // counter-clockwise, round an island in an opening clockwise. Closed
    // (first point repeated) where the whole path lies inside the regions,
    // else the pieces inside them.
    // At the floor, within a quarter of the tolerance of the boundary of
    // where the cutter stands free, and raised where the cutter rests on
    // something the outline leaves out (a holding tab), as
    // RaiseWhereCutterRests raises them, never moved.
    std::vector<CPolyline> closed;
    std::vector<CPolyline> open;
    // Openings inside the regions where the cutter stands free nowhere.
    int tooSmall = 0;
    // What the cutter leaves uncut of the openings and of the space round
    // the part, inside the regions, beyond its fillets by more than the
    // tolerance (LeftUncutIn), lengths in millimetres: slots and notches
    // it cannot enter, corners sharper than a right angle, tapered slots'
    // narrow ends.
    CutoutLeftovers leftUncut;
};

// The paths round the part's outside and round every opening right
// through the part above the probe's floor (holding tabs, hidden, are not
// part of the outline; the cutter rides them). The cutter counts with its
// radius at the top of the flutes, or its largest radius where the part
// stands taller than its flutes. `skip` tells a place (x, y at the floor)
// outside the machining regions: an opening none of whose wall corners lies
// inside them is left alone, and a path round the outside keeps to the
// pieces inside them. The openings and the outside are worked on the
// calculation's pool (ParallelFor), the results joined in the outline's
// order, the outside last; the result does not depend on the number of
// threads. Throws what OutlineAboveFloor and RaiseWhereCutterRests throw; the
// geometry is only read.
CutoutPaths FindCutoutPaths(const rv::cl_geometry& geometry, const OpeningProbe& probe,
                            const std::function<bool(const Point&)>& skip);

}  // namespace cam::ops
