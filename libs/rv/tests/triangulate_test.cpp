#include "rv/triangulate.h"

#include "rv/point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace triangulate_test {

namespace {

using Edge = std::pair<int, int>;

int Code(TriangulateResult r)
{
    return static_cast<int>(r);
}

// An edge without its direction, smaller index first.
Edge Undirected(int a, int b)
{
    return a < b ? Edge{a, b} : Edge{b, a};
}

std::multiset<Edge> UndirectedEdges(const std::vector<DelaunayEdge>& edges)
{
    std::multiset<Edge> out;
    for (const DelaunayEdge& e : edges) out.insert(Undirected(e.p1, e.p2));
    return out;
}

double Cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain: the strict convex hull, counter-clockwise.
std::vector<Point> ConvexHull(std::vector<Point> p)
{
    std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    std::vector<Point> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

Point Flat(const Point& p)
{
    return {p.x, p.y, 0};
}

double PolygonArea(const std::vector<Point>& poly)
{
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) a += poly[i].CrossZ(poly[(i + 1) % poly.size()]);
    return a / 2;
}

TEST(BuildCircumCircle, CentreAndRadius)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Point a, b, c;
        bool ok;
        double xc, yc, r;  // inf: the centre is not finite
    };
    const Case cases[] = {
        {"right triangle", {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, true, 2, 1.5, 2.5},
        {"first side level", {-1, 2, 0}, {1, 2, 0}, {0, 3, 0}, true, 0, 2, 1},
        {"second side level", {0, 3, 0}, {-1, 2, 0}, {1, 2, 0}, true, 0, 2, 1},
        {"neither side level", {1, 0, 7}, {0, 1, -7}, {-1, 0, 0}, true, 0, 0, 1},
        {"z ignored", {3, 0, 100}, {0, 3, -50}, {-3, 0, 1}, true, 0, 0, 3},
        {"collinear, not level", {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, true, inf, inf, inf},
        {"all level", {0, 5, 0}, {1, 5 + 4e-9, 0}, {7, 5 - 4e-9, 0}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double xc = -99, yc = -99, r = -99;
        ASSERT_EQ(BuildCircumCircle(c.a, c.b, c.c, xc, yc, r), c.ok);
        if (!c.ok) {
            EXPECT_EQ(xc, -99);  // nothing written
            EXPECT_EQ(yc, -99);
            EXPECT_EQ(r, -99);
        } else if (std::isinf(c.xc)) {
            EXPECT_FALSE(std::isfinite(xc) && std::isfinite(yc));
        } else {
            EXPECT_NEAR(xc, c.xc, 1e-12);
            EXPECT_NEAR(yc, c.yc, 1e-12);
            EXPECT_NEAR(r, c.r, 1e-12);
        }
    }
}

// The small examples: triangles as index sets, boundary edges, and the
// enclosing triangle left at the end of the point list.
TEST(Triangulate, SmallPointSets)
{
    struct Case {
        const char* name;
        std::vector<Point> in;
        int ntri;
        std::vector<Edge> hull;  // undirected, by (x, y) of the sorted list, each as often as expected
        std::vector<Point> enclosing;
    };
    const Case cases[] = {
        {"unit square",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
         2,
         {{0, 2}, {2, 3}, {1, 3}, {0, 1}},  // sorted: (0,0) (0,1) (1,0) (1,1)
         {{-19.5, -0.5, 0}, {0.5, 20.5, 0}, {20.5, -0.5, 0}}},
        {"triangle",
         {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}},
         1,
         {{0, 1}, {1, 2}, {0, 2}},
         {{-39, -1.5, 0}, {1, 40.5, 0}, {41, -1.5, 0}}},
        // The bottom triangle is 4e-9 high: its three corners are level
        // within 1e-8, and its circle passes far below the enclosing triangle.
        {"thin triangle along the bottom",
         {{0, 0, 0}, {2, 0, 0}, {1, 5, 0}, {1, 4e-9, 0}},
         3,
         {{0, 3}, {2, 3}, {0, 2}},  // sorted: (0,0) (1,4e-9) (1,5) (2,0)
         {{-99, -2.5, 0}, {1, 102.5, 0}, {101, -2.5, 0}}},
        {"two points: no triangle, the segment from each side",
         {{0, 0, 0}, {3, 1, 0}},
         0,
         {{0, 1}, {0, 1}},
         {{-58.5, -2.5, 0}, {1.5, 60.5, 0}, {61.5, -2.5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points = c.in;
        std::vector<DelaunayTriangle> triangles;
        std::vector<DelaunayEdge> hull;
        int ntri = -7;
        ASSERT_EQ(Triangulate(points, triangles, ntri, &hull), Code(TriangulateResult::Done));
        EXPECT_EQ(ntri, c.ntri);
        EXPECT_EQ(triangles.size(), static_cast<size_t>(c.ntri));
        ASSERT_EQ(points.size(), c.in.size() + 3);
        for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(points[c.in.size() + k].IsEqualExact(c.enclosing[k])) << k;

        std::multiset<Edge> expected;
        for (const Edge& e : c.hull) expected.insert(Undirected(e.first, e.second));
        EXPECT_EQ(UndirectedEdges(hull), expected);

        // Each point index appears in some triangle.
        std::set<int> used;
        for (const DelaunayTriangle& t : triangles) used.insert({t.p1, t.p2, t.p3});
        if (c.ntri > 0) {
            EXPECT_EQ(used.size(), c.in.size());
        }
    }
}

// Points come back sorted by x, z travelling with its point; the indices of
// the triangles refer to that order.
TEST(Triangulate, SortsPointsAndIndexesTheSortedList)
{
    std::vector<Point> points = {{5, 0, 1}, {0, 0, 2}, {2, 4, 3}, {3, -1, 4}, {1, 2, 5}};
    std::vector<DelaunayTriangle> triangles;
    int ntri = 0;
    ASSERT_EQ(Triangulate(points, triangles, ntri, nullptr), Code(TriangulateResult::Done));
    const double expectedX[] = {0, 1, 2, 3, 5};
    const double expectedZ[] = {2, 5, 3, 4, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(points[i].x, expectedX[i]);
        EXPECT_EQ(points[i].z, expectedZ[i]);
    }
    // Each triangle's stored circle passes through the sorted points it names.
    ASSERT_GT(ntri, 0);
    for (const DelaunayTriangle& t : triangles) {
        for (int k : {t.p1, t.p2, t.p3}) EXPECT_NEAR(std::hypot(points[k].x - t.xc, points[k].y - t.yc), t.r, 1e-12);
        EXPECT_FALSE(t.complete && t.r < 0);
    }
}

// Collinear points make no triangle: every gap between neighbours on the
// line is a boundary edge from both sides.
TEST(Triangulate, CollinearPointsGiveNoTriangle)
{
    struct Case {
        const char* name;
        std::vector<Point> in;
    };
    const Case cases[] = {
        {"level", {{3, 1, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {7, 1, 0}}},
        {"vertical", {{2, 5, 0}, {2, -1, 0}, {2, 0, 0}, {2, 4, 0}}},
        {"slanted", {{0, 0, 0}, {3, 6, 0}, {1, 2, 0}, {2, 4, 0}, {-1, -2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points = c.in;
        std::vector<DelaunayTriangle> triangles;
        std::vector<DelaunayEdge> hull;
        int ntri = -7;
        ASSERT_EQ(Triangulate(points, triangles, ntri, &hull), Code(TriangulateResult::Done));
        EXPECT_EQ(ntri, 0);
        EXPECT_TRUE(triangles.empty());
        // Sorted along the line, so neighbours have consecutive indices.
        std::multiset<Edge> expected;
        for (int i = 0; i + 1 < static_cast<int>(c.in.size()); ++i) {
            expected.insert({i, i + 1});
            expected.insert({i, i + 1});
        }
        EXPECT_EQ(UndirectedEdges(hull), expected);
    }
}

// Input that cannot be triangulated gives its code and leaves every output
// exactly as it was.
TEST(Triangulate, BadInputLeavesOutputsUntouched)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<Point> in;
        TriangulateResult result;
    };
    const Case cases[] = {
        {"no point", {}, TriangulateResult::TooFewPoints},
        {"one point", {{1, 2, 3}}, TriangulateResult::TooFewPoints},
        {"two equal points", {{1, 2, 0}, {1, 2, 0}}, TriangulateResult::CoincidentPoints},
        {"every point equal", {{4, 4, 0}, {4, 4, 0}, {4, 4, 0}, {4, 4, 0}}, TriangulateResult::CoincidentPoints},
        {"a repeated point among others",
         {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}, {2, 3, 0}, {5, 0, 0}},
         TriangulateResult::CoincidentPoints},
        {"same XY, other z", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 9}}, TriangulateResult::CoincidentPoints},
        // 1e-5 apart is still one point (the distance tolerance is inclusive).
        {"1e-5 apart in y", {{0, 0, 0}, {3, 0, 0}, {1, 1, 0}, {0, 1e-5, 0}}, TriangulateResult::CoincidentPoints},
        {"7e-6 apart in x and y",
         {{0, 0, 0}, {3, 0, 0}, {1, 1, 0}, {1 + 7e-6, 1 - 7e-6, 0}},
         TriangulateResult::CoincidentPoints},
        {"NaN x", {{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}}, TriangulateResult::BadCoordinate},
        {"infinite y", {{0, 0, 0}, {1, 0, 0}, {0, -inf, 0}}, TriangulateResult::BadCoordinate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points = c.in;
        std::vector<DelaunayTriangle> triangles = {DelaunayTriangle(7, 8, 9)};
        std::vector<DelaunayEdge> hull = {{5, 6}};
        int ntri = -7;
        EXPECT_EQ(Triangulate(points, triangles, ntri, &hull), Code(c.result));
        ASSERT_EQ(points.size(), c.in.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const bool same = points[i].IsEqualExact(c.in[i]) || (std::isnan(points[i].x) && std::isnan(c.in[i].x));
            EXPECT_TRUE(same) << i;
        }
        ASSERT_EQ(triangles.size(), 1u);
        EXPECT_EQ(triangles[0].p1, 7);
        EXPECT_EQ(ntri, -7);
        ASSERT_EQ(hull.size(), 1u);
        EXPECT_EQ(hull[0].p1, 5);
    }
}

// Points just over the coincidence distance apart are triangulated.
TEST(Triangulate, PointsJustApartAreKept)
{
    std::vector<Point> points = {{0, 0, 0}, {3, 0, 0}, {1, 1, 0}, {1, 1 + 1.5e-5, 0}};
    std::vector<DelaunayTriangle> triangles;
    int ntri = 0;
    ASSERT_EQ(Triangulate(points, triangles, ntri, nullptr), Code(TriangulateResult::Done));
    std::set<int> used;
    for (const DelaunayTriangle& t : triangles) used.insert({t.p1, t.p2, t.p3});
    EXPECT_EQ(used.size(), 4u);
}

enum class Layout {
    Square,   // uniform in a square
    Disc,     // uniform in a disc: many points near a curved hull
    Cluster,  // normal around two centres, far apart
    Grid,     // a square grid: four points on every cell's circumcircle
    Strip,    // a long thin strip along x
};

std::vector<Point> MakePoints(Layout layout, int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<Point> p;
    switch (layout) {
    case Layout::Square:
        for (int i = 0; i < n; ++i) p.emplace_back(100 * u(gen), 100 * u(gen), u(gen));
        break;
    case Layout::Disc:
        for (int i = 0; i < n; ++i) {
            const double r = 50 * std::sqrt(u(gen)), a = 2 * std::numbers::pi * u(gen);
            p.emplace_back(r * std::cos(a), r * std::sin(a), 0);
        }
        break;
    case Layout::Cluster:
        for (int i = 0; i < n; ++i) {
            const double cx = i % 2 ? 500 : -200;
            p.emplace_back(cx + 3 * g(gen), 7 * g(gen), 0);
        }
        break;
    case Layout::Grid: {
        const int k = static_cast<int>(std::sqrt(n));
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) p.emplace_back(2.5 * i, 2.5 * j, i - j);
        std::shuffle(p.begin(), p.end(), gen);
        break;
    }
    case Layout::Strip:
        for (int i = 0; i < n; ++i) p.emplace_back(1000 * u(gen), u(gen), 0);
        break;
    }
    return p;
}

// Checked against brute force: no input point strictly inside any
// triangle's circumcircle, every point used, no triangle without area, the
// triangles' areas adding up to the convex hull's, and the boundary edges
// lying on the hull, once each, through every point on it.
TEST(Triangulate, RandomSetsAreDelaunay)
{
    struct Case {
        const char* name;
        Layout layout;
        int n;
        unsigned seed;
        // A point counts as inside when its distance from the centre is below
        // r·(1 − circleTolerance): rounding of the centre and radius is about
        // 1e-13 relative for these extents, and exactly co-circular grid
        // points must not count as inside.
        double circleTolerance;
        // Relative difference allowed between the triangles' total area and
        // the hull's: summation rounding over up to 2n triangles.
        double areaTolerance;
        // Distance within which a point counts as on a hull edge (mm): grid
        // points lie exactly on it, random points nowhere near.
        double hullTolerance;
    };
    const Case cases[] = {
        {"square, 300 points", Layout::Square, 300, 1, 1e-9, 1e-12, 1e-9},
        {"square, 2000 points", Layout::Square, 2000, 2, 1e-9, 1e-12, 1e-9},
        {"disc, 1000 points", Layout::Disc, 1000, 3, 1e-9, 1e-12, 1e-9},
        {"two clusters, 600 points", Layout::Cluster, 600, 4, 1e-9, 1e-12, 1e-9},
        {"grid 20 x 20", Layout::Grid, 400, 5, 1e-9, 1e-12, 1e-9},
        {"thin strip, 800 points", Layout::Strip, 800, 6, 1e-9, 1e-12, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> input = MakePoints(c.layout, c.n, c.seed);
        const int n = static_cast<int>(input.size());
        std::vector<Point> points = input;
        std::vector<DelaunayTriangle> triangles;
        std::vector<DelaunayEdge> hullEdges;
        int ntri = 0;
        ASSERT_EQ(Triangulate(points, triangles, ntri, &hullEdges), Code(TriangulateResult::Done));
        ASSERT_EQ(ntri, static_cast<int>(triangles.size()));
        for (int i = 1; i < n; ++i) ASSERT_LE(points[i - 1].x, points[i].x);

        std::vector<int> uses(n, 0);
        double area = 0;
        int inside = 0;
        for (const DelaunayTriangle& t : triangles) {
            ASSERT_TRUE(t.p1 >= 0 && t.p1 < n && t.p2 >= 0 && t.p2 < n && t.p3 >= 0 && t.p3 < n);
            const Point &a = points[t.p1], &b = points[t.p2], &d = points[t.p3];
            const double twice = Cross(a, b, d);
            EXPECT_NE(twice, 0.0);
            area += std::fabs(twice) / 2;
            ++uses[t.p1], ++uses[t.p2], ++uses[t.p3];
            // Circumcircle from the perpendicular-bisector equations solved
            // by Cramer's rule, independent of the triangulation's own.
            const double bx = b.x - a.x, by = b.y - a.y, cx = d.x - a.x, cy = d.y - a.y;
            const double den = 2 * (bx * cy - by * cx);
            const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / den;
            const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / den;
            const double r = std::hypot(ux, uy);
            const Point centre(a.x + ux, a.y + uy, 0);
            for (int k = 0; k < n; ++k)
                if (points[k].DistanceXY(centre) < r * (1 - c.circleTolerance)) ++inside;
        }
        EXPECT_EQ(inside, 0);
        EXPECT_EQ(std::count(uses.begin(), uses.end(), 0), 0);

        const std::vector<Point> hull = ConvexHull(std::vector<Point>(points.begin(), points.begin() + n));
        const double hullArea = PolygonArea(hull);
        EXPECT_NEAR(area, hullArea, hullArea * c.areaTolerance);

        // The points on the hull polygon, collinear ones included.
        auto onHull = [&](const Point& p) {
            for (size_t i = 0; i < hull.size(); ++i)
                if (Flat(hull[i]).DistanceToSegment(Flat(hull[(i + 1) % hull.size()]), Flat(p)) <= c.hullTolerance)
                    return true;
            return false;
        };
        std::vector<int> degree(n, 0);
        std::set<Edge> seen;
        for (const DelaunayEdge& e : hullEdges) {
            EXPECT_TRUE(seen.insert(Undirected(e.p1, e.p2)).second) << "edge twice";
            ++degree[e.p1], ++degree[e.p2];
            EXPECT_TRUE(onHull(points[e.p1]) && onHull(points[e.p2]));
            // A supporting line: no point on either side... on the inner side only.
            int left = 0, right = 0;
            for (int k = 0; k < n; ++k) {
                const double s = Cross(points[e.p1], points[e.p2], points[k]);
                left += s > c.hullTolerance;
                right += s < -c.hullTolerance;
            }
            EXPECT_TRUE(left == 0 || right == 0) << e.p1 << "-" << e.p2;
        }
        for (int k = 0; k < n; ++k) EXPECT_EQ(degree[k], onHull(points[k]) ? 2 : 0) << k;
    }
}

// A grid's cells have four co-circular corners: the strict inside test keeps
// exactly two triangles per cell.
TEST(Triangulate, GridKeepsTwoTrianglesPerCell)
{
    std::vector<Point> points = MakePoints(Layout::Grid, 36, 9);
    std::vector<DelaunayTriangle> triangles;
    int ntri = 0;
    ASSERT_EQ(Triangulate(points, triangles, ntri, nullptr), Code(TriangulateResult::Done));
    EXPECT_EQ(ntri, 2 * 5 * 5);
}

// A large grid, as the relief export gives, with its hull: the points of a
// column open holes of fans of corner triangles as long as the column.
TEST(Triangulate, LargeGridWithItsHull)
{
    const int side = 100;
    std::vector<Point> points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) points.emplace_back(0.1 * i, 0.1 * j, 0.0);
    std::vector<DelaunayTriangle> triangles;
    std::vector<DelaunayEdge> hull;
    int ntri = 0;
    ASSERT_EQ(Triangulate(points, triangles, ntri, &hull), Code(TriangulateResult::Done));
    EXPECT_EQ(ntri, 2 * (side - 1) * (side - 1));
    EXPECT_EQ(hull.size(), 4u * (side - 1));
}


// A near copy of one point among thousands is found wherever it sorts; one
// just beyond the tolerance is a point of its own.
TEST(Triangulate, NearCopyAmongManyPoints)
{
    struct Case {
        const char* name;
        double dx, dy;  // offset of the copy from point 1234 (mm)
        TriangulateResult result;
    };
    const Case cases[] = {
        {"exact copy", 0, 0, TriangulateResult::CoincidentPoints},
        {"5e-6 away, left and up", -3e-6, 4e-6, TriangulateResult::CoincidentPoints},
        {"1.13e-5 away", 8e-6, 8e-6, TriangulateResult::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points = MakePoints(Layout::Square, 5000, 11);
        points.emplace_back(points[1234].x + c.dx, points[1234].y + c.dy, 0);
        const size_t before = points.size();
        std::vector<DelaunayTriangle> triangles;
        int ntri = -1;
        EXPECT_EQ(Triangulate(points, triangles, ntri, nullptr), Code(c.result));
        EXPECT_EQ(points.size(), c.result == TriangulateResult::Done ? before + 3 : before);
    }
}

}  // namespace

}  // namespace triangulate_test
