#pragma once
// The openings of a cut-out that the net may miss, and the tolerance of its
// traced contours. A net of cutter positions a net spacing apart traces an
// opening only when some of its positions fall where the cutter drops
// through; an opening not much wider than the cutter falls between them.
// Here the openings are found from the part itself (its outline seen from
// above) and the cutter's path round each is found by drops; and the
// contours traced on the net, whose straight moves cut across the curves
// of the true path, are refined onto it.
//
// Lengths are millimetres in the frame of the cutter-location geometry;
// the cutter "stands free" at a place when, dropped there from the floor,
// it touches nothing (drop_cutter_target's Drop, skipping nothing).
#include <functional>
#include <vector>

#include "rv/polyline.h"

class drop_cutter;
namespace cam {
class DropCutterTarget;
}
namespace rv {
class cl_geometry;
}

namespace cam::ops {

struct OpeningProbe {
    const cam::DropCutterTarget* target = nullptr;
    const drop_cutter* cutter = nullptr;
    // The floor the cutter is dropped from.
    double floor = 0.0;
    // The operation's tolerance (above 0).
    double tolerance = 0.0;
};

// The contour (part on the right of travel, a closed one repeating its
// first point) with points added on the boundary of where the cutter
// stands free, wherever the middle of a stretch at the floor strays from
// that boundary by more than a quarter of the tolerance; stretches with an
// end above the floor (over a tab, up a slope) are kept as they are.
CPolyline RefineToOutline(const CPolyline& contour, const OpeningProbe& probe);

struct MissedOpenings {
    // The paths round openings no traced contour entered: closed (first
    // point repeated), at the floor, counter-clockwise (the part on the
    // right), within a quarter of the tolerance of where the cutter stands
    // free.
    std::vector<CPolyline> contours;
    // Openings where the cutter stands free nowhere.
    int tooSmall = 0;
};

// The openings right through the part seen from above (holes of its
// outline, drawn on a map of cells of at most a quarter of the cutter's
// radius) that no point of `traced` lies in. Round each, from the deepest
// place inside it where the cutter stands free, the boundary of where it
// stands free as seen from there (rays refined to the stray); then again
// from the deepest such place outside the paths made so far (at most 16
// paths an opening, 512 places tried), so that an opening that curves
// round is cut by overlapping paths. `skip` tells a place (x, y at the
// floor) outside the machining regions: places there are not tried, and an
// opening whose deepest place lies there is left alone. Throws nothing;
// the geometry is only read.
MissedOpenings FindMissedOpenings(const rv::cl_geometry& geometry, const std::vector<CPolyline>& traced,
                                  const OpeningProbe& probe, const std::function<bool(const Point&)>& skip);

}  // namespace cam::ops
