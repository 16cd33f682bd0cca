#include "camlib/link_methods.h"

#include <algorithm>
#include <cmath>

#include "camlib/cl_geometry.h"
#include "camlib/drop_along_path.h"
#include "camlib/feed_chords.h"
#include "camlib/machine_region.h"
#include "camlib/path_linker.h"
#include "camlib/refine_dropped.h"
#include "camlib/toolpath_tuning.h"
#include "rv/arena.h"
#include "rv/polyline.h"
#include "rv/progress.h"

namespace {

// A context the dropping methods can work with.
bool Usable(const LinkContext* context)
{
    return context != nullptr && context->dropTarget != nullptr && context->region != nullptr;
}

}  // namespace

bool DirectLinker::Link(const Point& from, const PathPiece& to, CPolyline& link) const
{
    if (!(from.DistanceXY(to.start) <= maxDistance_)) return false;
    if (maxHeight_ > 0.0 && !(std::fabs(from.z - to.start.z) <= maxHeight_)) return false;
    link.Add(from);
    link.Add(to.start);
    return true;
}

bool ParallelPathLinker::Link(const Point& from, const PathPiece& to, CPolyline& link) const
{
    const Point& end = to.start;
    if (!(std::fabs(from.x - end.x) <= maxX_) || !(std::fabs(from.y - end.y) <= maxY_)) return false;
    if (!Usable(context_)) return false;
    const LinkContext& c = *context_;

    ArenaAllocator arena(kLinkArenaBlockBytes);
    ClPointPtrList points;
    DropAlongSegment(*c.dropTarget, arena, points, from, end, c.step, c.cutter, c.floor);
    RefineDroppedPaths(*c.dropTarget, arena, points, c.tolerance, c.cutter, c.floor, MakeProgress());

    const double zlow = std::min(from.z, end.z);
    link.Reserve(static_cast<int>(points.size()));
    for (const CLPoint* p : points) {
        Point q(*p);
        if (q.z < zlow) q.z = zlow;
        // Declined, not lowered to the top: the surface stands above it there, so a lowered link would cut the part.
        if (!(q.z <= c.top) || !c.region->Contains(q)) {
            link.Clear();
            return false;
        }
        link.Add(q);
    }
    link.Reduce(c.reductionTolerance);
    SplitFeedsUnderSurface(*c.dropTarget, link, c.cutter, c.floor, c.tolerance,
                           c.tolerance / GetGridToleranceDivisor(), c.top);
    return true;
}

bool ClearanceLinker::Link(const Point& from, const PathPiece& to, CPolyline& link) const
{
    if (!Usable(context_)) return false;
    const LinkContext& c = *context_;
    const Point& end = to.start;
    const double zc = std::max(from.z, end.z) + clearance_;
    if (!(zc <= c.top)) return false;

    ArenaAllocator arena(kLinkArenaBlockBytes);
    ClPointPtrList points;
    DropAlongSegment(*c.dropTarget, arena, points, from, end, c.step, c.cutter, c.floor);

    link.Reserve(static_cast<int>(points.size()) + 2);
    link.Add(from);
    for (CLPoint* p : points) {
        if (p->IsUnsupported() || !(static_cast<double>(p->z) <= zc)) {
            link.Clear();
            return false;
        }
        p->z = static_cast<float>(zc);
        if (!c.region->Contains(Point(*p))) {
            link.Clear();
            return false;
        }
        link.Add(Point(*p));
    }
    link.Add(end);
    link.Reduce(c.reductionTolerance);
    return true;
}

bool NoLinker::Link(const Point&, const PathPiece&, CPolyline&) const
{
    return false;
}

std::shared_ptr<link_method> MakeDirectLinker(double maxDistance, double maxHeight)
{
    return std::make_shared<DirectLinker>(maxDistance, maxHeight);
}

std::shared_ptr<link_method> MakeParallelPathLinker(const LinkContext* context, double maxX, double maxY)
{
    return std::make_shared<ParallelPathLinker>(context, maxX, maxY);
}

std::shared_ptr<link_method> MakeClearanceLinker(const LinkContext* context, double clearance)
{
    return std::make_shared<ClearanceLinker>(context, clearance);
}

std::shared_ptr<link_method> MakeNoLinker()
{
    return std::make_shared<NoLinker>();
}
