// Refinement of dropped paths: the list refiner (triples in parallel
// stretches) and the net's row refiner (bisection with a depth limit),
// against profiles whose bends and steps are known.
#include "camlib/refine_dropped.h"

#include "camlib/drop_cutter.h"
#include "rv/arena.h"
#include "rv/exception.h"
#include "rv/progress.h"
#include "support/profile_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace refine_dropped_test {

namespace {

const drop_cutter kCutter(1, 1, 0, 10, 1, 0);
constexpr double kFloor = -100.0;

// Points at x = x0, x0 + step, ... along y = 0, dropped onto the target.
ClPointPtrList DroppedPath(const ProfileTarget& target, ArenaAllocator& arena, int count, double step,
                           double x0 = 0.0)
{
    ClPointPtrList points;
    for (int i = 0; i < count; ++i) {
        CLPoint p(Point(x0 + i * step, 0.0, kFloor));
        target.Drop(p, kCutter, false);
        points.push_back(NewPoint(arena, p));
    }
    return points;
}

std::vector<double> Xs(const ClPointPtrList& points)
{
    std::vector<double> xs;
    for (const CLPoint* p : points) xs.push_back(p->x);
    return xs;
}

// The path keeps its order, every point stands on the profile, and every
// gap that climbs more than 11 times its length is within the resolution.
void ExpectRefined(const ClPointPtrList& points, double resolution, const std::function<double(double, double)>& f)
{
    ASSERT_EQ(points.size(), static_cast<std::size_t>(std::distance(points.begin(), points.end())));
    for (auto it = points.begin(); std::next(it) != points.end(); ++it) {
        const CLPoint& a = **it;
        const CLPoint& b = **std::next(it);
        ASSERT_LT(a.x, b.x);
        ASSERT_FLOAT_EQ(b.z, static_cast<float>(f(b.x, b.y)));
        const double d = static_cast<double>(b.x) - a.x;
        if (std::fabs(static_cast<double>(b.z) - a.z) > 11.0 * d) {
            ASSERT_LE(d, resolution) << "gap at " << a.x;
        }
    }
}

TEST(RefineDropped, ProfileCosine)
{
    EXPECT_DOUBLE_EQ(ProfileCosine(1, 0, 1, 0), 1.0);
    EXPECT_DOUBLE_EQ(ProfileCosine(1, 0, -1, 0), -1.0);
    EXPECT_NEAR(ProfileCosine(1, 1, 1, -1), 0.0, 1e-15);
    EXPECT_NEAR(ProfileCosine(1, 0, 1, 1), std::sqrt(0.5), 1e-15);
    EXPECT_TRUE(std::isnan(ProfileCosine(0, 0, 1, 0)));
}

// Too short for stretches: a straight list stays as it is, a step is still
// bracketed down to the resolution (a straight move up a wall cuts its edge).
TEST(RefineDropped, ShortListsAreRefinedAsOneTriple)
{
    struct Case {
        const char* why;
        std::function<double(double, double)> f;
        int count;
        bool unchanged;
    } cases[] = {
        {"three points on a gentle slope", [](double x, double) { return 0.5 * x; }, 3, true},
        {"two points on a gentle slope", [](double x, double) { return 0.5 * x; }, 2, true},
        {"three points over a step", [](double x, double) { return x < 1.5 ? 0.0 : 20.0; }, 3, false},
        {"two points over a step", [](double x, double) { return x < 0.3 ? 0.0 : 20.0; }, 2, false},
        {"two points over a low step", [](double x, double) { return x < 0.3 ? 0.0 : 2.0; }, 2, false},
        // Steps of 2 at 0.2 and 0.7: the midpoint stands on the lower step's
        // top, half way up, on the chord of the gap.
        {"two points over a two-step climb whose midpoint lies on its chord",
         [](double x, double) { return x < 0.2 ? 0.0 : (x < 0.7 ? 2.0 : 4.0); }, 2, false},
        {"three points over a two-step climb whose midpoint lies on its chord",
         [](double x, double) { return x < 1.2 ? 0.0 : (x < 1.7 ? 2.0 : 4.0); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTarget target(c.f);
        ArenaAllocator arena(1 << 16);
        ClPointPtrList points = DroppedPath(target, arena, c.count, 1.0);
        auto node = MakeProgress();
        EXPECT_TRUE(RefineDroppedPaths(target, arena, points, 0.01, kCutter, kFloor, node));
        EXPECT_EQ(points.size() == static_cast<std::size_t>(c.count), c.unchanged);
        ExpectRefined(points, 0.01, c.f);
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
    }
}

TEST(RefineDropped, StraightProfilesGetOnlyTheirEndsDensified)
{
    struct Case {
        const char* why;
        std::function<double(double, double)> f;
    } cases[] = {
        {"level", [](double, double) { return 2.0; }},
        {"a gentle straight slope", [](double x, double) { return 0.5 * x - 1.0; }},
        {"a straight slope of 10 (below the slope limit)", [](double x, double) { return 10.0 * x; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTarget target(c.f);
        ArenaAllocator arena(1 << 16);
        ClPointPtrList points = DroppedPath(target, arena, 20, 1.0);
        auto node = MakeProgress();
        EXPECT_TRUE(RefineDroppedPaths(target, arena, points, 0.1, kCutter, kFloor, node));
        const std::vector<double> expected = {0,  0.125, 0.25, 0.5,    1,     2,  3,  4,  5,  6,  7,  8,  9,
                                              10, 11,    12,   13,     14,    15, 16, 17, 18, 18.5, 18.75, 18.875, 19};
        EXPECT_EQ(Xs(points), expected);
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
    }
}

TEST(RefineDropped, StepsAreBisectedToTheResolution)
{
    struct Case {
        const char* why;
        int count;
        double x0;
        double resolution;
    } cases[] = {
        {"a short path", 12, 0.0, 0.05},
        {"a path over many stretches (parallel)", 2500, 0.0, 0.01},
        // The triples never look at the last gap; the step at 9.9 lies in it.
        {"a step in the last gap", 11, 0.0, 0.05},
        // Floats 100 m out are 0.008 mm apart: a resolution far below that
        // must still end (midpoints stop splitting gaps).
        {"a resolution below the float spacing of the coordinates", 12, 1e5, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Steps of 4 mm every 3.3 mm, and a bump between them.
        const double x0 = c.x0;
        const auto f = [x0](double x, double) {
            const double u = x - x0;
            return 4.0 * std::floor(u / 3.3) + (std::fmod(u, 3.3) > 1.0 && std::fmod(u, 3.3) < 1.4 ? 0.3 : 0.0);
        };
        ProfileTarget target(f);
        ArenaAllocator arena(1 << 20);
        ClPointPtrList points = DroppedPath(target, arena, c.count, 1.0, x0);
        EXPECT_TRUE(RefineDroppedPaths(target, arena, points, c.resolution, kCutter, kFloor, MakeProgress()));
        EXPECT_GT(points.size(), static_cast<std::size_t>(c.count) + 6);
        if (c.x0 == 0.0) {
            ExpectRefined(points, c.resolution, f);
        } else {
            for (auto it = points.begin(); std::next(it) != points.end(); ++it) ASSERT_LT((*it)->x, (*std::next(it))->x);
        }
    }
}

// The XY length of the gap of the path that holds x.
double GapAround(const ClPointPtrList& points, double x)
{
    for (auto it = points.begin(); std::next(it) != points.end(); ++it) {
        if ((*it)->x <= x && x < (*std::next(it))->x) return static_cast<double>((*std::next(it))->x) - (*it)->x;
    }
    return std::numeric_limits<double>::infinity();
}

// A climb of 4 in two steps of 2, at 0.2 and 0.7 of a gap of 1: the gap's
// dropped midpoint stands on the lower step's top, on the chord, and the
// profile through the three points is straight. The straight move along the
// chord cuts both step edges, by up to half the climb.
TEST(RefineDropped, TwoStepClimbsAreBisectedToTheResolution)
{
    struct Case {
        const char* why;
        int count;
        std::vector<double> gaps;  // x of the start of each gap that climbs
        double resolution;
    } cases[] = {
        {"a short path", 12, {5.0}, 0.01},
        // After the ends are densified, the seams fall on x = 98, 198, ...
        {"a path over many stretches (parallel), at a seam and beside one", 2500, {5.0, 97.0, 98.0, 1234.0}, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<double> gaps = c.gaps;
        const auto f = [gaps](double x, double) {
            double z = 0.0;
            for (const double g : gaps) z += (x >= g + 0.2 ? 2.0 : 0.0) + (x >= g + 0.7 ? 2.0 : 0.0);
            return z;
        };
        ProfileTarget target(f);
        ArenaAllocator arena(1 << 20);
        ClPointPtrList points = DroppedPath(target, arena, c.count, 1.0);
        EXPECT_TRUE(RefineDroppedPaths(target, arena, points, c.resolution, kCutter, kFloor, MakeProgress()));
        ExpectRefined(points, c.resolution, f);
        for (const double g : c.gaps) {
            for (const double step : {g + 0.2, g + 0.7}) {
                SCOPED_TRACE(step);
                EXPECT_LE(GapAround(points, step), c.resolution);
            }
        }
    }
}

TEST(RefineDropped, CancelStopsTheWorkAndFinishesTheNode)
{
    ProfileTarget step([](double x, double) { return x < 5.5 ? 0.0 : 4.0; });
    ArenaAllocator arena(1 << 16);
    ClPointPtrList points = DroppedPath(step, arena, 400, 1.0);
    auto node = MakeProgress();
    node->Cancel();
    EXPECT_TRUE(RefineDroppedPaths(step, arena, points, 0.01, kCutter, kFloor, node));
    // Only the end densification, which comes before any cancel check.
    EXPECT_EQ(points.size(), 406u);
    EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
}

TEST(RefineDropped, ResolutionsOfZeroOrLessAreRefused)
{
    ProfileTarget flat([](double, double) { return 0.0; });
    ArenaAllocator arena(4096);
    for (double resolution : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(resolution);
        ClPointPtrList points = DroppedPath(flat, arena, 10, 1.0);
        EXPECT_THROW(RefineDroppedPaths(flat, arena, points, resolution, kCutter, kFloor, nullptr), rv::Exception);
        EXPECT_EQ(points.size(), 10u);
        std::vector<CLPoint> row(10, CLPoint(Point(1, 2, 3)));
        EXPECT_THROW(RefineDroppedRow(flat, row, resolution, kCutter, kFloor, 0.01, 0.001, MakeProgress()),
                     rv::Exception);
        EXPECT_EQ(row.size(), 10u);
    }
}

std::vector<CLPoint> DroppedRow(const ProfileTarget& target, int count, double step)
{
    std::vector<CLPoint> row;
    for (int i = 0; i < count; ++i) {
        CLPoint p(Point(i * step, 0.0, kFloor));
        target.Drop(p, kCutter, false);
        row.push_back(p);
    }
    return row;
}

TEST(RefineDroppedRow, GapsAreSplitOnlyWhereTheProfileLeavesTheChord)
{
    struct Case {
        const char* why;
        std::function<double(double, double)> f;
        double deviation, flatness;
        bool refined;
    } cases[] = {
        {"level: every midpoint lies on its chord", [](double, double) { return 1.0; }, 0.001, 0.0001, false},
        {"a straight slope", [](double x, double) { return 3.0 * x; }, 0.001, 0.0001, false},
        {"a gentle curve within the flatness limit (sag 0.0005)",
         [](double x, double) { return 0.002 * x * x; }, 1e-6, 0.001, false},
        {"the same curve with finer limits", [](double x, double) { return 0.002 * x * x; }, 1e-6, 1e-7, true},
        {"a ridge: the profile changes direction", [](double x, double) { return -std::fabs(x - 4.5); }, 0.001,
         0.0001, true},
        // The gap from 3 to 4 climbs 8; its midpoint stands 0.8 below the
        // chord, only 0.099 from it square to the steep chord.
        {"a steep ramp off the middle of its gap",
         [](double x, double) { return std::clamp((x - 3.3) * 16.0, 0.0, 8.0); }, 0.1, 0.0001, true},
        // Steps of 2 at 3.2 and 3.7: the gap from 3 to 4 climbs 4 and its
        // midpoint stands on the lower step's top, on the chord.
        {"a two-step climb whose midpoint lies on its chord",
         [](double x, double) { return x < 3.2 ? 0.0 : (x < 3.7 ? 2.0 : 4.0); }, 0.001, 0.0001, true},
        // The same climb in one step, which the midpoint alone finds.
        {"a one-step climb", [](double x, double) { return x < 3.5 ? 0.0 : 4.0; }, 0.001, 0.0001, true},
        {"a gentle curved slope (sag 0.0005 a gap, within the flatness limit)",
         [](double x, double) { return 0.5 * x + 0.002 * x * x; }, 1e-6, 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ProfileTarget target(c.f);
        std::vector<CLPoint> row = DroppedRow(target, 10, 1.0);
        auto node = MakeProgress();
        EXPECT_TRUE(RefineDroppedRow(target, row, 0.01, kCutter, kFloor, c.deviation, c.flatness, node));
        EXPECT_EQ(row.size() > 10u, c.refined);
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
        for (std::size_t k = 1; k < row.size(); ++k) ASSERT_LT(row[k - 1].x, row[k].x);
        // Every gap still longer than the resolution keeps to its chord,
        // upright, at its quarter points as well as at its middle.
        // Heights are stored in floats: up to 8 rounds by 5e-7.
        const double limit = std::max(c.deviation, c.flatness) + 1e-6;
        for (std::size_t k = 1; k < row.size(); ++k) {
            const CLPoint &a = row[k - 1], &b = row[k];
            if (static_cast<double>(b.x) - a.x <= 0.01) continue;
            for (const double t : {0.25, 0.5, 0.75}) {
                const double x = a.x + t * (static_cast<double>(b.x) - a.x);
                const double chord = a.z + t * (static_cast<double>(b.z) - a.z);
                EXPECT_LE(std::fabs(c.f(x, 0.0) - chord), limit) << "gap from " << a.x << " to " << b.x << ", at " << t;
            }
        }
    }
}

TEST(RefineDroppedRow, StepsAreBracketedWithinTheDepthLimit)
{
    ProfileTarget step([](double x, double) { return x < 2.3 ? 0.0 : 5.0; });
    std::vector<CLPoint> row = DroppedRow(step, 6, 1.0);
    EXPECT_TRUE(RefineDroppedRow(step, row, 0.01, kCutter, kFloor, 0.001, 0.0001, MakeProgress()));
    // The step at 2.3 lies in a gap no longer than the resolution.
    bool bracketed = false;
    for (std::size_t k = 1; k < row.size(); ++k) {
        if (row[k - 1].z == 0.0f && row[k].z == 5.0f) bracketed = row[k].x - row[k - 1].x <= 0.01 + 1e-6;
    }
    EXPECT_TRUE(bracketed);

    // A resolution far too fine: the depth stops at 14, with at most
    // 2^14 - 1 points inserted into the gap.
    std::vector<CLPoint> out = {DroppedRow(step, 1, 1.0)[0]};
    CLPoint end(Point(4, 0, kFloor));
    step.Drop(end, kCutter, false);
    const int depth = RefineSegment(step, out, end, 1e-12, kCutter, kFloor, 0.001, 0.0001, 0);
    EXPECT_EQ(depth, 14);
    EXPECT_LE(out.size(), (1u << 14) + 1u);
}

}  // namespace

}  // namespace refine_dropped_test
