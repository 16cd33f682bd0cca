#include "camlib/cl_point_list.h"

#include "rv/arena.h"
#include "rv/polyline.h"

#include <iterator>

bool ClPointList::ToPolyline(CPolyline& polyline) const
{
    for (const CLPoint& p : *this) polyline.Add(Point(p));
    return true;
}

CLPoint* NewPoint(ArenaAllocator& arena, const CLPoint& point)
{
    return arena.create<CLPoint>(point);
}

bool CopyPointsToPolyline(ClPointPtrList::const_iterator first, ClPointPtrList::const_iterator last,
                          CPolyline& polyline)
{
    polyline.Reserve(polyline.Size() + static_cast<int>(std::distance(first, last)));
    for (auto it = first; it != last; ++it) polyline.Add(Point(**it));
    return true;
}
