#include "camlib/into_frame.h"

#include <utility>
#include <vector>

bool LooksFromBelow(const RigidTransform& frame)
{
    return frame.GetMatrix().Row(2).z < 0.0;
}

bool LooksStraightDown(const RigidTransform& frame)
{
    return frame.GetMatrix().Row(2).z >= 1.0 - 1e-9;
}

CPolylinef IntoFrame(const CPolylinef& path, const RigidTransform& frame)
{
    CPolylinef moved = path;
    for (Pointf& p : moved.points_) p = Pointf(frame.ApplyInverse(Point(p)));
    if (LooksFromBelow(frame)) moved.Reverse();
    return moved;
}

MachineRegion::Polylines IntoFrame(const MachineRegion::Polylines& region, const RigidTransform& frame)
{
    std::vector<CPolylinef> outers, islands;
    outers.reserve(region.outers.size());
    islands.reserve(region.islands.size());
    for (const CPolylinef& outline : region.outers) outers.push_back(IntoFrame(outline, frame));
    for (const CPolylinef& outline : region.islands) islands.push_back(IntoFrame(outline, frame));
    return MachineRegion::Polylines(std::move(outers), std::move(islands));
}
