#include "support/drop_fixtures.h"

#include "camlib/tool.h"

#include <cmath>
#include <map>
#include <tuple>

namespace camlib::test {

std::vector<NamedCutter> AllCutterShapes()
{
    const double tan30 = std::tan(3.141592653589793 / 6.0);
    CTool grown;
    grown.SetUnits(1);
    grown.SetDiameter(4.0);
    grown.SetFluteLength(12.0);
    grown.SetShaftDiameter(4.0);
    return {
        {"ball", drop_cutter(2, 2, 2, 10, 2, 0)},
        {"flat", drop_cutter(2, 2, 0, 10, 2, 0)},
        {"bull", drop_cutter(3, 3, 1, 10, 3, 0)},
        {"flat grown by 0.5", grown.MakeDropCutter(1, 0.5)},
        {"90 degree V-bit", drop_cutter(5, 0, 0, 5, 5, 0)},
        {"60 degree V-bit, wider shank", drop_cutter(5 * tan30, 0, 0, 5, 4, 0)},
        {"tapered ball", drop_cutter(3, 1, 1, 10, 3, 0)},
        {"tapered flat", drop_cutter(3, 1, 0, 10, 3, 0)},
        {"tapered bull", drop_cutter(3, 1.5, 0.5, 10, 3, 0)},
        {"flat, wider shank", drop_cutter(2, 2, 0, 10, 4, 0)},
    };
}

ObjectMesh::ObjectMesh(const std::vector<Triangle>& triangles, double directionTolerance)
{
    using Key = std::tuple<double, double, double>;
    const auto key = [](const Point& p) { return Key(p.x, p.y, p.z); };
    std::map<Key, Point> vertices;
    std::map<std::pair<Key, Key>, std::pair<Point, Point>> edges;
    for (const Triangle& t : triangles) {
        const rv::cl_triangle triangle(t[0], t[1], t[2]);
        if (!triangle.IsVertical()) triangles_.push_back(triangle);
        for (int i = 0; i < 3; ++i) {
            const Point& a = t[static_cast<std::size_t>(i)];
            const Point& b = t[static_cast<std::size_t>((i + 1) % 3)];
            vertices.emplace(key(a), a);
            const auto edgeKey = key(a) < key(b) ? std::make_pair(key(a), key(b)) : std::make_pair(key(b), key(a));
            edges.emplace(edgeKey, std::make_pair(a, b));
        }
    }
    for (const auto& [k, e] : edges) {
        const rv::cl_line line(e.first, e.second, Point(0, 0, 1), directionTolerance);
        if (!line.IsVertical()) lines_.push_back(line);
    }
    for (const auto& [k, v] : vertices) points_.emplace_back(v, Point(0, 0, 1));
}

double ObjectMesh::Drop(const drop_cutter& cutter, double x, double y, ContactKind* kind) const
{
    Point p(x, y, -1e9);
    ContactKind last = ContactKind::None;
    const auto drop = [&](const rv::cl_object& o) {
        const ContactKind k = cutter.DropOnObject(p, o, nullptr);
        if (k != ContactKind::None) last = k;
    };
    for (const auto& o : triangles_) drop(o);
    for (const auto& o : lines_) drop(o);
    for (const auto& o : points_) drop(o);
    if (kind) *kind = last;
    return p.z;
}

double ProfileHeight(const drop_cutter& c, double r)
{
    const double f = c.FlatRadius(), C = c.CornerRadius();
    if (r <= f) return 0.0;
    if (r <= c.TangentRadius()) return C - std::sqrt(std::max(0.0, C * C - (r - f) * (r - f)));
    if (r <= c.GetRadius() && c.IsTapered()) {
        return c.TangentHeight() + c.ConeHeight() * (r - c.TangentRadius()) / (c.GetRadius() - c.TangentRadius());
    }
    if (r <= c.ShankRadius() && c.ShankRadius() > c.GetRadius()) return c.FluteLength();
    return -1.0;
}

}  // namespace camlib::test
