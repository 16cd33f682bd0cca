#include "camlib/boundary_builder.h"

#include "camlib/boundary.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "support/outline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace boundary_builder_test {

namespace {

using camlib::test::Rect2d;

// Shoelace area of a closed polyline (mm²), positive when counter-clockwise.
double SignedArea(const CPolyline& p)
{
    double a = 0;
    for (int i = 0; i + 1 < p.Size(); ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return a / 2;
}

// Distance from (x, y) to the filled axis-aligned rectangle (0 inside).
double DistanceToRect(double x, double y, double x0, double y0, double x1, double y1)
{
    const double dx = std::max({x0 - x, 0.0, x - x1});
    const double dy = std::max({y0 - y, 0.0, y - y1});
    return std::hypot(dx, dy);
}

// Distance from an inside point to the rectangle's border.
double InsideDistance(double x, double y, double x0, double y0, double x1, double y1)
{
    return std::min({x - x0, x1 - x, y - y0, y1 - y});
}

// Tolerance of the builder in these tests; vertices lie on the true offset
// curve to within the micrometre truncation and the round-join arc error,
// both far below kVertexTol.
constexpr double kTolerance = 0.01;
constexpr double kVertexTol = 0.003;

TEST(BoundaryBuilder, SquareGrowsIntoOneLoopWithRoundCorners)
{
    BoundaryBuilder builder(kTolerance);
    builder.AddPolyline(Rect2d(0, 0, 10, 10));
    ASSERT_TRUE(builder.Build(2.0, MakeProgress()));

    ASSERT_EQ(builder.GetBoundaries().size(), 1u);
    const CPolyline& loop = builder.GetBoundaries()[0];
    ASSERT_GT(loop.Size(), 12) << "quarter circles need more than the four corners";
    EXPECT_TRUE(loop.IsClosed());
    for (int i = 0; i < loop.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(DistanceToRect(loop[i].x, loop[i].y, 0, 0, 10, 10), 2.0, kVertexTol);
    }
    // Starts at the vertex nearest the lower-left corner (-2, -2) of its box:
    // on the lower-left arc, about 45 degrees round.
    EXPECT_LT(loop[0].x, -1.0);
    EXPECT_LT(loop[0].y, -1.0);
    // Area: square + four side strips + a full circle of radius 2. Allowed
    // loss: the chords of the reduction (sagitta <= 0.0033 over 12.6 mm of
    // arc, < 0.03 mm²) and the micrometre truncation (<= 0.001 over a 53 mm
    // perimeter, < 0.06 mm²).
    const double expected = 100 + 4 * 10 * 2 + std::numbers::pi * 4;
    EXPECT_NEAR(SignedArea(loop), expected, 0.1);

    const auto& regions = builder.GetRegions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_TRUE(regions[0].holes.empty());
    EXPECT_NEAR(std::fabs(SignedArea(regions[0].outer)), expected, 0.1);
}

// Chords per full circle of radius r (mm) whose sagitta is `sag` (mm): the
// clipping library's count for a round join at that arc tolerance.
double ChordsPerCircle(double sag, double r)
{
    return std::numbers::pi / std::acos(1.0 - sag / r);
}

TEST(BoundaryBuilder, RoundCornersAreAsFineAsTheToleranceAsksAndNoFiner)
{
    // The square 0..10 grown by d: four quarter arcs of radius d. The joins'
    // chords stay within tolerance / 6 (mm) of the arc, so the loop has at
    // most a circle's chords at that sagitta plus the 4 corners' ends, the
    // closing repeat and 4 for rounding. The reduction at tolerance / 3 may
    // merge chords: every chord then still lies within tolerance / 2 of the
    // arc, plus the micrometre truncation of each end (up to sqrt(2) µm),
    // which sets the least number of chords.
    constexpr double kTruncation = 0.0015;  // mm
    struct Case {
        double tolerance, distance;  // mm
    } const cases[] = {
        {0.0025, 5.0},  // the finest tolerance an operation takes, a 5 mm margin
        {0.01, 5.0},
        {0.1, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tolerance " << c.tolerance << ", distance " << c.distance);
        BoundaryBuilder builder(c.tolerance);
        builder.AddPolyline(Rect2d(0, 0, 10, 10));
        ASSERT_TRUE(builder.Build(c.distance, MakeProgress()));
        ASSERT_EQ(builder.GetBoundaries().size(), 1u);
        const CPolyline& loop = builder.GetBoundaries()[0];

        const double most = ChordsPerCircle(c.tolerance / 6.0, c.distance) + 4 + 1 + 4;
        const double least = ChordsPerCircle(c.tolerance / 2.0 + kTruncation, c.distance);
        EXPECT_LE(loop.Size(), most);
        EXPECT_GE(loop.Size(), least);
        double worstVertex = 0.0, worstChord = 0.0;
        for (int i = 0; i + 1 < loop.Size(); ++i) {
            const Point& a = loop[i];
            const Point& b = loop[i + 1];
            worstVertex = std::max(worstVertex, std::fabs(DistanceToRect(a.x, a.y, 0, 0, 10, 10) - c.distance));
            const double mid = DistanceToRect((a.x + b.x) / 2, (a.y + b.y) / 2, 0, 0, 10, 10);
            worstChord = std::max(worstChord, c.distance - mid);
        }
        EXPECT_LE(worstVertex, kTruncation);
        EXPECT_LE(worstChord, c.tolerance / 2.0 + kTruncation);
    }
}

TEST(BoundaryBuilder, HoleShrinksWhileOutlineGrows)
{
    BoundaryBuilder builder(kTolerance);
    builder.AddPolyline(Rect2d(0, 0, 10, 10));
    builder.AddPolyline(Rect2d(3, 3, 7, 7, true));
    builder.Build(1.0, MakeProgress());

    ASSERT_EQ(builder.GetBoundaries().size(), 2u);
    const auto& regions = builder.GetRegions();
    ASSERT_EQ(regions.size(), 1u);
    const BoundaryRegion& region = regions[0];
    EXPECT_NEAR(std::fabs(SignedArea(region.outer)), 100 + 40 + std::numbers::pi, 0.1);  // as above
    for (int i = 0; i < region.outer.Size(); ++i) {
        EXPECT_NEAR(DistanceToRect(region.outer[i].x, region.outer[i].y, 0, 0, 10, 10), 1.0, kVertexTol);
    }
    ASSERT_EQ(region.holes.size(), 1u);
    const CPolyline& hole = region.holes[0];
    // The 4 x 4 opening narrowed by 1 on each side: a 2 x 2 square round (5, 5).
    EXPECT_NEAR(std::fabs(SignedArea(hole)), 4.0, 0.01);
    for (int i = 0; i < hole.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(InsideDistance(hole[i].x, hole[i].y, 3, 3, 7, 7), 1.0, kVertexTol);
    }
    // The boundary loops: the grown outline counter-clockwise, the shrunk
    // opening clockwise.
    int ccw = 0, cw = 0;
    for (const CPolyline& loop : builder.GetBoundaries()) (SignedArea(loop) > 0 ? ccw : cw)++;
    EXPECT_EQ(ccw, 1);
    EXPECT_EQ(cw, 1);
}

TEST(BoundaryBuilder, NarrowHoleVanishesAndCloseOutlinesMerge)
{
    {
        SCOPED_TRACE("hole 1.5 wide, distance 1");
        BoundaryBuilder builder(kTolerance);
        builder.AddPolyline(Rect2d(0, 0, 10, 10));
        builder.AddPolyline(Rect2d(4, 2, 5.5, 8, true));
        builder.Build(1.0, MakeProgress());
        EXPECT_EQ(builder.GetBoundaries().size(), 1u);
        const auto& regions = builder.GetRegions();
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_TRUE(regions[0].holes.empty());
    }
    {
        SCOPED_TRACE("squares 1.5 apart, distance 1");
        BoundaryBuilder builder(kTolerance);
        builder.AddPolyline(Rect2d(0, 0, 10, 10));
        builder.AddPolyline(Rect2d(11.5, 0, 21.5, 10));
        builder.Build(1.0, MakeProgress());
        EXPECT_EQ(builder.GetBoundaries().size(), 1u);
        EXPECT_EQ(builder.GetRegions().size(), 1u);
    }
    {
        SCOPED_TRACE("no outline");
        BoundaryBuilder builder(kTolerance);
        builder.Build(1.0, MakeProgress());
        EXPECT_TRUE(builder.GetBoundaries().empty());
        EXPECT_TRUE(builder.GetRegions().empty());
    }
}

TEST(BoundaryBuilder, RegionsAreCachedUntilTheNextBuild)
{
    BoundaryBuilder builder(kTolerance);
    builder.AddPolyline(Rect2d(0, 0, 10, 10));
    builder.Build(2.0, MakeProgress());
    const BoundaryRegion* first = &builder.GetRegions().at(0);
    EXPECT_EQ(&builder.GetRegions().at(0), first);
    const double grown = SignedArea(first->outer);

    builder.Build(0.5, MakeProgress());
    ASSERT_EQ(builder.GetRegions().size(), 1u);
    EXPECT_LT(std::fabs(SignedArea(builder.GetRegions()[0].outer)), std::fabs(grown) - 10);
}

TEST(BoundaryBuilder, PathToPolylineScalesAndCloses)
{
    const ClipperZ::Path path{{1000, 2000, 7}, {3000, 2000, 0}, {3000, 5000, 0}};
    const CPolyline p = BoundaryBuilder::PathToPolyline(path, 1000);
    ASSERT_EQ(p.Size(), 4);
    EXPECT_DOUBLE_EQ(p[0].x, 1.0);
    EXPECT_DOUBLE_EQ(p[0].y, 2.0);
    EXPECT_DOUBLE_EQ(p[0].z, 7.0);
    EXPECT_DOUBLE_EQ(p[3].x, 1.0);
    EXPECT_EQ(BoundaryBuilder::PathToPolyline({{0, 0, 0}, {1, 1, 0}}, 1000).Size(), 2);
}

TEST(CBoundary, EveryBoundaryHasItsOwnIdAndCopiesKeepIt)
{
    const CPolyline square(Rect2d(0, 0, 1, 1));
    CBoundary a(square);
    const CBoundary b(square, L"named");
    EXPECT_NE(a.GetId(), b.GetId());
    EXPECT_EQ(a.GetId().size(), 64u);
    EXPECT_TRUE(a.GetName().empty());
    EXPECT_EQ(b.GetName(), L"named");
    a.SetTag(5);
    const CBoundary copy(a);
    EXPECT_EQ(copy.GetId(), a.GetId());
    EXPECT_EQ(copy.GetTag(), 5);
}

}  // namespace

}  // namespace boundary_builder_test
