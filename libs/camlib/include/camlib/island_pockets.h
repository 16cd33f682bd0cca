#pragma once
// IslandPockets: clearing pockets with offset (contour-parallel) passes.
// The input is a set of closed outlines in XY, in any order and
// orientation: the walls of pockets and the islands inside them, nested by
// even-odd filling (an outline inside an island is the wall of a pocket of
// its own). For every pocket the result is a list of paths: closed rings
// offset inward from the wall and outward from every island, one stepover
// apart, with nested rings joined end to start into continuous paths that
// run from the middle of the material out toward the walls.
//
// Units: millimetres; z of the outlines is ignored. Offsetting works on
// integer paths at 1000 units per mm (coordinates truncated toward zero).
//
// Ring direction (seen from above, y up): with `conventional` set, wall
// rings run clockwise and island rings counter-clockwise, so the material
// beyond the ring lies on the left of the cutter (conventional milling
// with a clockwise spindle); cleared, every ring is reversed (climb).
//
// Joins: a joining move is a straight line shorter than 1.5 × stepover from
// the end of an inner ring to the nearest point of the ring outside it; a
// join whose line would leave the region between the two rings (cross a
// wall or an island ring) is not made, and the inner rings stay a path of
// their own.
//
// Threads: runs on the caller's thread; only the progress node is shared
// with the user interface, which may cancel it at any time.
#include <memory>
#include <vector>

#include "rv/clipper_path.h"
#include "rv/polyline2d.h"

namespace rv {
class progress;
}

class IslandPockets {
public:
    // Distance of the first ring from the outlines, mm (0 puts the first
    // ring on them; the tool radius keeps the cutter off them).
    double firstOffset = 3.0;
    // Distance between successive rings, mm.
    double stepover = 6.0;
    // Arc precision of the offsets: round joins are made of chords that
    // stay within about tolerance / 6 mm of the true arc (the clipping
    // library rounds the number of chords per corner).
    double tolerance = 0.002;
    // Conventional milling ring directions (see above); false for climb.
    bool conventional = true;
    // The node Calculate reports to and polls; a fresh node of its own
    // until the caller hands over its own.
    std::shared_ptr<rv::progress> progress;
    // The input outlines.
    std::vector<CPolyline2d> contours;
    // The result: one entry per pocket, each a list of paths.
    std::vector<std::vector<CPolyline2d>> pockets;
    // False while Calculate runs, true once it has returned.
    bool finished = false;

    explicit IslandPockets(const std::vector<CPolyline2d>& outlines);

    // Appends the pockets of the outlines to `pockets`, ordered to shorten
    // the travel between them (each pocket's paths ordered likewise, none
    // reversed). Returns true when complete; false when cancelled, leaving
    // `pockets` as it was. Either way `finished` ends true.
    // Throws rv::Exception, before anything is done, for a stepover below
    // 0.001 mm (not positive: no ring would ever end), a negative or
    // non-finite first offset (rings outside the walls) or a tolerance
    // that is not a positive number; and when the clipping library fails.
    bool Calculate();
};

// The rings of one pocket. paths: the pocket's wall (positive orientation)
// and its islands (negative), integer units. The first ring lies `first`
// mm inside the wall and outside the islands, every further one `step` mm
// beyond the previous; when 0 < first < step, a region too narrow for one
// more stepover still gets a ring `first` beyond the previous one. The
// walls themselves are never output (unless first is 0). The joined paths
// are appended to out. tolerance: as IslandPockets::tolerance.
// Throws rv::Exception, appending nothing, for a step below 0.001 mm or not
// finite, or a negative or non-finite first (rings would never end or lie
// outside the walls); and when the clipping library fails.
void OffsetPocket(const ClipperZ::Paths& paths, double first, double step, double tolerance,
                  std::vector<CPolyline2d>& out, bool conventional = true);
