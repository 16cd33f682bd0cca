#include "camlib/bend_point_filter.h"

#include "camlib/cl_point.h"

bool BendPointFilter::operator()(const CLPoint& point) const
{
    const Point p(point);
    if (!setupRegion->Contains(p) || p.z > top) return true;
    return operationRegion->HasContours() && !operationRegion->Contains(frame.Apply(p));
}
