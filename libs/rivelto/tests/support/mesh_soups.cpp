/*
 * Builds triangle soups of known shape for tests, and counts or compares what comes out. The
 * plate, sphere and box pass their faces through Quad and Oriented, which settle the winding from
 * an outward direction, so those builders need not order corners by hand; GridSheet instead keeps
 * its corner order and takes the normals from it. CountMesh welds corners by exact float equality,
 * so faces that meet must arrive at identical coordinates, and much of the arithmetic here is
 * arranged for that.
 */
#include "support/mesh_soups.h"

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

namespace rivelto::test {

// Swapping a and b negates the cross product, so the recursion goes one level deep at most. With
// (0, 0, 0), (1, 0, 0), (0, 1, 0) the normal points up; an outside of (0, 0, -1) gives a negative
// dot product and the swap. A triangle without area gives 0 and keeps its order.
CFace Oriented(const Point& a, const Point& b, const Point& c, const Point& outside)
{
    Point n = (a - c).Cross(b - c);
    if (n.Dot(outside) < 0.0) return Oriented(b, a, c, outside);
    n.TryMakeUnit();
    return CFace(a, b, c, n);
}

namespace {

// The corners of one cell's square border on the rays of the hole's
// corners: ray k at angle 2πk/sides meets the side it points at.
std::vector<Point> CellBorder(double cx, double cy, double half, int sides, double z)
{
    // Rays in an eighth of a turn; sides must be a multiple of 8 so that rays hit the square's
    // corners. With 16 sides e is 2, and each side of the square owns 4 rays.
    const int e = sides / 8;
    const double step = 2.0 * std::numbers::pi / sides;
    // offset[j + e] = half·tan(j·step), exactly antisymmetric and exactly
    // ±half at the corners, so neighbouring cells share their side points.
    std::vector<double> offset(static_cast<std::size_t>(2 * e + 1));
    // The middle entry, j = 0, keeps the zero it was created with.
    for (int j = 1; j < e; ++j) {
        const double v = half * std::tan(j * step);
        offset[static_cast<std::size_t>(e + j)] = v;
        offset[static_cast<std::size_t>(e - j)] = -v;
    }
    // The ends are set directly, since the computed tangent of 45 degrees need not be exactly 1.
    offset[0] = -half;
    offset[static_cast<std::size_t>(2 * e)] = half;
    auto off = [&](int j) { return offset[static_cast<std::size_t>(j + e)]; };
    std::vector<Point> border;
    for (int k = 0; k < sides; ++k) {
        // Shifting by e starts each side at its corner. With 16 sides, rays 14, 15, 0, 1 are on
        // the right and 2 to 5 on top.
        const int s = ((k + e) % sides) / (2 * e);  // 0 right, 1 top, 2 left, 3 bottom
        int j = k - 2 * e * s;
        // The right side straddles ray 0, so its rays from the end of the turn become negative:
        // ray 14 of 16 gives j = -2, the lower right corner.
        if (s == 0 && k > sides / 2) j = k - sides;
        switch (s) {
            case 0: border.emplace_back(cx + half, cy + off(j), z); break;
            case 1: border.emplace_back(cx - off(j), cy + half, z); break;
            case 2: border.emplace_back(cx - half, cy - off(j), z); break;
            default: border.emplace_back(cx + off(j), cy - half, z); break;
        }
    }
    return border;
}

// The corners must follow one another round the quad, in either direction; it is split along a - c
// and each half is oriented by itself.
void Quad(std::vector<CFace>& out, const Point& a, const Point& b, const Point& c, const Point& d,
          const Point& outside)
{
    out.push_back(Oriented(a, b, c, outside));
    out.push_back(Oriented(a, c, d, outside));
}

}  // namespace

std::vector<PlateHole> PlateHoles(double cell, const std::vector<double>& radii)
{
    std::vector<PlateHole> holes;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        // Cells of side 20 put the centres at x = 10, 30, 50 and y = 10.
        holes.push_back({cell * (static_cast<double>(i) + 0.5), cell / 2.0, radii[i]});
    }
    return holes;
}

// Each radius must stay below half the cell for the hole to keep within it. One cell with 8 sides
// gives 66 triangles: 8 for each ray, plus the two with equal corners at k = 0 and 5.
std::vector<CFace> PlateWithHoles(double cell, double thickness, int sides, const std::vector<double>& radii)
{
    std::vector<CFace> faces;
    const Point up(0, 0, 1);
    const Point down(0, 0, -1);
    const int e = sides / 8;
    const std::vector<PlateHole> holes = PlateHoles(cell, radii);
    for (std::size_t c = 0; c < holes.size(); ++c) {
        const PlateHole& h = holes[c];
        const std::vector<Point> top = CellBorder(h.x, h.y, cell / 2.0, sides, thickness);
        const std::vector<Point> bottom = CellBorder(h.x, h.y, cell / 2.0, sides, 0.0);
        for (int k = 0; k < sides; ++k) {
            const int n = (k + 1) % sides;
            const double a0 = 2.0 * std::numbers::pi * k / sides;
            // Computed from the wrapped n, so the last corner repeats the first one exactly; an
            // angle of a full turn could differ in the last bits and leave a seam.
            const double a1 = 2.0 * std::numbers::pi * n / sides;
            const Point r0(h.x + h.radius * std::cos(a0), h.y + h.radius * std::sin(a0), 0.0);
            const Point r1(h.x + h.radius * std::cos(a1), h.y + h.radius * std::sin(a1), 0.0);
            const Point lift(0, 0, thickness);
            // Top and bottom faces between the rim and the cell's border.
            Quad(faces, r0 + lift, top[static_cast<std::size_t>(k)], top[static_cast<std::size_t>(n)], r1 + lift, up);
            // Built without Oriented, because a triangle without area has no winding normal; up is
            // stored instead.
            if (k % 5 == 0) faces.push_back(CFace(r0 + lift, r0 + lift, top[static_cast<std::size_t>(k)], up));
            Quad(faces, r0, bottom[static_cast<std::size_t>(k)], bottom[static_cast<std::size_t>(n)], r1, down);
            // The hole's wall, facing its axis.
            const Point inward = Point(h.x, h.y, 0.0) - (r0 + r1) / 2.0;
            Quad(faces, r0, r1, r1 + lift, r0 + lift, inward);
            // The plate's outer walls: every side but the ones shared with a
            // neighbouring cell.
            const int side = ((k + e) % sides) / (2 * e);  // 0 right, 1 top, 2 left, 3 bottom
            // Walls between cells would lie inside the solid. A middle cell keeps its top and
            // bottom sides alone, a single cell all four.
            if ((side == 0 && c + 1 < holes.size()) || (side == 2 && c > 0)) continue;
            const Point out = side == 0 ? Point(1, 0, 0) : side == 1 ? Point(0, 1, 0) : side == 2 ? Point(-1, 0, 0)
                                                                                              : Point(0, -1, 0);
            Quad(faces, bottom[static_cast<std::size_t>(k)], bottom[static_cast<std::size_t>(n)],
                 top[static_cast<std::size_t>(n)], top[static_cast<std::size_t>(k)], out);
        }
    }
    return faces;
}

std::vector<CFace> UvSphere(const Point& centre, double radius, int bands, int sectors)
{
    auto at = [&](int band, int sector) {
        // The poles are returned directly, so that all sectors share one exact point; the cosine
        // of a rounded quarter turn is not quite zero.
        if (band == 0) return centre - Point(0, 0, radius);
        if (band == bands) return centre + Point(0, 0, radius);
        const double lat = -std::numbers::pi / 2.0 + std::numbers::pi * band / bands;
        // The modulo makes the last sector end on the very points where the first began.
        const double lon = 2.0 * std::numbers::pi * (sector % sectors) / sectors;
        return centre + Point(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)) * radius;
    };
    std::vector<CFace> faces;
    for (int b = 0; b < bands; ++b) {
        for (int s = 0; s < sectors; ++s) {
            const Point p00 = at(b, s), p01 = at(b, s + 1), p11 = at(b + 1, s + 1), p10 = at(b + 1, s);
            const Point outside = (p00 + p11) / 2.0 - centre;
            // At each pole one triangle of the quad collapses: 8 bands and 16 sectors give 256
            // triangles, 32 of them without area.
            Quad(faces, p00, p01, p11, p10, outside);
        }
    }
    return faces;
}

std::vector<CFace> GridSheet(int nx, int ny, const std::function<Point(int, int)>& at)
{
    std::vector<CFace> faces;
    // nx and ny must not be negative, as the casts would turn them into huge sizes.
    faces.reserve(2 * static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            // An inner corner is asked for several times, so at must return the same point for the
            // same indices. The upward normal is a placeholder until RecomputeNormal.
            CFace a(at(i, j), at(i + 1, j), at(i + 1, j + 1), Point(0, 0, 1));
            CFace b(at(i, j), at(i + 1, j + 1), at(i, j + 1), Point(0, 0, 1));
            a.RecomputeNormal();
            b.RecomputeNormal();
            faces.push_back(a);
            faces.push_back(b);
        }
    return faces;
}

std::vector<CFace> Box(const Point& lo, const Point& hi)
{
    std::vector<CFace> faces;
    // Bits 1, 2 and 4 of the index choose the high x, y and z: corner 5 is (hi.x, lo.y, hi.z).
    auto corner = [&](int i) { return Point(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
    const Point centre = (lo + hi) / 2.0;
    // Neighbours in each row differ in one bit, so the corners go round the face without crossing;
    // the direction does not matter, as Quad orients the triangles.
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        const Point a = corner(q[0]), b = corner(q[1]), c = corner(q[2]), d = corner(q[3]);
        Quad(faces, a, b, c, d, (a + c) / 2.0 - centre);
    }
    return faces;
}

// For a Box with sides of some length this gives 8 vertices, 18 edges and 12 faces, with both
// fault counts 0.
MeshCounts CountMesh(const std::vector<CFace>& faces)
{
    using Key = std::tuple<float, float, float>;
    std::map<Key, int> vertices;
    auto index = [&vertices](const Pointf& p) {
        // The size is read before the insertion, so new corners are numbered 0, 1, 2 and so on,
        // while a known corner keeps its number.
        return vertices.try_emplace(Key(p.x, p.y, p.z), static_cast<int>(vertices.size())).first->second;
    };
    // Per undirected edge: the faces that have it and how many run it from
    // its lower vertex to its higher one.
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    MeshCounts counts;
    for (const CFace& f : faces) {
        const int v[3] = {index(f.p1), index(f.p2), index(f.p3)};
        ++counts.faces;
        for (int i = 0; i < 3; ++i) {
            const int a = v[i], b = v[(i + 1) % 3];
            // Triangles with two equal corners are not skipped, unlike in FindMeshFaults: they add
            // an edge from a vertex to itself.
            auto& entry = edges[{std::min(a, b), std::max(a, b)}];
            ++entry.first;
            if (a < b) ++entry.second;
        }
    }
    counts.vertices = static_cast<int>(vertices.size());
    counts.edges = static_cast<int>(edges.size());
    for (const auto& [key, entry] : edges) {
        // Of two faces, exactly one must run the edge upwards; 0 or 2 means both run it the same
        // way.
        if (entry.first != 2) ++counts.edgesNotOfTwoFaces;
        else if (entry.second != 1) ++counts.edgesSameWay;
    }
    return counts;
}

CPolylinef Line(std::initializer_list<Point> points)
{
    CPolylinef line;
    // The points are narrowed to single precision here.
    for (const Point& p : points) line.Add(Pointf(p));
    return line;
}

// Compared place by place, so a reversed line or another starting point does not match. Two empty
// lines do, and a distance equal to the tolerance still passes.
bool SamePoints(const CPolylinef& a, const CPolylinef& b, double tolerance)
{
    if (a.Size() != b.Size()) return false;
    for (int i = 0; i < a.Size(); ++i) {
        if (a[i].Distance(b[i]) > tolerance) return false;
    }
    return true;
}

}  // namespace rivelto::test
