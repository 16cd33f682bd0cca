#include "camlib/machine_region.h"

#include "rv/point.h"

#include <utility>

namespace MachineRegion {

namespace {

void OrientOuters(std::vector<CPolylinef>& outers)
{
    for (CPolylinef& p : outers)
        if (p.Orientation() <= 0) p.Reverse();
}

void OrientIslands(std::vector<CPolylinef>& islands)
{
    for (CPolylinef& p : islands)
        if (p.Orientation() > 0) p.Reverse();
}

}  // namespace

Polylines::Polylines(std::vector<CPolylinef> outerContours, std::vector<CPolylinef> islandContours)
    : outers(std::move(outerContours)), islands(std::move(islandContours))
{
    OrientOuters(outers);
    OrientIslands(islands);
}

Polylines::Polylines(std::vector<CPolylinef> outerContours) : outers(std::move(outerContours))
{
    OrientOuters(outers);
}

void Polylines::Clear()
{
    outers.clear();
    islands.clear();
}

bool Polylines::Contains(const Point& p) const
{
    const Pointf q(p);
    int sum = 0;
    for (const CPolylinef& outline : outers) sum += outline.WindingNumber(q);
    for (const CPolylinef& outline : islands) sum += outline.WindingNumber(q);
    return sum > 0;
}

BoundingBox Polylines::GetBounds() const
{
    BoundingBox box;
    for (const CPolylinef& outline : outers) box.Union(outline.GetBoundingBox());
    for (const CPolylinef& outline : islands) box.Union(outline.GetBoundingBox());
    return box;
}

std::string GetName()
{
    return "Polyline Region";
}

}  // namespace MachineRegion

std::shared_ptr<MachineRegion::Polylines> MakeRegionPolylines(std::vector<CPolylinef> outers,
                                                              std::vector<CPolylinef> islands)
{
    return std::make_shared<MachineRegion::Polylines>(std::move(outers), std::move(islands));
}
