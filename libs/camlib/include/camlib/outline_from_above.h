#pragma once
// The part seen from above, exactly: the union of the shadows that its
// triangles cast straight down, from what of them lies above a floor. Its
// holes are the openings right through the part: columns in which nothing
// stands above the floor. Lengths in millimetres in the frame of the
// cutter-location geometry; the shadows in integer units of a nanometre
// about a centre (see OutlineFromAbove), so that they carry no rounding a
// tolerance could see and stay within the clipping library's fast range
// for parts up to two metres across.
#include "rv/clipper_tree.h"
#include "rv/point2d.h"

namespace rv {
class cl_geometry;
}

namespace cam {

struct OutlineFromAbove {
    // Integer units per millimetre.
    static constexpr double kScale = 1e6;

    // The outline: top-level outer boundaries (counter-clockwise), their
    // holes (the openings, clockwise), the islands standing in those, and
    // so on. Integer units about `centre`.
    ClipperZ::PolyTree tree;
    // Millimetres.
    Point2d centre;

    ClipperZ::IntPoint ToUnits(double x, double y) const;
    Point2d ToMillimetres(const ClipperZ::IntPoint& p) const;
};

// The outline of the triangles that are not hidden (holding tabs stand
// apart from the part they hold), each cut at the floor and only its part
// above the floor kept (what a cutter dropped from the floor can touch).
// Cracks and pores narrower than twice `sealing` (mm; between the faces of a
// mesh whose corners do not meet exactly, or where a fan's slivers fell out
// of the mesh) are closed: the union is grown by `sealing` and shrunk back
// by it. With a sealing above 0 the outline keeps only the corners its
// shape needs: before the union, before the sealing and after it its loops
// lose the cracks and slits narrower than twice the sealing and are
// simplified within `simplify` (mm) in all, laid outward where a chord
// would cut a curve, so that the outline holds the part and lies within
// `simplify` of it (and a few units of rounding inside it at most); a
// straight wall keeps its exact place. Its cost follows the part's
// triangles and the shape's corners, not how finely or how badly the
// curves are meshed. The shadows' sides are summed in shards on the
// calculation's pool (ParallelFor), so that sides two shadows share cancel,
// and the loops left are joined as one; the loops are cleaned on the pool
// too; the result does not depend on the number of threads. Throws
// rv::Exception when the clipping library fails.
OutlineFromAbove OutlineAboveFloor(const rv::cl_geometry& geometry, double floor, double sealing, double simplify);

}  // namespace cam
