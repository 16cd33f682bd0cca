#include "camlib/clean_outlines.h"

#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "support/outline_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clean_outlines_test {

namespace {

using camlib::test::Polygon;
using camlib::test::Rect;

// A U open to +x over [0, 10]² with a 7 × 4 notch; its mirror open to −x
// over [8, 18] × [0, 10]. They overlap, but their union encloses the hole
// [3, 15] × [3, 7], so it is not one polygon and they stay apart.
CPolyline URight()
{
    return Polygon({{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 7}, {10, 7}, {10, 10}, {0, 10}});
}
CPolyline ULeft()
{
    return Polygon({{8, 0}, {18, 0}, {18, 10}, {8, 10}, {8, 7}, {15, 7}, {15, 3}, {8, 3}});
}

double AreaSum(const std::vector<CPolyline>& outlines)
{
    double sum = 0.0;
    for (const CPolyline& o : outlines) sum += CPolyline2d(o).Area();
    return sum;
}

TEST(CleanOutlines, Cases)
{
    CPolyline copyReversed = Rect(0, 0, 10, 10, true);
    copyReversed.RemoveLast();
    copyReversed.RotateStart(2);
    copyReversed.Close();
    CPolyline line;
    line.Add(0, 0, 0);
    line.Add(10, 0, 0);
    line.Add(0, 0, 0);
    CPolyline triangle = Polygon({{0, 0}, {10, 0}, {10, 10}});

    struct Case {
        std::string name;
        std::vector<CPolyline> in;
        int count;     // removed as copies or merged
        int outlines;  // left
        double area;   // sum of the outlines' areas, mm², analytic
    };
    // Integer corners survive the 1000-units-per-mm grid exactly; the
    // area tolerance only absorbs double rounding.
    const double areaTolerance = 1e-6;
    const Case cases[] = {
        {"empty list", {}, 0, 0, 0.0},
        {"no vertices and no area dropped, not counted", {CPolyline(), line, Rect(0, 0, 10, 10)}, 0, 1, 100.0},
        {"a reversed copy with another start removed", {Rect(0, 0, 10, 10), copyReversed}, 1, 1, 100.0},
        {"same box, other shape kept", {Rect(0, 0, 10, 10), triangle}, 0, 2, 150.0},
        {"partly overlapping squares merged", {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, 1, 1, 175.0},
        {"later square overlapping an earlier one merged", {Rect(5, 5, 15, 15), Rect(0, 0, 10, 10)}, 1, 1, 175.0},
        {"nested squares kept", {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8)}, 0, 2, 136.0},
        // The first square's box grows with the second, so it reaches the third.
        {"chain merged through the grown box",
         {Rect(0, 0, 10, 10), Rect(8, 0, 18, 10), Rect(16, 0, 26, 10)},
         2,
         1,
         260.0},
        {"overlap whose union has a hole kept apart", {URight(), ULeft()}, 0, 2, 144.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPolyline> outlines = c.in;
        const auto progress = MakeProgress();
        EXPECT_EQ(CleanOutlines(outlines, progress), c.count);
        ASSERT_EQ(static_cast<int>(outlines.size()), c.outlines);
        EXPECT_NEAR(AreaSum(outlines), c.area, areaTolerance);
        for (const CPolyline& o : outlines) {
            EXPECT_EQ(o.Orientation(), 1);
            EXPECT_TRUE(o.IsClosed());
        }
        EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
    }
}

TEST(CleanOutlines, CancelledLeavesTheListAsItWas)
{
    std::vector<CPolyline> outlines{Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)};
    const auto progress = MakeProgress();
    progress->Cancel();
    EXPECT_EQ(CleanOutlines(outlines, progress), 0);
    EXPECT_EQ(outlines.size(), 3u);
}

}  // namespace

}  // namespace clean_outlines_test
