#pragma once
// The paths of a cut-out round the openings right through the part, found
// exactly, and the tolerance of the contours it traces on its net.
//
// An opening is a hole of the part's outline seen from above
// (camlib/outline_from_above.h); the cutter's axis may stand anywhere in
// it that lies further than the cutter's radius from its walls and from the
// islands standing in it, so the region where it stands free is the opening
// shrunk by that radius (an exact offset) and the path round the opening is
// that region's boundary: alike openings give alike paths, wherever they lie
// and however the net falls. Contours that the net traces inside openings
// give way to these paths. The contours it traces elsewhere (the part's
// outline, over its holding tabs) have straight moves that cut across the
// curves of the true path; they are refined onto it.
//
// Lengths are millimetres in the frame of the cutter-location geometry;
// the cutter "stands free" at a place when, dropped there from the floor,
// it touches nothing (drop_cutter_target's Drop, skipping nothing).
#include <functional>
#include <vector>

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
    const cam::DropCutterTarget* target = nullptr;
    const drop_cutter* cutter = nullptr;
    // The floor the cutter is dropped from.
    double floor = 0.0;
    // The operation's tolerance (above 0).
    double tolerance = 0.0;
    // How far a path may be moved away from the part to clear it
    // (KeepContourClear).
    double maxPush = 0.0;
};

// The contour (part on the right of travel, a closed one repeating its
// first point) with points added on the boundary of where the cutter
// stands free, wherever the middle of a stretch at the floor strays from
// that boundary by more than a quarter of the tolerance; stretches with an
// end above the floor (over a tab, up a slope) are kept as they are.
CPolyline RefineToOutline(const CPolyline& contour, const OpeningProbe& probe);

struct OpeningPaths {
    // The paths round the openings that lie inside the machining regions,
    // the part on their right: round an opening's walls counter-clockwise,
    // round an island in it clockwise. Closed (first point repeated) where
    // the whole path lies inside the regions, else the pieces inside them.
    // At the floor, within a quarter of the tolerance of the boundary of
    // where the cutter stands free, and raised where the cutter rests on
    // something the outline leaves out (a holding tab), as KeepContourClear
    // raises them.
    std::vector<CPolyline> closed;
    std::vector<CPolyline> open;
    // Openings inside the regions where the cutter stands free nowhere.
    int tooSmall = 0;
    // Openings inside the regions that the cutter enters but cannot reach
    // all of: where it stands free in several places apart, cannot go
    // round an island, or leaves some of the opening further than its
    // radius beyond all it reaches (a channel or a slot narrower than the
    // cutter; a corner sharper than 60 degrees).
    int partlyCut = 0;

    // Most of the contour's points lie in an opening of the part.
    bool InOpening(const CPolyline& contour) const;

    // The outermost openings (holes of the part's outline), millimetres,
    // each with its box, filed by their boxes in a grid of square cells
    // (about one a hole) from (x0, y0).
    std::vector<CPolyline2d> openings;
    std::vector<BoundingBox2d> boxes;
    struct Grid {
        double x0 = 0.0, y0 = 0.0, cell = 1.0;
        int nx = 0, ny = 0;
        std::vector<std::vector<int>> cells;  // row by row
    } grid;
};

// The paths round every opening right through the part above the probe's
// floor (holding tabs, hidden, are not part of the outline; the cutter
// rides them). The cutter counts with its radius at the top of the flutes,
// or its largest radius where the part stands taller than its flutes.
// `skip` tells a place (x, y at the floor) outside the machining regions:
// an opening none of whose wall corners lies inside them is left alone.
// The openings are worked on the calculation's pool (ParallelFor), the
// results joined in the outline's order. Throws what OutlineAboveFloor and
// KeepContourClear throw; the geometry is only read.
OpeningPaths FindOpeningPaths(const rv::cl_geometry& geometry, const OpeningProbe& probe,
                              const std::function<bool(const Point&)>& skip);

}  // namespace cam::ops
