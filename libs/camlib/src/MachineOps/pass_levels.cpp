#include "MachineOps/pass_levels.h"

#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/exception.h"

#include <algorithm>
#include <cmath>

namespace cam::ops {

void AppendPassAtHeight(std::vector<std::shared_ptr<CMove>>& moves, const CPolyline& path, double z)
{
    moves.push_back(std::make_shared<CXYRapidMove>(Pointf(path[0])));
    moves.push_back(std::make_shared<CPlungeMove>(z));
    moves.push_back(std::make_shared<CMultiLinearMove>(AtHeight(path, z)));
    moves.push_back(std::make_shared<CRetractMove>());
}

double PassLevels::Height(int i) const
{
    const double z = top - i * (top - bottom) / count;
    return z < bottom ? bottom : z;
}

PassLevels SplitDepth(double top, double bottom, double stepdown)
{
    if (!std::isfinite(top) || !std::isfinite(bottom)) throw rv::Exception("the depth to cut is not a finite number");
    // Checked by the callers; a stepdown of 0 or NaN would leave the count
    // undefined.
    if (!(stepdown > 0.0)) throw rv::Exception("the stepdown must be a number greater than 0");
    PassLevels levels;
    levels.top = top;
    levels.bottom = bottom;
    levels.count = std::max(1, CheckedLevelCount(std::ceil((top - bottom) / stepdown)));
    return levels;
}

int CheckedLevelCount(double count)
{
    // NaN fails the comparison as well.
    if (!(count <= kMaxLevels))
        throw rv::Exception("the stepdown is too small for the depth (more than 100000 levels)");
    return count < 0.0 ? 0 : static_cast<int>(count);
}

PassLevels SplitDepth(double top, double bottom, const Dimension& stepdown)
{
    if (!stepdown.IsSet()) return SplitDepth(top, bottom, INFINITY);
    return SplitDepth(top, bottom, stepdown.GetMM());
}

void CheckStepdown(const Dimension& stepdown)
{
    // NaN fails every comparison: written to let only sound values through.
    if (stepdown.IsSet() && !(stepdown.GetMM() > 0.0))
        throw rv::Exception("the stepdown must be a number greater than 0");
}

void CheckMachiningBox(const BoundingBox& box)
{
    bool finite = true;
    for (const Point& p : {box.min, box.max})
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (!finite || !box.IsValid() || !(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z))
        throw rv::Exception("the machining box is empty, inverted or not finite");
}

const CTool& CheckTool(const std::shared_ptr<CTool>& tool)
{
    if (!tool || !(tool->GetDiameterMM() > 0.0) || !std::isfinite(tool->GetDiameterMM()))
        throw rv::Exception("CParallelFinish3::Calculate() - Invalid tool");
    return *tool;
}

void CheckTolerance(double toleranceMM)
{
    if (!(toleranceMM > 0.0) || !std::isfinite(toleranceMM))
        throw rv::Exception("the tolerance must be a number greater than 0");
}

void CheckStepdown(double stepdownMM)
{
    if (!(stepdownMM > 0.0) || !std::isfinite(stepdownMM))
        throw rv::Exception("the stepdown must be a number greater than 0");
}

}  // namespace cam::ops
