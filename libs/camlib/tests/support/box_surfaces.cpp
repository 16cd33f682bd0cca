#include "support/box_surfaces.h"

#include "camlib/cl_geometry.h"
#include "rv/progress.h"
#include "support/cl_geometry_fixtures.h"

namespace camlib::test {

void FaceList::Quad(const Point& a, const Point& b, const Point& c, const Point& d)
{
    triangles.push_back({a, b, c});
    triangles.push_back({a, c, d});
}

void FaceList::Walls(const std::vector<Point2d>& loop, double z0, double z1)
{
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2d& p = loop[i];
        const Point2d& q = loop[(i + 1) % loop.size()];
        Quad(Point(p.x, p.y, z0), Point(q.x, q.y, z0), Point(q.x, q.y, z1), Point(p.x, p.y, z1));
    }
}

void FaceList::Level(double x0, double y0, double x1, double y1, double z, bool up)
{
    const Point a(x0, y0, z), b(x1, y0, z), c(x1, y1, z), d(x0, y1, z);
    if (up)
        Quad(a, b, c, d);
    else
        Quad(a, d, c, b);
}

void FaceList::Box(const Point& lo, const Point& hi)
{
    Walls({{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}}, lo.z, hi.z);
    Level(lo.x, lo.y, hi.x, hi.y, hi.z, true);
    Level(lo.x, lo.y, hi.x, hi.y, lo.z, false);
}

std::vector<Triangle> BoxTriangles(const Point& lo, const Point& hi)
{
    FaceList f;
    f.Box(lo, hi);
    return f.triangles;
}

std::shared_ptr<rv::cl_geometry> SurfaceOf(const std::vector<Triangle>& triangles, bool hidden)
{
    auto surface = MakeClGeometry(BoxOf(triangles), static_cast<int>(triangles.size()), 1e-6, true);
    FeedAsMesh(*surface, triangles, hidden);
    surface->Finalize(MakeProgress());
    return surface;
}

}  // namespace camlib::test
