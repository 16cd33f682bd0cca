#pragma once
// The levels of the 2-D operations (facing, pocket, contour, stock-edge
// preparation) and the moves that cut a pass at one of them, and the checks
// every operation runs on its tool, tolerance, stepdown and level count:
// the depth from a top height down to a bottom height cut in equal steps,
// as few as keep every step within the stepdown. Heights and lengths in
// millimetres.
//
// Each check below throws rv::Exception with a message that names the value
// the user must change; the set-up shows it after the operation's name. An
// operation runs its checks before it makes any move.
#include <memory>
#include <vector>

#include "rv/polyline.h"

struct BoundingBox;
class CMove;
class CTool;
class Dimension;

namespace cam::ops {

// path with every point at height z.
inline CPolyline AtHeight(CPolyline path, double z)
{
    for (int i = 0; i < path.Size(); ++i) path[i].z = z;
    return path;
}

// Appends the cut of path at height z to moves: an XY rapid to its first
// point, a plunge to z, the path with every point at z, and a retract. path
// has at least one point.
void AppendPassAtHeight(std::vector<std::shared_ptr<CMove>>& moves, const CPolyline& path, double z);

// The most levels one pass is cut at: a depth that needs more refuses its
// stepdown (a stepdown of 0.001 mm still reaches 100 mm).
inline constexpr double kMaxLevels = 100000.0;

struct PassLevels {
    double top = 0.0;
    double bottom = 0.0;
    int count = 1;

    // Height of level i (1 to count): top − i × (top − bottom) / count,
    // raised to the bottom when below it. The last level lies at the bottom.
    double Height(int i) const;
};

// count (of levels or layers, already rounded) as an int. Throws when it is
// above kMaxLevels or not a number.
int CheckedLevelCount(double count);

// count = ⌈(top − bottom) / stepdown⌉, and 1 when that is less than 1 (a
// bottom at or above the top gives one level, at the bottom). stepdown is
// greater than 0 (an infinite one gives one level). Throws for a top or
// bottom that is not finite, and for more than kMaxLevels levels.
PassLevels SplitDepth(double top, double bottom, double stepdown);

// The same for a stepdown the user may have left unset: unset gives one
// level, at the bottom.
PassLevels SplitDepth(double top, double bottom, const Dimension& stepdown);

// Throws unless the stepdown is unset or a number greater than 0 mm.
void CheckStepdown(const Dimension& stepdown);

// Throws unless the box is valid, finite and not inverted.
void CheckMachiningBox(const BoundingBox& box);

// The operation's tool. Throws when there is none, or when its diameter is
// not a finite number greater than 0 mm (what an object read without "tool"
// leaves: a net of no spacing and a toolpath of nothing).
const CTool& CheckTool(const std::shared_ptr<CTool>& tool);

// Throws unless the tolerance (mm) is a finite number greater than 0.
void CheckTolerance(double toleranceMM);
// Throws unless the stepdown (mm) is a finite number greater than 0 (an
// unset Dimension's value is not).
void CheckStepdown(double stepdownMM);

}  // namespace cam::ops
