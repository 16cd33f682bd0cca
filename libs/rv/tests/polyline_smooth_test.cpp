/*
 * Checks Smooth on CPolyline2d and CPolyline, first on small lines with hand-computed results and
 * then on a random zigzag. Each small line is smoothed in 2-D and compared with the expected
 * points. It is then lifted to 3-D, and that result is compared with the 2-D one, so the second
 * comparison relies on the first. The zigzag has no expected coordinates; only its fixed ends,
 * bounded drift and reduced total turning are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "support/polyline_make.h"

namespace polyline_smooth_test {

namespace {

using rv::test::Make2d;

// The same points as a CPolyline, with a distinct z per point.
CPolyline Lift(const CPolyline2d& p)
{
    CPolyline q;
    for (int i = 0; i < p.Size(); ++i) q.Add(p[i].x, p[i].y, 0.5 * i);
    return q;
}

// Sum of the absolute turning angles at the inner points.
double Turning(const CPolyline2d& p)
{
    double sum = 0;
    for (int i = 1; i + 1 < p.Size(); ++i) {
        const Point2d u = p[i] - p[i - 1], v = p[i + 1] - p[i];
        // atan2 of cross and dot gives the signed angle without normalising, and 0 for a
        // zero-length segment. The kink line below turns by 45, 90 and 45 degrees, which sums to
        // π.
        sum += std::fabs(std::atan2(u.Cross(v), u.Dot(v)));
    }
    return sum;
}

TEST(PolylineSmooth, Cases)
{
    // The chord from (1, 0) to (3, 0) puts the candidate for the middle point at (2, 0), a move of
    // 1. That is why maxMove 0.5 and tol 1.5 each stop it.
    const CPolyline2d kink = Make2d({{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}});
    CPolyline2d straight;
    for (int i = 0; i < 8; ++i) straight.Add(i * 1.5, 2.0);
    struct Case {
        const char* name;
        CPolyline2d line;
        double tol, maxMove, factor;
        int iterations;
        std::vector<Point2d> expected;  // empty: unchanged
    };
    const Case cases[] = {
        {"only the most bent point moves, onto its chord", kink, 0.001, 10, 0, 1,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"the candidate lies farther than maxMove from the start", kink, 0.001, 0.5, 0, 1, {}},
        {"factor 1 leaves every point where it is", kink, 0.001, 10, 1, 5, {}},
        {"half the offset remains", kink, 0.001, 10, 0.5, 1, {{0, 0}, {1, 0}, {2, 0.5}, {3, 0}, {4, 0}}},
        {"a move shorter than tol is not made", kink, 1.5, 10, 0, 1, {}},
        {"iterations 0", kink, 0.001, 10, 0, 0, {}},
        {"a straight line stays", straight, 0.001, 10, 0, 10, {}},
        {"two points", Make2d({{0, 0}, {1, 1}}), 0.001, 10, 0, 10, {}},
        {"a point on both its neighbours never moves", Make2d({{0, 0}, {1, 1}, {1, 1}, {1, 1}, {3, 0}}), 0.001, 10,
         0, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects an empty result, so an empty vector is free to mean unchanged.
        const std::vector<Point2d>& expected = c.expected.empty() ? c.line.points_ : c.expected;
        CPolyline2d p = c.line;
        EXPECT_TRUE(p.Smooth(c.tol, c.maxMove, c.factor, c.iterations));
        ASSERT_EQ(p.Size(), static_cast<int>(expected.size()));
        for (int i = 0; i < p.Size(); ++i) {
            EXPECT_NEAR(p[i].x, expected[static_cast<std::size_t>(i)].x, 1e-12) << i;  // a few roundings
            EXPECT_NEAR(p[i].y, expected[static_cast<std::size_t>(i)].y, 1e-12) << i;
        }
        // The 3-D polyline moves the same points in XY and keeps every z.
        CPolyline q = Lift(c.line);
        EXPECT_TRUE(q.Smooth(c.tol, c.maxMove, c.factor, c.iterations));
        for (int i = 0; i < q.Size(); ++i) {
            // Exact equality holds only if both classes do the same arithmetic on x and y,
            // whatever z is.
            EXPECT_EQ(q[i].x, p[i].x);
            EXPECT_EQ(q[i].y, p[i].y);
            EXPECT_EQ(q[i].z, 0.5 * i);
        }
    }
}

TEST(PolylineSmooth, ManyIterationsFlattenWithinTheDriftLimit)
{
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    CPolyline2d zigzag;
    for (int i = 0; i < 60; ++i) zigzag.Add(i * 0.5, noise(rng));
    const double maxMove = 0.25;
    CPolyline2d p = zigzag;
    p.Smooth(1e-4, maxMove, 0.2, 200);
    ASSERT_EQ(p.Size(), zigzag.Size());
    EXPECT_TRUE(p.FirstCopy().IsEqualExact(zigzag.FirstCopy()));
    EXPECT_TRUE(p.LastCopy().IsEqualExact(zigzag.LastCopy()));
    // Drift is measured from the starting position, not from the previous iteration, so many small
    // moves may not add up past the limit.
    for (int i = 0; i < p.Size(); ++i) EXPECT_LT(p[i].Distance(zigzag[i]), maxMove) << i;
    EXPECT_LT(Turning(p), 0.6 * Turning(zigzag));  // 0.46 here: the drift limit holds the rest
}

}  // namespace

}  // namespace polyline_smooth_test
