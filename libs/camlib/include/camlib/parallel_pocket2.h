#pragma once
// Zig-zag pocketing at any angle: the passes of ParallelPocket
// (camlib/parallel_pocket.h), made in a frame turned so that they run along
// X and turned back afterwards, and centred across the region.
//
// The angle (degrees) turns the pass direction clockwise from +X: 0 gives
// passes along X, 90 passes along Y. In the turned frame the outlines' box
// is grown by 1 mm on every side; with H its height and s the stepover, the
// first line lies (H mod s) / 2 above the grown box's bottom, so that the
// lines sit centred in it, and the lines follow s apart in pairs (even lines
// towards +X, odd ones towards -X in the turned frame) while a pair starts
// inside the box. Paths are formed and ended as in ParallelPocket.
//
// Model units (mm); everything lies in XY and each path point keeps the z
// of the outline it comes from. Whole quarter turns are exact.
#include <cstdint>
#include <memory>

#include "camlib/pocket_region.h"

namespace rv {
class progress;
}

namespace cam {

// Replaces region.paths (boundaries are only read) and returns the number
// of paths: 0 when the region has no outer boundary, in which case the
// progress node is not touched and nothing is logged. With appendOutlines
// a copy of every boundary, unturned and closed, follows the passes.
//
// Progress: the node (may be null) is reset to the number of boundary
// points plus the scan lines' points (two ends per line and the
// crossings), stepped as the paths are traced and marked done. The call
// does not poll for cancellation. Logs
// "cam::ParallelPocket2 completed in {} seconds" at info level.
//
// Throws rv::Exception, leaving the region unchanged, when the stepover is
// not a number above 0 or would need more than a million lines for the
// region's size, when the angle is not finite, or when an outline
// coordinate is not a finite number.
std::uint64_t ParallelPocket2(PocketRegion& region, double stepover, double angle, bool appendOutlines,
                              const std::shared_ptr<rv::progress>& progress);

}  // namespace cam
