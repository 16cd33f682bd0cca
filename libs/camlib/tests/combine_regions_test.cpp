/*
 * Runs CombineRegions on axis-aligned rectangles whose results can be worked out by hand. A table
 * pairs set-up and operation regions with expected counts and area, and the outlines that come
 * back are checked by count, by orientation, by signed area and by point membership on a grid.
 * Outer contours are expected counter-clockwise and islands clockwise, so areas and winding
 * numbers of both can simply be added. A second test fills the output lists beforehand and passes
 * no progress object.
 */
#include "camlib/combine_regions.h"

#include "camlib/machine_region.h"
#include "rv/polyline.h"
#include "rv/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace combine_regions_test {

namespace {

using MachineRegion::Polylines;

// The corners run counter-clockwise as long as x0 < x1 and y0 < y1.
CPolylinef Rect(float x0, float y0, float x1, float y1)
{
    CPolylinef r(Pointf(x0, y0, 0), Pointf(x1, y0, 0), Pointf(x1, y1, 0), Pointf(x0, y1, 0));
    r.Close();
    return r;
}

// Any non-zero winding counts, so the direction of an outline does not matter and overlapping
// outlines act as their union. An empty list contains no point.
bool InsideAny(const std::vector<CPolylinef>& outlines, const Point& p)
{
    for (const CPolylinef& outline : outlines)
        if (outline.WindingNumber(Pointf(p)) != 0) return true;
    return false;
}

// Signed: positive for a counter-clockwise outline, negative for a clockwise one. The loop adds no
// edge from the last point to the first, so the outline has to be closed.
double ShoelaceArea(const CPolyline& p)
{
    double twice = 0.0;
    for (int i = 0; i + 1 < p.Size(); ++i) twice += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return twice / 2.0;
}

struct Case {
    const char* name;
    Polylines setup;
    Polylines op;
    int outers;      // expected counts
    int islands;
    double area;     // expected area, mm²: outer areas less island areas
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"operation region without outer contours: set-up minus every island",
                     Polylines({Rect(0, 0, 100, 100)}, {Rect(20, 20, 40, 40)}),
                     Polylines({}, {Rect(60, 60, 80, 80)}), 1, 2, 10000.0 - 400.0 - 400.0});
    // The contour keeps x from 50 to 100, which is 50 × 100 = 5000. The set-up island ends at x =
    // 40, outside that strip, so only the operation's island of 400 is left to subtract.
    cases.push_back({"intersection with the operation's contour",
                     Polylines({Rect(0, 0, 100, 100)}, {Rect(20, 20, 40, 40)}),
                     Polylines({Rect(50, -10, 150, 110)}, {Rect(60, 60, 80, 80)}), 1, 1, 5000.0 - 400.0});
    // Overlapping outer contours are united: under even-odd filling taken
    // together they would cancel in the overlap.
    cases.push_back({"overlapping set-up contours", Polylines({Rect(0, 0, 60, 50), Rect(40, 0, 100, 50)}, {}),
                     Polylines(), 1, 0, 5000.0});
    // Two squares of 1600 share 20 × 20, so the union is 1600 + 1600 - 400 = 2800.
    cases.push_back({"overlapping operation contours", Polylines({Rect(0, 0, 100, 100)}),
                     Polylines({Rect(10, 10, 50, 50), Rect(30, 30, 70, 70)}), 1, 0, 2800.0});
    // Only the 30 × 20 part inside the contour is removed. It opens onto the edge, so it becomes a
    // notch in the outer contour and no island is counted.
    cases.push_back({"island cutting an edge", Polylines({Rect(0, 0, 100, 100)}, {Rect(-10, 40, 30, 60)}), Polylines(),
                     1, 0, 10000.0 - 600.0});
    cases.push_back({"disjoint regions", Polylines({Rect(0, 0, 10, 10)}), Polylines({Rect(20, 20, 30, 30)}), 0, 0,
                     0.0});
    // The two regions are not treated alike: an operation without contours sets no limit, but a
    // set-up without contours leaves nothing.
    cases.push_back({"empty set-up region", Polylines(), Polylines({Rect(0, 0, 10, 10)}), 0, 0, 0.0});
    return cases;
}

TEST(CombineRegions, AreaInsideBothLessEveryIsland)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<CPolyline> outers, islands;
        const auto progress = MakeProgress();
        CombineRegions(c.setup, c.op, outers, islands, progress);
        EXPECT_EQ(static_cast<int>(outers.size()), c.outers);
        EXPECT_EQ(static_cast<int>(islands.size()), c.islands);
        EXPECT_EQ(progress->GetProgress(), 1.0);

        double area = 0.0;
        for (const CPolyline& p : outers) {
            EXPECT_TRUE(p.IsClosed());
            EXPECT_EQ(p.Orientation(), 1);
            area += ShoelaceArea(p);
        }
        for (const CPolyline& p : islands) {
            EXPECT_EQ(p.Orientation(), -1);
            area += ShoelaceArea(p);
        }
        // Whole-millimetre corners survive the micrometre grid exactly.
        EXPECT_NEAR(area, c.area, 1e-9);

        // Point membership against the definition, on a grid that keeps off
        // every edge (offset 0.37 mm).
        for (double x = -15.0; x < 160.0; x += 2.5) {
            for (double y = -15.0; y < 120.0; y += 2.5) {
                const Point p(x + 0.37, y + 0.37, 0.0);
                const bool expected = InsideAny(c.setup.outers, p) &&
                                      (!c.op.HasContours() || InsideAny(c.op.outers, p)) &&
                                      !InsideAny(c.setup.islands, p) && !InsideAny(c.op.islands, p);
                // A point in an island gets +1 from the outer contour and -1 from the island, so
                // only a sum above zero means material inside.
                int winding = 0;
                for (const CPolyline& o : outers) winding += o.WindingNumber(p);
                for (const CPolyline& o : islands) winding += o.WindingNumber(p);
                ASSERT_EQ(winding > 0, expected) << p;
            }
        }
    }
}

TEST(CombineRegions, AppendsToTheOutputsAndWorksWithoutProgress)
{
    // The entries already in the lists must survive: one outer contour and one island are added,
    // giving 2 and 3.
    std::vector<CPolyline> outers(1), islands(2);
    CombineRegions(Polylines({Rect(0, 0, 10, 10)}, {Rect(2, 2, 4, 4)}), Polylines(), outers, islands, nullptr);
    EXPECT_EQ(outers.size(), 2u);
    EXPECT_EQ(islands.size(), 3u);
}

}  // namespace

}  // namespace combine_regions_test
