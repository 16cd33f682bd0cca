#pragma once
// Zig-zag pocketing along X or Y: straight passes (scan lines) at a fixed
// stepover across a PocketRegion (camlib/pocket_region.h), joined by runs
// along the region's outlines into continuous back-and-forth paths.
//
// Lines along X step upward in Y; the first lies 1 mm below the outlines'
// box (and so cuts nothing), the rest follow at the stepover, the last pair
// reaching up to one stepover beyond the box. Even lines run towards +X, odd
// ones towards -X. Lines along Y step in X from 1 mm left of the box, even
// lines running towards -Y, odd ones towards +Y.
//
// A path runs along a line from one crossing with the outlines to the next,
// along the outline to the nearest crossing with a line (with the outline's
// direction after an even line, against it after an odd one), along that
// line, and so on; with outer contours counter-clockwise and islands
// clockwise this leads from the end of one pass to the start of the next.
// A path ends where it would reach a crossing already used, run off the
// end of a line, or run along a line outside the region; the search then
// goes on from the first unused crossing. Passes lying exactly along an
// outline edge are kept. Path points are crossings (z interpolated along the
// outline edge) and outline vertices (their own z).
//
// Model units (mm); everything lies in XY. One call runs on the calling
// thread (large regions share the crossing search out to worker threads)
// and touches only its region.
#include <cstdint>
#include <vector>

#include "camlib/pocket_region.h"

// Replaces region.paths by the zig-zag paths and returns their number;
// with appendOutlines, a copy of every boundary follows the paths, closed
// when its first and last points differ (and counts among them). A region
// without an outer boundary (only clockwise polylines) gives no path and 0.
//
// positions: when given, one line per entry at that coordinate on the
// stepping axis (Y for lines along X, X for lines along Y), the entries at
// even indexes running like even lines; the stepover is then not used.
//
// Throws rv::Exception, leaving the region unchanged, when the stepover is
// not a number above 0 (without positions), when it would need more than a
// million lines for the region's size, or when a position or an outline
// coordinate is not a finite number.
std::uint64_t ParallelPocket(PocketRegion& region, double stepover, bool alongX,
                             const std::vector<double>* positions = nullptr, bool appendOutlines = false);
