#include "camlib/dimensioned_data_map.h"
#include "camlib/triangle_rasterizer.h"

#include "rv/point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace triangle_rasterizer_test {

namespace {

constexpr float kFill = -100.0f;

struct Tri {
    Point a, b, c;
};

dimensioned_data_map<float> MakeMap(double ox, double oy, int w, int h, double r)
{
    dimensioned_data_map<float> map;
    map.Init(ox, oy, w, h, r, kFill);
    return map;
}

bool Written(const dimensioned_data_map<float>& map, int i, int j)
{
    return *map.GetCell(i, j) != kFill;
}

// Brute force over the triangle's own geometry, in XY.
struct TriangleOracle {
    Tri t;

    // Signed area test: true when p lies in the closed triangle.
    bool Contains(double x, double y) const
    {
        const auto side = [](const Point& p, const Point& q, double x, double y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        const double d0 = side(t.a, t.b, x, y), d1 = side(t.b, t.c, x, y), d2 = side(t.c, t.a, x, y);
        const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
        return !(neg && pos);
    }
    static double SegmentDistance(const Point& p, const Point& q, double x, double y)
    {
        const double vx = q.x - p.x, vy = q.y - p.y;
        const double len2 = vx * vx + vy * vy;
        double s = len2 > 0 ? ((x - p.x) * vx + (y - p.y) * vy) / len2 : 0.0;
        s = std::clamp(s, 0.0, 1.0);
        return std::hypot(x - (p.x + s * vx), y - (p.y + s * vy));
    }
    // Distance to the triangle's border.
    double BorderDistance(double x, double y) const
    {
        return std::min({SegmentDistance(t.a, t.b, x, y), SegmentDistance(t.b, t.c, x, y),
                         SegmentDistance(t.c, t.a, x, y)});
    }
    // The height of the triangle's plane at (x, y), and its gradient.
    double PlaneZ(double x, double y) const
    {
        double gx, gy;
        Gradient(gx, gy);
        return t.a.z + gx * (x - t.a.x) + gy * (y - t.a.y);
    }
    void Gradient(double& gx, double& gy) const
    {
        const double ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
        const double vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
        const double det = ux * vy - uy * vx;
        gx = (uz * vy - vz * uy) / det;
        gy = (ux * vz - vx * uz) / det;
    }
};

TEST(TriangleRasterizer, FillsTheInsideAtThePlaneHeightAndNothingFarOutside)
{
    // Cells whose centre lies at least `margin` cells inside the triangle
    // must be written, those at least `margin` cells outside must not; the
    // margin covers the snapping of corners to cell centres (half a cell in
    // x and y) and the truncation of span ends (one cell).
    const double margin = 1.5;
    struct Case {
        const char* name;
        double ox, oy, r;
        int w, h;
        Tri tri;
        // Corners on cell centres draw the plane itself: spans start at
        // truncated x, so a cell may carry the height of a point up to one
        // cell away along x: |dz/dx| * r, plus float rounding. Other corners
        // snap, so only the corner height range is checked (exact < 0).
        bool exactPlane;
    } const cases[] = {
        {"corners on cell centres", 0, 0, 1, 40, 30, {{3, 2, 1}, {35, 9, 4}, {12, 27, -2}}, true},
        {"clockwise corners", 0, 0, 1, 40, 30, {{3, 2, 1}, {12, 27, -2}, {35, 9, 4}}, true},
        {"flat top edge", 0, 0, 1, 40, 30, {{2, 25, 5}, {37, 25, 0}, {20, 3, 10}}, true},
        {"steep and thin", 0, 0, 1, 40, 30, {{5, 1, 0}, {9, 28, 20}, {12, 2, 3}}, true},
        {"half cells, offset origin", -3, 2, 0.5, 60, 50, {{-2, 3, 0}, {20, 8, 5}, {4, 25, 2}}, true},
        {"corners off centres", 0, 0, 1, 40, 30, {{3.3, 2.8, 1}, {35.6, 9.1, 4}, {12.2, 27.4, -2}}, false},
        {"corners off centres, fine map", 1.25, -0.5, 0.25, 90, 80, {{2.1, 0.3, 7}, {20.3, 4.9, 1}, {9.8, 18.7, 3}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = MakeMap(c.ox, c.oy, c.w, c.h, c.r);
        TriangleRasterizer(map).AddTriangle(c.tri.a, c.tri.b, c.tri.c);
        const TriangleOracle oracle{c.tri};
        double gx = 0, gy = 0;
        oracle.Gradient(gx, gy);
        const double tol = std::fabs(gx) * c.r + 1e-4;
        const double zLo = std::min({c.tri.a.z, c.tri.b.z, c.tri.c.z}) - 1e-4;
        const double zHi = std::max({c.tri.a.z, c.tri.b.z, c.tri.c.z}) + 1e-4;
        int inside = 0;
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i) {
                double x = 0, y = 0;
                map.CellToWorld(i, j, x, y);
                const bool in = oracle.Contains(x, y);
                const double d = oracle.BorderDistance(x, y) / c.r;
                const float v = *map.GetCell(i, j);
                if (in && d >= margin) {
                    ++inside;
                    ASSERT_TRUE(Written(map, i, j)) << i << ", " << j;
                    if (c.exactPlane)
                        EXPECT_NEAR(v, oracle.PlaneZ(x, y), tol) << i << ", " << j;
                    else {
                        EXPECT_GE(v, zLo) << i << ", " << j;
                        EXPECT_LE(v, zHi) << i << ", " << j;
                    }
                } else if (!in && d >= margin) {
                    EXPECT_FALSE(Written(map, i, j)) << i << ", " << j << " holds " << v;
                } else if (Written(map, i, j)) {
                    EXPECT_GE(v, zLo) << i << ", " << j;
                    EXPECT_LE(v, zHi) << i << ", " << j;
                }
            }
        EXPECT_GT(inside, 20);  // the case really tests an inside
    }
}

TEST(TriangleRasterizer, AMeshKeepsTheHighestSurfaceAgainstBruteForce)
{
    // A pyramid on a 32 x 22 base with its apex 10 high, corners on cell
    // centres. Away from its outline a cell lies between the highest face
    // containing its centre and the highest face passing within 1.5 cells
    // (a face's footprint may reach a cell past its ridge), each give or take
    // one cell of its slope along x.
    const Point p0(4, 4, 0), p1(36, 4, 0), p2(36, 26, 0), p3(4, 26, 0), apex(20, 15, 10);
    const Tri faces[] = {{p0, p1, apex}, {p1, p2, apex}, {p2, p3, apex}, {p3, p0, apex}};
    auto map = MakeMap(0, 0, 40, 30, 1);
    TriangleRasterizer raster(map);
    for (const Tri& f : faces) raster.AddTriangle(f.a, f.b, f.c);

    int checked = 0;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i) {
            const double x = i, y = j;
            const bool inBase = x >= 4 && x <= 36 && y >= 4 && y <= 26;
            const double edge = std::min({x - 4, 36 - x, y - 4, 26 - y});
            if (!inBase || edge < 1.5) {
                if (!inBase && -edge >= 1.5) {
                    EXPECT_FALSE(Written(map, i, j)) << i << ", " << j;
                }
                continue;
            }
            double lower = -1e9, upper = -1e9;
            for (const Tri& f : faces) {
                const TriangleOracle o{f};
                double gx = 0, gy = 0;
                o.Gradient(gx, gy);
                const double slack = std::fabs(gx) + 1e-4;
                if (o.Contains(x, y)) lower = std::max(lower, o.PlaneZ(x, y) - slack);
                if (o.Contains(x, y) || o.BorderDistance(x, y) <= 1.5)
                    upper = std::max(upper, o.PlaneZ(x, y) + slack);
            }
            const float v = *map.GetCell(i, j);
            EXPECT_GE(v, lower) << i << ", " << j;
            EXPECT_LE(v, upper) << i << ", " << j;
            ++checked;
        }
    EXPECT_GT(checked, 400);
}

TEST(TriangleRasterizer, DegenerateTriangles)
{
    struct Case {
        const char* name;
        Tri tri;
        // Every written cell (i, j, z); all others keep the fill.
        std::vector<std::vector<float>> cells;
    } const cases[] = {
        // No rows to fill: the three side lines draw it. Each cell keeps the
        // highest of the lines through it, here always C-A (1 at x 1, 3 at x 8).
        {"one row",
         {{1, 3, 1}, {5, 3, 2}, {8, 3, 3}},
         {{1, 3, 1}, {2, 3, 1.285714f}, {3, 3, 1.571429f}, {4, 3, 1.857143f}, {5, 3, 2.142857f}, {6, 3, 2.428571f},
          {7, 3, 2.714286f}, {8, 3, 3}}},
        // All corners in cell (2, 2): the highest corner wins.
        {"one cell", {{2.1, 2.2, 1}, {2.3, 1.9, 5}, {1.8, 2.4, 3}}, {{2, 2, 5}}},
        // A vertical column: the lines write x = 4 for y = 1 .. 5.
        {"one column", {{4, 1, 0}, {4, 5, 4}, {4.2, 3, 9}}, {{4, 1, 0}, {4, 2, 4.5f}, {4, 3, 9}, {4, 4, 6.5f}, {4, 5, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = MakeMap(0, 0, 10, 8, 1);
        TriangleRasterizer(map).AddTriangle(c.tri.a, c.tri.b, c.tri.c);
        auto expected = MakeMap(0, 0, 10, 8, 1);
        for (const auto& cell : c.cells) expected.SetCell(static_cast<int>(cell[0]), static_cast<int>(cell[1]), cell[2]);
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 10; ++i)
                EXPECT_NEAR(*map.GetCell(i, j), *expected.GetCell(i, j), 1e-5) << i << ", " << j;
    }
}

TEST(TriangleRasterizer, RedrawingTheSameOrALowerTriangleChangesNothing)
{
    const Tri high{{2, 2, 5}, {17, 4, 6}, {8, 13, 7}};
    const Tri low{{2, 2, 1}, {17, 4, 2}, {8, 13, 3}};
    auto map = MakeMap(0, 0, 20, 15, 1);
    TriangleRasterizer raster(map);
    raster.AddTriangle(high.a, high.b, high.c);
    const CZData<float> once = map.Data();
    raster.AddTriangle(high.a, high.b, high.c);
    raster.AddTriangle(low.a, low.b, low.c);
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 20; ++i) EXPECT_EQ(map.Data().GetData(i, j), once.GetData(i, j)) << i << ", " << j;
}

TEST(TriangleRasterizer, TrianglesBeyondTheMapAreClippedLikeOnALargerMap)
{
    // The same triangles drawn on the 40 x 30 map and on a 200 x 200 map that
    // holds them whole, 80 cells further out: the same cells are written.
    // Where the clipped walk starts a row at the map's edge, its float
    // parameter may round a span end to the neighbouring cell, which moves
    // the heights along that row by up to one cell of slope along x.
    const Tri cases[] = {
        {{-20, 3, 0}, {60, 12, 8}, {10, 25, 4}},     // both sides
        {{5, 10, 2}, {70, 20, 6}, {30, 28, 1}},      // right
        {{5, 20, 0}, {25, 70, 9}, {35, 22, 3}},      // top
        {{-50, -40, 0}, {60, -10, 5}, {20, 60, 10}}, // around the map
    };
    for (const Tri& t : cases) {
        SCOPED_TRACE(testing::Message() << t.a.x << " " << t.a.y << " / " << t.b.x << " " << t.b.y);
        auto small = MakeMap(0, 0, 40, 30, 1);
        auto large = MakeMap(-80, -80, 200, 200, 1);
        TriangleRasterizer(small).AddTriangle(t.a, t.b, t.c);
        TriangleRasterizer(large).AddTriangle(t.a, t.b, t.c);
        double gx = 0, gy = 0;
        TriangleOracle{t}.Gradient(gx, gy);
        const double tol = std::fabs(gx) + 1e-4;
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 40; ++i) {
                const float s = *small.GetCell(i, j), l = *large.GetCell(i + 80, j + 80);
                ASSERT_EQ(s == kFill, l == kFill) << i << ", " << j;
                EXPECT_NEAR(s, l, tol) << i << ", " << j;
            }
    }
}

TEST(TriangleRasterizer, WildCornersNeitherCrashNorHang)
{
    const double big = 1e12, nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Tri tri;
        bool coversMap;  // the map lies well inside the triangle
    } const cases[] = {
        {"huge, around the map", {{-big, -big, 1}, {big, -big, 1}, {0, big, 1}}, true},
        {"huge, beside the map", {{big, big, 1}, {2 * big, big, 1}, {big, 2 * big, 1}}, false},
        {"not a number", {{nan, 1, 1}, {3, nan, 1}, {5, 5, nan}}, false},
        {"infinite", {{-inf, 0, 1}, {inf, 0, 1}, {0, inf, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = MakeMap(0, 0, 40, 30, 1);
        TriangleRasterizer(map).AddTriangle(c.tri.a, c.tri.b, c.tri.c);
        if (c.coversMap) {
            for (int j = 0; j < 30; ++j)
                for (int i = 0; i < 40; ++i) EXPECT_FLOAT_EQ(*map.GetCell(i, j), 1.0f) << i << ", " << j;
        }
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 40; ++i) {
                const float v = *map.GetCell(i, j);
                EXPECT_TRUE(v == kFill || v == 1.0f) << i << ", " << j << " holds " << v;
            }
    }
}

}  // namespace

}  // namespace triangle_rasterizer_test
