#pragma once
// Closed rings of offset pocketing and how nested rings are joined into one
// path. A ring is a closed CPolyline2d (its first point repeated at the
// end), in model units (mm).
#include <vector>

#include "rv/clipper_path.h"

class CPolyline2d;

namespace cam {

// Moves the start (and end) of a closed ring to its flattest corner: the
// vertex whose corner has the smallest sine, the first of equals. A ring
// of fewer than 3 points is left as it is.
void StartAtFlattestVertex(CPolyline2d& ring);

// Joins the source rings onto a target list that holds exactly one ring.
// From p, the end of the source's last ring, the nearest point q of the
// target ring is found; when it lies strictly closer than distance (mm),
// the target ring is rotated to start at q (a vertex inserted there unless
// one lies within 0.001 mm) and the source rings are moved in front of it,
// so that the list reads: source rings, then the target ring; the source
// is left empty.
// walls (integer paths, 1000 units per mm) are the outlines the straight
// move from p to q must not cross, so that the join stays inside the region
// that bounds them; empty walls are not checked.
// Returns false, changing nothing, when the target does not hold exactly
// one ring, the source is empty, q is not close enough, or the move would
// cross a wall.
bool MergeRings(std::vector<CPolyline2d>& target, std::vector<CPolyline2d>& source, double distance,
                const ClipperZ::Paths& walls);

// One polyline with the points of all rings, ring after ring.
CPolyline2d JoinRings(const std::vector<CPolyline2d>& rings);

}  // namespace cam
