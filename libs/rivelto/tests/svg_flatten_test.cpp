// Flattening of cubic pieces, the distance it measures and the removal of
// duplicate outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rivelto/drawing_scale.h"
#include "rivelto/svg_drawing.h"
#include "rivelto/svg_import.h"
#include "rv/polyline.h"
#include "support/outline_distance.h"

namespace svg_flatten_test {

namespace {

using rivelto_test::MaxDistanceToSegments;

struct Cubic {
    float x1, y1, x2, y2, x3, y3, x4, y4;

    Point At(double t) const
    {
        const double s = 1.0 - t;
        const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        return {a * x1 + b * x2 + c * x3 + d * x4, a * y1 + b * y2 + c * y3 + d * y4, 0.0};
    }
};

CPolyline Flattened(const Cubic& c, float tolerance)
{
    CPolyline polyline;
    FlattenCubic(polyline, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, tolerance, 0);
    return polyline;
}

// The polyline from the cubic's start through the flattened points.
CPolyline WithStart(const Cubic& c, const CPolyline& flattened)
{
    CPolyline whole;
    whole.Add(c.x1, c.y1, 0.0);
    whole.AppendPolyline(flattened);
    return whole;
}

// The curve densely sampled.
CPolyline Sampled(const Cubic& c)
{
    CPolyline samples;
    for (int i = 0; i <= 4000; ++i) samples.Add(c.At(i / 4000.0));
    return samples;
}

CPolyline Square(double x, double y, double size)
{
    CPolyline p;
    p.Push(x, y, 0).Push(x + size, y, 0).Push(x + size, y + size, 0).Push(x, y + size, 0).Push(x, y, 0);
    return p;
}

TEST(SvgFlatten, EveryPieceEndsWithinTheToleranceOfTheCurve)
{
    struct Case {
        const char* name;
        Cubic cubic;
        float tolerance;
        int minPoints, maxPoints;
    } const cases[] = {
        // Control points on the chord: the end point alone.
        {"straight", {0, 0, 10, 0, 20, 0, 30, 0}, 0.01f, 1, 1},
        {"straight, diagonal", {0, 0, 1, 1, 2, 2, 3, 3}, 0.01f, 1, 1},
        // The middle point (50, 0) lies on the chord, the bends 29 units off:
        // halving on the middle alone took the chord for the curve.
        {"S-shaped, middle on the chord", {0, 0, 30, 60, 70, -60, 100, 0}, 0.01f, 20, 600},
        {"S-shaped, small", {0, 0, 0.3f, 0.6f, 0.7f, -0.6f, 1, 0}, 0.01f, 4, 60},
        {"arc-like", {0, 0, 0, 55.2f, 44.8f, 100, 100, 100}, 0.01f, 20, 600},
        {"loop", {0, 0, 100, 100, 0, 100, 100, 0}, 0.01f, 20, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPolyline flat = Flattened(c.cubic, c.tolerance);
        ASSERT_GE(flat.Size(), c.minPoints);
        EXPECT_LE(flat.Size(), c.maxPoints);
        EXPECT_EQ(flat.Last().x, c.cubic.x4);
        EXPECT_EQ(flat.Last().y, c.cubic.y4);
        // Both ways: the curve within the tolerance of the polyline and the
        // points on the curve (float rounding of coordinates up to 100: 1e-4).
        const CPolyline whole = WithStart(c.cubic, flat);
        EXPECT_LE(MaxDistanceToSegments(Sampled(c.cubic), whole), c.tolerance + 1e-4);
        EXPECT_LE(MaxDistanceToSegments(whole, Sampled(c.cubic)), 1e-3);
    }
}

// A piece that no tolerance reaches stops halving at the level limit and
// still ends at its end point: 4096 points, the last the end.
TEST(SvgFlatten, TheLevelLimitKeepsThePointsOfTheDeepestPieces)
{
    const Cubic c{0, 0, 0, 100, 100, 100, 100, 0};
    const CPolyline flat = Flattened(c, 0.0f);
    ASSERT_EQ(flat.Size(), 1 << kSvgMaxFlattenLevel);
    EXPECT_EQ(flat.Last().x, 100.0);
    EXPECT_EQ(flat.Last().y, 0.0);
    EXPECT_LE(MaxDistanceToSegments(WithStart(c, flat), Sampled(c)), 1e-3);

    // Called at the limit, the piece gives its end point.
    CPolyline deepest;
    FlattenCubic(deepest, 0, 0, 0, 100, 100, 100, 100, 0, 0.0f, kSvgMaxFlattenLevel);
    ASSERT_EQ(deepest.Size(), 1);
    EXPECT_EQ(deepest.First().x, 100.0);
}

TEST(SvgFlatten, DistanceToASegmentClampsToItsEnds)
{
    struct Case {
        const char* name;
        float x, y, px, py, qx, qy;
        float expected;
    } const cases[] = {
        {"above the middle", 5, 3, 0, 0, 10, 0, 9},
        {"before the start", -3, 4, 0, 0, 10, 0, 25},
        {"beyond the end", 13, -4, 0, 0, 10, 0, 25},
        {"on the segment", 2, 2, 0, 0, 4, 4, 0},
        {"zero length measures to the start", 4, 5, 1, 1, 1, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(DistanceToSegmentSquared(c.x, c.y, c.px, c.py, c.qx, c.qy), c.expected);
    }
}

TEST(SvgFlatten, AnOpenPathStartsWithItsStartAndAClosedOneEndsWithItTwice)
{
    // A triangle of straight pieces, closed by a piece back to the start.
    const std::vector<float> xy = {0, 0, 1, 0, 2, 0, 3, 0, 3, 1, 3, 2, 3, 3, 2, 2, 1, 1, 0, 0};
    CPolyline open;
    FlattenPath(open, xy.data(), 10, false, 0.01f);
    ASSERT_EQ(open.Size(), 4);
    EXPECT_TRUE(PointsExactlyEqual(open.First(), Point(0, 0, 0)));
    EXPECT_TRUE(PointsExactlyEqual(open[1], Point(3, 0, 0)));

    CPolyline closed;
    FlattenPath(closed, xy.data(), 10, true, 0.01f);
    ASSERT_EQ(closed.Size(), 4);
    EXPECT_TRUE(PointsExactlyEqual(closed.First(), Point(3, 0, 0)));
    EXPECT_TRUE(PointsExactlyEqual(closed[2], Point(0, 0, 0)));
    EXPECT_TRUE(PointsExactlyEqual(closed[3], Point(0, 0, 0)));

    // A list cut short within a piece: the whole pieces only.
    CPolyline cut;
    FlattenPath(cut, xy.data(), 6, false, 0.01f);
    EXPECT_EQ(cut.Size(), 2);
}

TEST(SvgFlatten, DuplicateOutlinesAreThoseWithinTheDistanceBothWays)
{
    CPolyline reversed = Square(0, 0, 1);
    reversed.Reverse();
    reversed.RotateStart(2);

    // A square whose corners lie on the edges of a larger one, listed first.
    CPolyline onEdges;
    onEdges.Push(0.5, 0, 0).Push(1, 0, 0).Push(1, 0.5, 0).Push(0.5, 0, 0);

    struct Case {
        const char* name;
        std::vector<CPolyline> outlines;
        std::vector<int> kept;  // indices into outlines
    } const cases[] = {
        {"the same outline twice", {Square(0, 0, 1), Square(0, 0, 1)}, {0}},
        {"0.01 apart", {Square(0, 0, 1), Square(0.01, 0, 1)}, {0}},
        {"0.05 apart", {Square(0, 0, 1), Square(0.05, 0, 1)}, {0, 1}},
        {"the other way round from another start", {Square(0, 0, 1), reversed}, {0}},
        // One way only: the small outline's vertices all lie on the large one.
        {"small on large, small first", {onEdges, Square(0, 0, 1)}, {0, 1}},
        {"small on large, large first", {Square(0, 0, 1), onEdges}, {0, 1}},
        {"three copies and a stranger", {Square(0, 0, 1), Square(5, 5, 1), Square(0, 0.001, 1), Square(0, 0, 1)}, {0, 1}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPolyline> outlines = c.outlines;
        EXPECT_TRUE(RemoveDuplicateContours(outlines, 0.02));
        ASSERT_EQ(outlines.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            const CPolyline& expected = c.outlines[static_cast<std::size_t>(c.kept[i])];
            ASSERT_EQ(outlines[i].Size(), expected.Size());
            for (int k = 0; k < expected.Size(); ++k) EXPECT_TRUE(PointsExactlyEqual(outlines[i][k], expected[k]));
        }
    }
}

// A subpath's flatness follows the box of the curve it draws, worked out by
// hand, not the box of its control points; within a drawing large enough,
// not the drawing's size; always within [kSvgFlatness / 2, kSvgFlatness]
// there, finer only for a small drawing.
TEST(SvgFlatten, ASubpathIsFlattenedByTheSizeOfItsOwnCurve)
{
    const auto path = [](std::vector<float> xy) {
        SvgPath p;
        p.xy = std::move(xy);
        p.closed = false;
        return p;
    };
    const auto tenth = [](double size) { return static_cast<float>(DrawingJoinTolerance(size) / 10); };
    // An arch whose handles reach 300 up: its curve reaches 3/4 of that
    // (at t = 1/2, 3/8 + 3/8 of 300), so its box is 100 × 225.
    const SvgPath arch = path({0, 0, 0, 300, 100, 300, 100, 0});
    // An S of handles ±40 over a chord of 300: y = 120 t (1 − t)(1 − 2 t)
    // turns back at t = 1/2 ∓ √3/6, ±20√3/3 = ±11.55; the chord along x
    // is the larger side.
    const SvgPath s = path({0, 0, 100, 40, 200, -40, 300, 0});
    // A line of three pieces, 10 long: no curve, but its size.
    const SvgPath line = path({0, 0, 10.0f / 9, 0, 20.0f / 9, 0, 10.0f / 3, 0, 40.0f / 9, 0, 50.0f / 9, 0,
                               20.0f / 3, 0, 70.0f / 9, 0, 80.0f / 9, 0, 10, 0});
    struct Case {
        const char* name;
        SvgPath path;
        double drawingSide;
        float expected;
    } const cases[] = {
        {"an arch alone", arch, 225, tenth(225)},  // 0.0057 points, within the bounds
        {"the arch on a sheet of 8,500 points", arch, 8500, tenth(225)},
        {"an S alone", s, 300, tenth(300)},
        {"a line 10 long in a drawing of 10", line, 10, tenth(10)},            // a small drawing: finer
        {"the line in a drawing of 1,000", line, 1000, kSvgFlatness / 2},      // never finer than half
        {"a curve of 1,000 alone", path({0, 0, 0, 1000, 1000, 1000, 1000, 0}), 1000, kSvgFlatness},
        {"no whole piece", path({5, 5, 6, 6}), 100, kSvgFlatness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(SvgPathFlatness(c.path, c.drawingSide), c.expected);
    }
    // A tall S, handles ±70 over a chord of 10, in a small drawing: its
    // curve is 2 · 210 √3/18 = 70√3/3 = 40.41 high, where its handles
    // span 140.
    EXPECT_FLOAT_EQ(SvgPathFlatness(path({0, 0, 0, 70, 10, -70, 10, 0}), 10),
                    tenth(70 * std::sqrt(3.0) / 3));
}

}  // namespace

}  // namespace svg_flatten_test
