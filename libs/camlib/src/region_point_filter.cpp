#include "camlib/region_point_filter.h"

#include "camlib/cl_point.h"

bool RegionPointFilter::operator()(const CLPoint& point) const
{
    const Point p(point);
    if (!setupRegion->Contains(p) || p.z > top) return true;
    return operationRegion->HasContours() && !operationRegion->Contains(p + origin);
}
