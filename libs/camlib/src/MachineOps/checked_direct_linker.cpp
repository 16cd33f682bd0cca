/*
 * Accepts a straight move between two path ends only after dropping the cutter along it and
 * finding each resulting point low enough and inside the region. Cheap rejections come first, and
 * link is written only once all points pass, so a false return leaves it as it was.
 */
#include "camlib/checked_direct_linker.h"

#include "camlib/cl_geometry.h"
#include "camlib/contour_clearance.h"
#include "camlib/drop_along_path.h"
#include "camlib/machine_region.h"
#include "camlib/path_linker.h"
#include "camlib/refine_dropped.h"
#include "rv/arena.h"
#include "rv/polyline.h"

#include <algorithm>

bool CheckedDirectLinker::Link(const Point& from, const PathPiece& to, CPolyline& link) const
{
    const Point& end = to.start;
    const double length = from.DistanceXY(end);
    // Written negated so that a NaN length is rejected too; a length equal to the limit passes.
    if (!(length <= maxDistance_)) return false;
    if (context_ == nullptr || context_->dropTarget == nullptr || context_->region == nullptr) return false;
    const LinkContext& c = *context_;

    const double step = std::min(c.step, ClearSampleStep(c.cutter, c.tolerance));
    ArenaAllocator arena(kLinkArenaBlockBytes);
    ClPointPtrList points;
    DropAlongSegment(*c.dropTarget, arena, points, from, end, step, c.cutter, c.floor);
    RefineDroppedPaths(*c.dropTarget, arena, points, c.tolerance, c.cutter, c.floor, nullptr);
    for (const CLPoint* p : points) {
        const Point q(*p);
        // The straight move's height over q: the ends' heights blended by
        // q's share of the way in XY.
        double share = 0.0;
        if (length > 0.0) {
            share = ((q.x - from.x) * (end.x - from.x) + (q.y - from.y) * (end.y - from.y)) / (length * length);
            share = std::clamp(share, 0.0, 1.0);
        }
        // With from.z 10, end.z 4 and share 0.25 the move is at 8.5 here, so q may rest no higher
        // than 8.5 plus the reduction tolerance.
        const double moveZ = from.z + share * (end.z - from.z);
        if (!(q.z <= moveZ + c.reductionTolerance) || !c.region->Contains(q)) return false;
    }
    link.Add(from);
    link.Add(end);
    return true;
}

std::shared_ptr<link_method> MakeCheckedDirectLinker(const LinkContext* context, double maxDistance)
{
    return std::make_shared<CheckedDirectLinker>(context, maxDistance);
}
