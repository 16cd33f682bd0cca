// The contour tessellator: closed outlines filled under the odd rule,
// against hand-worked cases and against the odd-rule areas that shapely
// gives for a table of drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "rivelto/contour_tessellator.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "support/reader_files.h"

namespace contour_tessellator_test {

namespace {

using rivelto_test::RunCommand;
using rivelto_test::ScratchFolder;
using rivelto_test::ShellQuote;
using Triangles = std::vector<ContourTessellator::Triangle>;

CPolyline Polygon(std::initializer_list<Point2d> corners)
{
    CPolyline p;
    for (const Point2d& c : corners) p.Add(c);
    return p;
}

// The axis-parallel square from (x, y) of side s, counter-clockwise or
// clockwise seen from above.
CPolyline Square(double x, double y, double s, bool ccw = true)
{
    CPolyline p = Polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
    if (!ccw) p.Reverse();
    return p;
}

// A regular polygon of n corners about (cx, cy); step 2 makes a star of a
// five-cornered one.
CPolyline Regular(double cx, double cy, double r, int n, int step = 1)
{
    CPolyline p;
    for (int k = 0; k < n; ++k) {
        const double a = std::numbers::pi / 2 + 2 * std::numbers::pi * step * k / n;
        p.Add(cx + r * std::cos(a), cy + r * std::sin(a), 0);
    }
    return p;
}

Triangles Tessellate(const std::vector<CPolyline>& contours)
{
    ContourTessellator& t = GetContourTessellator();
    t.ClearTriangles();
    t.SetWindingRule(kTessWindingOdd);
    t.BeginPolygon();
    for (const CPolyline& c : contours) t.AddContour(c);
    EXPECT_TRUE(t.EndPolygon());
    return t.triangles;
}

double Area(const ContourTessellator::Triangle& t)
{
    return std::fabs((t[1] - t[0]).CrossZ(t[2] - t[0])) / 2;
}

double Area(const Triangles& triangles)
{
    double sum = 0;
    for (const auto& t : triangles) sum += Area(t);
    return sum;
}

// Inside a triangle, its edges excluded.
bool Covered(const Triangles& triangles, double x, double y)
{
    const Point p(x, y, 0);
    for (const auto& t : triangles) {
        const double a = (t[1] - t[0]).CrossZ(p - t[0]), b = (t[2] - t[1]).CrossZ(p - t[1]),
                     c = (t[0] - t[2]).CrossZ(p - t[2]);
        if ((a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0)) return true;
    }
    return false;
}

bool HasVertex(const Triangles& triangles, const Point& v)
{
    for (const auto& t : triangles)
        for (const Point& p : t)
            if (p.DistanceXY(v) < 1e-9) return true;
    return false;
}

TEST(ContourTessellator, OddRuleRegions)
{
    struct Probe {
        double x, y;
        bool inside;
    };
    struct Case {
        const char* why;
        std::vector<CPolyline> contours;
        double area;
        std::vector<Probe> probes;
    };
    // Probes lie off every edge the triangles may have.
    const std::vector<Probe> ring = {{1, 2.5, true}, {5.1, 4.7, false}, {11, 2.5, false}};
    const Case cases[] = {
        {"square with a square hole, both counter-clockwise", {Square(0, 0, 10), Square(3, 3, 4)}, 84, ring},
        {"the hole clockwise", {Square(0, 0, 10), Square(3, 3, 4, false)}, 84, ring},
        {"the outline clockwise", {Square(0, 0, 10, false), Square(3, 3, 4)}, 84, ring},
        {"the hole given first", {Square(3, 3, 4), Square(0, 0, 10)}, 84, ring},
        {"three nested squares: the middle ring is empty", {Square(0, 0, 10), Square(2, 2, 6), Square(4, 4, 2)},
         100 - 36 + 4, {{1, 2.5, true}, {2.9, 5.3, false}, {5.1, 4.7, true}}},
        {"two overlapping squares: the part covered twice is empty", {Square(0, 0, 10), Square(5, 5, 10)},
         200 - 2 * 25, {{2, 3.1, true}, {7, 7.3, false}, {12, 12.7, true}}},
        {"a figure eight: both lobes", {Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 50,
         {{2, 5.3, true}, {8, 4.6, true}, {5.2, 8, false}, {5.1, 2, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Triangles triangles = Tessellate(c.contours);
        EXPECT_NEAR(Area(triangles), c.area, 1e-9);
        for (const Probe& p : c.probes) EXPECT_EQ(Covered(triangles, p.x, p.y), p.inside) << p.x << ", " << p.y;
    }
}

TEST(ContourTessellator, CrossingsGetAVertexOfTheirOwn)
{
    // The figure eight's lines cross at (5, 5), which no outline names.
    EXPECT_TRUE(HasVertex(Tessellate({Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}), {5, 5, 0}));
    // The overlapping squares cross at (10, 5) and (5, 10).
    const Triangles overlap = Tessellate({Square(0, 0, 10), Square(5, 5, 10)});
    EXPECT_TRUE(HasVertex(overlap, {10, 5, 0}));
    EXPECT_TRUE(HasVertex(overlap, {5, 10, 0}));
}

TEST(ContourTessellator, RepeatedClosingPointChangesNothing)
{
    CPolyline closed = Regular(3, 4, 5, 7);
    const Triangles open = Tessellate({closed});
    closed.Add(closed.First());
    const Triangles repeated = Tessellate({closed});
    ASSERT_EQ(repeated.size(), open.size());
    ASSERT_EQ(open.size(), 5u);
    for (std::size_t i = 0; i < open.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(open[i][k].IsEqualExact(repeated[i][k])) << i << " " << k;
}

TEST(ContourTessellator, ContoursThatReduceToTwoPointsAddNothing)
{
    // Collinear within the reduction tolerance: two points remain.
    const CPolyline flat = Polygon({{0, 0}, {5, 0.00005}, {10, 0}});
    EXPECT_EQ(ContourTessellator::PrepareContour(flat).Size(), 0);
    EXPECT_TRUE(Tessellate({flat}).empty());
    // Beside a square it does not cut the square.
    EXPECT_NEAR(Area(Tessellate({Square(0, 0, 10), Polygon({{0, 5}, {5, 5.00005}, {10, 5}})})), 100, 1e-9);
    // Reduced points go; the closing point goes.
    const CPolyline square = Polygon({{0, 0}, {5, 0.00001}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const CPolyline prepared = ContourTessellator::PrepareContour(square);
    ASSERT_EQ(prepared.Size(), 4);
    EXPECT_TRUE(prepared.Last().IsEqualExact({0, 10, 0}));
}

TEST(ContourTessellator, TrianglesStayUntilCleared)
{
    ContourTessellator& t = GetContourTessellator();
    t.ClearTriangles();
    t.SetWindingRule(kTessWindingOdd);
    t.BeginPolygon();
    t.AddContour(Square(0, 0, 2));
    t.EndPolygon();
    ASSERT_EQ(t.TriangleCount(), 2);
    t.BeginPolygon();
    t.AddContour(Square(5, 5, 1));
    t.EndPolygon();
    ASSERT_EQ(t.TriangleCount(), 4);
    EXPECT_NEAR(Area(t.triangles), 5, 1e-12);
    EXPECT_NEAR(Area(t.GetTriangle(3)), 0.5, 1e-12);
    t.ClearTriangles();
    EXPECT_EQ(t.TriangleCount(), 0);
}

TEST(ContourTessellator, SinglePrecisionContours)
{
    // Every float contour is added, a closing point dropped: a square and a
    // hole given as float outlines, one of them closed.
    CPolylinef outer(Square(0, 0, 10));
    outer.Add(outer.First());
    const CPolylinef hole(Square(2, 2, 2, false));
    ContourTessellator& t = GetContourTessellator();
    t.ClearTriangles();
    t.SetWindingRule(kTessWindingOdd);
    t.BeginPolygon();
    t.AddContour(outer);
    t.AddContour(hole);
    t.AddContour(CPolylinef());  // nothing
    t.AddContour(CPolylinef(Polygon({{20, 20}, {30, 20}})));  // two points: encloses nothing
    t.EndPolygon();
    EXPECT_NEAR(Area(t.triangles), 96, 1e-9);
    t.ClearTriangles();
}

TEST(OddRuleBoundaries, OutlinesRunWithTheRegionOnTheirLeft)
{
    struct Case {
        const char* why;
        std::vector<CPolyline> contours;
        std::vector<int> orientations;  // sorted: −1 clockwise (holes), +1 counter-clockwise
        double area;                    // the signed areas' sum: the region's area
    };
    const Case cases[] = {
        {"a ring drawn clockwise twice", {Square(0, 0, 10, false), Square(3, 3, 4, false)}, {-1, 1}, 84},
        {"an island in a hole", {Square(0, 0, 10, false), Square(2, 2, 6), Square(4, 4, 2, false)}, {-1, 1, 1}, 68},
        {"overlapping squares: two outlines round the pieces", {Square(0, 0, 10), Square(5, 5, 10)}, {1, 1}, 150},
        {"a figure eight: two lobes", {Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, {1, 1}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<CPolyline> outlines = OddRuleBoundaries(c.contours);
        std::vector<int> orientations;
        double area = 0;
        for (const CPolyline& o : outlines) {
            orientations.push_back(o.Orientation());
            for (int k = 0; k < o.Size(); ++k) area += o[k].CrossZ(o[(k + 1) % o.Size()]) / 2;
            EXPECT_FALSE(o.First().IsEqualExact(o.Last()));
        }
        std::sort(orientations.begin(), orientations.end());
        EXPECT_EQ(orientations, c.orientations);
        EXPECT_NEAR(area, c.area, 1e-9);
    }
}

TEST(ContourTessellator, AreaIsTheOddRuleAreaShapelyGives)
{
    // shapely (GEOS) is the independent judge: each outline made a valid
    // polygon (its self-crossings resolved by the even-odd linework), then
    // all of a drawing's combined by symmetric difference.
    struct Case {
        const char* why;
        std::vector<CPolyline> contours;
    };
    const Case cases[] = {
        {"ring", {Square(0, 0, 10), Square(3, 3, 4)}},
        {"nested islands", {Regular(0, 0, 20, 40), Regular(0, 0, 15, 40), Regular(0, 0, 10, 40), Regular(0, 0, 5, 40)}},
        {"overlapping squares", {Square(0, 0, 10), Square(5, 5, 10, false)}},
        {"three overlapping discs", {Regular(0, 0, 10, 64), Regular(8, 0, 10, 64), Regular(4, 7, 10, 64)}},
        {"figure eight", {Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}},
        {"five-pointed star: the middle covered twice", {Regular(0, 0, 10, 5, 2)}},
        {"star over a square", {Regular(0, 0, 10, 5, 2), Square(-3, -3, 6)}},
        {"holes touching the outline's corners", {Square(0, 0, 10), Polygon({{0, 0}, {4, 2}, {2, 4}}),
                                                  Polygon({{10, 10}, {6, 8}, {8, 6}})}},
    };
    ScratchFolder folder;
    std::ostringstream table;
    table.precision(17);
    for (const Case& c : cases) {
        table << "drawing\n";
        for (const CPolyline& contour : c.contours) {
            for (const Point& p : contour.points_) table << p.x << " " << p.y << " ";
            table << "\n";
        }
    }
    const std::string script =
        "import sys\n"
        "from functools import reduce\n"
        "from shapely.geometry import Polygon\n"
        "from shapely.validation import make_valid\n"
        "drawings = []\n"
        "for line in open(sys.argv[1]):\n"
        "    if line.strip() == 'drawing':\n"
        "        drawings.append([])\n"
        "        continue\n"
        "    v = [float(t) for t in line.split()]\n"
        "    drawings[-1].append(make_valid(Polygon(list(zip(v[0::2], v[1::2])))))\n"
        "for d in drawings:\n"
        "    print(repr(reduce(lambda a, b: a.symmetric_difference(b), d).area))\n";
    int status = -1;
    const std::string out = RunCommand("/usr/bin/python3 " + ShellQuote(folder.Write("areas.py", script)) + " " +
                                           ShellQuote(folder.Write("drawings.txt", table.str())) + " 2>&1",
                                       &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream areas(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        double expected = -1;
        ASSERT_TRUE(areas >> expected) << out;
        // Without crossings both are exact to rounding; GLU places a
        // crossing by interpolating along the sweep, some 1e-7 mm off the
        // exact point that GEOS finds: within 1e-7 of the area.
        EXPECT_NEAR(Area(Tessellate(c.contours)), expected, 1e-7 * expected);
    }
}

}  // namespace

}  // namespace contour_tessellator_test
