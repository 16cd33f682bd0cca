#pragma once
// Closed outlines sorted into pocket regions by even-odd nesting: every
// area that lies inside an odd number of outlines is material to clear,
// and each connected area becomes one region, an outer outline with the
// holes in it as islands. Model units (mm), XY only (regions have z 0).
//
// Polygon work goes through the clipping wrappers (1000 units per mm,
// coordinates truncated), so region points lie on a 0.001 mm grid.
//
// Threads: one call runs on the calling thread; only the progress tree is
// shared with the user interface. Throws rv::Exception when the clipping
// library fails.
#include <memory>
#include <vector>

#include "rv/polyline2d.h"

class CPolyline;

namespace ClipperZ {
struct PolyNode;
}

namespace rv {
class progress;
}

struct pocket_region {
    // The outer outline, counter-clockwise, closed (first point repeated).
    CPolyline2d outer;
    // The holes of the outer outline, clockwise, closed.
    std::vector<CPolyline2d> islands;
};

// The pocket regions of the outlines (not changed):
//  1. each outline reduced with `tolerance` (mm), cut into its pieces by
//     clipper_poly2::RemoveSmallPieces (pieces below tolerance² mm² dropped
//     when it falls apart) and each piece reduced again;
//  2. unless skipCleaning, the pieces cleaned by CleanOutlines
//     (camlib/clean_outlines.h: copies removed, overlaps merged), so that a
//     copy or an overlap does not cancel material out;
//  3. the pieces nested by an even-odd exclusive-or into a polygon tree,
//     whose outer polygons become the regions (CollectPocketRegions).
// Outlines without area, pieces below tolerance² and outlines of 2 points
// or fewer after reduction give nothing and are not reported.
//
// Progress: the node gets 5 children, one per phase, and is finished at the
// end. Cancellation is polled per outline and between phases; a cancelled
// call returns an empty list. A null node runs without progress.
std::vector<pocket_region> BuildPocketRegions(const std::vector<CPolyline>& outlines, bool skipCleaning,
                                              double tolerance, const std::shared_ptr<rv::progress>& progress);
// The same for 2-D outlines (z 0).
std::vector<pocket_region> BuildPocketRegions(const std::vector<CPolyline2d>& outlines, bool skipCleaning,
                                              double tolerance, const std::shared_ptr<rv::progress>& progress);

// Appends a region for the node when it is an outer polygon (its children
// become the islands), then does the same for every child, in order: every
// outer polygon of the tree at any depth becomes one region, depth first;
// one inside a hole becomes a region of its own.
void CollectPocketRegions(const ClipperZ::PolyNode& node, std::vector<pocket_region>& regions);
