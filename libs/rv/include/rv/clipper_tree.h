#pragma once
// Polygon trees: the result of an even-odd union or of an offset with the
// polygons sorted by nesting, as the clipping library builds it. Integer
// paths as in rv/clipper_path.h (1000 units per mm).
//
// A tree's top level holds outer boundaries (counter-clockwise). The
// children of an outer boundary are its holes (clockwise); the children of
// a hole are the outer boundaries that lie inside it, and so on. Siblings
// come in the library's order.
//
// Failures: an operation that the clipping library reports as failed
// throws rv::Exception "clipper_poly2::<operation>(), clipping failed"; a
// coordinate outside the library's range throws rv::Exception.
// Threads: the functions keep no state; calls may run at once.
#include <vector>

#include "rv/clipper_path.h"

namespace ClipperZ {

struct PolyNode {
    Path contour;
    // A hole (clockwise) rather than an outer boundary.
    bool hole = false;
    std::vector<PolyNode> children;
};

// The top-level polygons of a tree.
using PolyTree = std::vector<PolyNode>;

// The area that lies inside an odd number of the closed paths (all taken as
// subjects of an exclusive-or, even-odd filling), as a tree. Vertices that
// survive keep their Z; points made at crossings get 0.
PolyTree XorTree(const Paths& paths);

// The union of polygon sets, each given with its outer boundaries
// counter-clockwise and its holes clockwise: the area round which the
// closed paths together wind a positive number of times (a
// counter-clockwise turn counting one), as a tree. Sets given one after
// the other may overlap; a single polygon of either direction must be
// turned counter-clockwise first to count. Every point gets Z 0.
PolyTree UnionTree(const Paths& paths);

// Round-joined offset of the closed paths by delta units: a positive delta
// grows outer boundaries and shrinks holes, a negative one the reverse. The
// paths are taken as one polygon set whose outermost path fixes the sense
// (the library reverses all of them when that path runs clockwise).
// arcTolerance (units, > 0) is the largest distance between a round join's
// chords and its true arc; the library takes at most |delta| / 4, and a
// value of 0 or less means 0.25 units. Every point gets Z 0.
PolyTree OffsetTree(const Paths& paths, double delta, double arcTolerance);

// The same offset with square joins: where a round join would turn round a
// corner, the offset is cut square by the line that touches that arc at
// its middle, delta units from the corner, so that the result holds the
// round-joined offset's exact arcs (no chord of a join falls short of them).
PolyTree OffsetTreeSquare(const Paths& paths, double delta);

// Every contour of the tree, depth first (a node before its children).
Paths TreePaths(const PolyTree& tree);

}  // namespace ClipperZ
