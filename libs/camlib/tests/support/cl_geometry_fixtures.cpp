#include "support/cl_geometry_fixtures.h"

#include <cmath>
#include <map>
#include <random>
#include <tuple>

namespace camlib::test {

std::vector<Triangle> Terrain(int n, double size, unsigned seed, double x0, double y0)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spike(0.0, 1.5);
    const double step = size / n;
    const int cliff = n / 2;
    std::vector<double> heights(static_cast<std::size_t>((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const double x = i * step, y = j * step;
            double z = 3.0 * std::sin(x / 7.0) * std::cos(y / 5.0) + 0.7 * std::sin(1.3 * x + 0.7 * y);
            if ((i * 31 + j * 17) % 7 == 0) z += spike(random);
            if (i > cliff) z += 3.0;
            heights[static_cast<std::size_t>(j * (n + 1) + i)] = z;
        }
    }
    const auto at = [&](int i, int j) {
        return Point(x0 + i * step, y0 + j * step, heights[static_cast<std::size_t>(j * (n + 1) + i)]);
    };
    std::vector<Triangle> triangles;
    triangles.reserve(static_cast<std::size_t>(2 * n * n + 2));
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Alternate the diagonal so that edges run both ways.
            if ((i + j) % 2 == 0) {
                triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            } else {
                triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
                triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    }
    // Two upright triangles standing on the cliff's edge.
    const Point foot = at(cliff, n / 3), foot2 = at(cliff, n / 3 + 2);
    triangles.push_back({foot, foot2, foot + Point(0, 0, 4)});
    triangles.push_back({foot2, foot2 + Point(0, 0, 4), foot + Point(0, 0, 4)});
    return triangles;
}

BoundingBox BoxOf(const std::vector<Triangle>& triangles)
{
    BoundingBox box;
    for (const Triangle& t : triangles) {
        for (const Point& p : t) box.Extend(p);
    }
    return box;
}

namespace {

using Key = std::tuple<double, double, double>;
Key KeyOf(const Point& p)
{
    return Key(p.x, p.y, p.z);
}

Point NormalOf(const Triangle& t)
{
    Point n = (t[0] - t[1]).Cross(t[2] - t[1]);
    if (!n.TryMakeUnit()) return Point(0, 0, 0);
    return n.z < 0 ? n * -1.0 : n;
}

}  // namespace

void FeedAsMesh(rv::cl_geometry& geometry, const std::vector<Triangle>& triangles, bool hidden)
{
    std::map<Key, std::pair<Point, Point>> vertices;
    std::map<std::pair<Key, Key>, std::tuple<Point, Point, Point>> edges;
    for (const Triangle& t : triangles) {
        const Point n = NormalOf(t);
        for (int i = 0; i < 3; ++i) {
            const Point& a = t[static_cast<std::size_t>(i)];
            const Point& b = t[static_cast<std::size_t>((i + 1) % 3)];
            vertices.emplace(KeyOf(a), std::make_pair(a, n));
            const auto edgeKey = KeyOf(a) < KeyOf(b) ? std::make_pair(KeyOf(a), KeyOf(b)) : std::make_pair(KeyOf(b), KeyOf(a));
            edges.emplace(edgeKey, std::make_tuple(a, b, n));
        }
    }
    for (const auto& [k, v] : vertices) geometry.AddPoint(v.first, v.second, hidden, false);
    for (const auto& [k, e] : edges) geometry.AddLine(std::get<0>(e), std::get<1>(e), std::get<2>(e), hidden, false);
    for (const Triangle& t : triangles) geometry.AddTriangle(t[0], t[1], t[2], hidden);
}

void FeedByAdd(rv::cl_geometry& geometry, const std::vector<Triangle>& triangles, bool hidden)
{
    for (const Triangle& t : triangles) geometry.Add(t[0], t[1], t[2], hidden);
}

BruteDrop DropOnEveryObject(const rv::cl_geometry& geometry, const drop_cutter& cutter, const CLPoint& point,
                            bool skipHidden)
{
    Point p(point);
    BruteDrop result;
    const auto drop = [&](const rv::cl_object& o) {
        if (skipHidden && o.IsHidden()) return;
        Pointf acc;
        if (cutter.DropOnObject(p, o, &acc) != ContactKind::None) result.raised = true;
    };
    for (const auto& o : geometry.Points()) drop(o);
    for (const auto& o : geometry.Lines()) drop(o);
    for (const auto& o : geometry.Triangles()) drop(o);
    result.z = static_cast<float>(p.z);
    return result;
}

}  // namespace camlib::test
