/*
 * Builds polylines by adding the listed points one at a time; an empty list adds none.
 */
#include "support/polyline_make.h"

#include "rv/polyline.h"
#include "rv/polyline2d.h"

namespace rv::test {

CPolyline Make(std::initializer_list<Point> points)
{
    CPolyline p;
    for (const Point& q : points) p.Add(q);
    return p;
}

CPolyline2d Make2d(std::initializer_list<Point2d> points)
{
    CPolyline2d p;
    for (const Point2d& q : points) p.Add(q);
    return p;
}

}  // namespace rv::test
