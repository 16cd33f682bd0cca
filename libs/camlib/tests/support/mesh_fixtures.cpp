#include "support/mesh_fixtures.h"

#include "rv/face.h"

#include <cmath>
#include <vector>

namespace camlib::test {

namespace {

std::shared_ptr<rvIndexedPolygonObject> Build(const std::vector<CFace>& faces, bool hidden)
{
    return std::shared_ptr<rvIndexedPolygonObject>(
        rvIndexedPolygonObject::Build(faces, hidden ? MeshKind::Tab : MeshKind::Part));
}

// The face a, b, c with the normal of its winding.
CFace Face(const Point& a, const Point& b, const Point& c)
{
    Point n = (a - c).Cross(b - c);
    n.TryMakeUnit();
    return CFace(a, b, c, n);
}

}  // namespace

std::shared_ptr<rvIndexedPolygonObject> BoxMesh(const Point& lo, const Point& hi, bool hidden)
{
    const auto c = [&](int i) { return Point(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<CFace> faces;
    for (const auto& q : quads) {
        faces.push_back(Face(c(q[0]), c(q[1]), c(q[2])));
        faces.push_back(Face(c(q[0]), c(q[2]), c(q[3])));
    }
    return Build(faces, hidden);
}

std::shared_ptr<rvIndexedPolygonObject> FrameMesh(const Point& hole0, const Point& hole1, double width, double z)
{
    const double x[4] = {hole0.x - width, hole0.x, hole1.x, hole1.x + width};
    const double y[4] = {hole0.y - width, hole0.y, hole1.y, hole1.y + width};
    std::vector<CFace> faces;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;  // the hole
            const Point a(x[i], y[j], z), b(x[i + 1], y[j], z), c(x[i + 1], y[j + 1], z), d(x[i], y[j + 1], z);
            faces.push_back(Face(a, b, c));
            faces.push_back(Face(a, c, d));
        }
    return Build(faces, false);
}

std::shared_ptr<rvIndexedPolygonObject> WavyGridMesh(int n, double size)
{
    const double step = size / n;
    const auto p = [&](int i, int j) {
        const double x = i * step, y = j * step;
        return Point(x, y, 0.5 * std::sin(x * 0.3) * std::cos(y * 0.2));
    };
    std::vector<CFace> faces;
    faces.reserve(static_cast<std::size_t>(2 * n * n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            faces.push_back(Face(p(i, j), p(i + 1, j), p(i + 1, j + 1)));
            faces.push_back(Face(p(i, j), p(i + 1, j + 1), p(i, j + 1)));
        }
    return Build(faces, false);
}

}  // namespace camlib::test
