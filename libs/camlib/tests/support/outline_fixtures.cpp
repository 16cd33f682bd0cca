#include "support/outline_fixtures.h"

#include <cmath>
#include <numbers>

namespace camlib::test {

CPolyline Rect(double x0, double y0, double x1, double y1, bool cw)
{
    return CPolyline(Rect2d(x0, y0, x1, y1, cw));
}

CPolyline2d Rect2d(double x0, double y0, double x1, double y1, bool cw)
{
    CPolyline2d r;
    r.Add(x0, y0);
    r.Add(x1, y0);
    r.Add(x1, y1);
    r.Add(x0, y1);
    r.Add(x0, y0);
    if (cw) r.Reverse();
    return r;
}

CPolyline Polygon(std::initializer_list<Point2d> corners)
{
    return CPolyline(Polygon2d(corners));
}

CPolyline2d Polygon2d(std::initializer_list<Point2d> corners)
{
    CPolyline2d p;
    for (const Point2d& q : corners) p.Add(q);
    p.Close();
    return p;
}

CPolyline2d Circle2d(double cx, double cy, double r, int n)
{
    CPolyline2d c;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        c.Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c.Close();
    return c;
}

}  // namespace camlib::test
