#include "camlib/island_pockets.h"

#include "rv/clipper_poly2.h"
#include "rv/exception.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "support/captured_log.h"
#include "support/outline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace island_pockets_test {

namespace {

using rv::test::CapturedLog;
using camlib::test::Circle2d;
using camlib::test::Rect2d;

using Outlines = std::vector<CPolyline2d>;

// The closed rings a joined path is made of: each ends where its first
// point comes back.
std::vector<CPolyline2d> SplitRings(const CPolyline2d& path)
{
    std::vector<CPolyline2d> rings;
    int start = 0;
    while (start < path.Size()) {
        CPolyline2d ring;
        ring.Add(path[start]);
        int j = start + 1;
        for (; j < path.Size(); ++j) {
            ring.Add(path[j]);
            if (j - start >= 3 && path[j].IsEqualExact(path[start])) break;
        }
        rings.push_back(ring);
        start = j + 1;
    }
    return rings;
}

// Distance from p to the nearest outline.
double DistanceToOutlines(const Point2d& p, const Outlines& outlines)
{
    double best = std::numeric_limits<double>::infinity();
    for (const CPolyline2d& o : outlines) best = std::min(best, o.Distance(p));
    return best;
}

// The distance of a ring from the outlines: its nearest vertex's.
double RingDistance(const CPolyline2d& ring, const Outlines& outlines)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < ring.Size(); ++i) best = std::min(best, DistanceToOutlines(ring[i], outlines));
    return best;
}

std::vector<double> RingDistances(const CPolyline2d& path, const Outlines& outlines)
{
    std::vector<double> out;
    for (const CPolyline2d& ring : SplitRings(path)) out.push_back(RingDistance(ring, outlines));
    return out;
}

// The longest straight move between consecutive rings of a path.
double LongestJoin(const CPolyline2d& path)
{
    const std::vector<CPolyline2d> rings = SplitRings(path);
    double longest = 0.0;
    for (std::size_t k = 1; k < rings.size(); ++k)
        longest = std::max(longest, rings[k - 1].LastCopy().Distance(rings[k].FirstCopy()));
    return longest;
}

IslandPockets Pocket(const Outlines& outlines, double first, double step, double tolerance = 0.002,
                  bool conventional = true)
{
    IslandPockets job(outlines);
    job.firstOffset = first;
    job.stepover = step;
    job.tolerance = tolerance;
    job.conventional = conventional;
    EXPECT_TRUE(job.Calculate());
    EXPECT_TRUE(job.finished);
    return job;
}

// Ring distances are exact up to the 0.001 mm grid and the reduction of
// the rings (0.001 mm each).
constexpr double kRingTolerance = 0.003;

TEST(IslandPockets, EmptyOutlinesGiveNoPockets)
{
    IslandPockets job({});
    EXPECT_FALSE(job.finished);
    EXPECT_TRUE(job.Calculate());
    EXPECT_TRUE(job.finished);
    EXPECT_TRUE(job.pockets.empty());
}

// A 100 mm square, first offset 3, stepover 6: rings 3, 9, …, 45 mm inside
// the wall and a last one at 48 (a stepover no longer fits, the first
// offset does), joined from the innermost ring out, every join shorter
// than 1.5 stepovers (here the stepover plus the first offset).
TEST(IslandPockets, SquareRingsJoinedInnermostFirst)
{
    struct Case {
        std::string name;
        CPolyline2d outline;
        double first;
        double step;
        std::vector<double> distances;  // of the rings in path order
    };
    const Case cases[] = {
        {"counter-clockwise", Rect2d(0, 0, 100, 100), 3, 6, {48, 45, 39, 33, 27, 21, 15, 9, 3}},
        {"clockwise", Rect2d(0, 0, 100, 100, true), 3, 6, {48, 45, 39, 33, 27, 21, 15, 9, 3}},
        {"first offset 0: the outline is the last ring", Rect2d(0, 0, 100, 100), 0, 6,
         {48, 42, 36, 30, 24, 18, 12, 6, 0}},
        {"too narrow for a stepover, one more ring at the first offset", Rect2d(0, 0, 100, 14), 3, 6, {6, 3}},
        {"first offset not below the stepover: no extra ring", Rect2d(0, 0, 100, 20), 6, 6, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outlines outlines{c.outline};
        const IslandPockets job = Pocket(outlines, c.first, c.step);
        ASSERT_EQ(job.pockets.size(), 1u);
        ASSERT_EQ(job.pockets[0].size(), 1u);
        const CPolyline2d& path = job.pockets[0][0];
        const std::vector<double> d = RingDistances(path, outlines);
        ASSERT_EQ(d.size(), c.distances.size());
        for (std::size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k], c.distances[k], kRingTolerance) << k;
        EXPECT_LT(LongestJoin(path), 1.5 * c.step);
        // Joins run between neighbouring rings, a stepover or less apart.
        if (c.first > 0) {
            EXPECT_LT(LongestJoin(path), c.step + c.first);
        }
        for (const CPolyline2d& ring : SplitRings(path)) EXPECT_EQ(ring.Orientation(), -1);
    }
}

TEST(IslandPockets, OrientationOfTheOutlinesDoesNotMatter)
{
    const Outlines ccw{Rect2d(0, 0, 100, 60), Rect2d(20, 20, 40, 40, false), Circle2d(70, 30, 8, 40)};
    Outlines cw = ccw;
    for (CPolyline2d& o : cw) o.Reverse();
    const IslandPockets a = Pocket(ccw, 3, 5);
    const IslandPockets b = Pocket(cw, 3, 5);
    ASSERT_EQ(a.pockets.size(), b.pockets.size());
    for (std::size_t i = 0; i < a.pockets.size(); ++i) {
        ASSERT_EQ(a.pockets[i].size(), b.pockets[i].size());
        for (std::size_t j = 0; j < a.pockets[i].size(); ++j) EXPECT_EQ(a.pockets[i][j].points_, b.pockets[i][j].points_);
    }
}

// Nesting comes from even-odd filling, not from the order of the outlines:
// a wall, an island inside it and a pocket inside the island give the same
// two pockets in every order.
TEST(IslandPockets, NestingDoesNotDependOnTheOrder)
{
    const CPolyline2d wall = Rect2d(0, 0, 100, 100), island = Rect2d(30, 30, 70, 70, true),
                      inner = Rect2d(40, 40, 60, 60);
    const Outlines orders[] = {
        {wall, island, inner}, {inner, island, wall}, {island, wall, inner}, {inner, wall, island},
    };
    auto summary = [](const IslandPockets& job) {
        std::vector<double> lengths;
        for (const std::vector<CPolyline2d>& pocket : job.pockets) {
            double sum = 0.0;
            for (const CPolyline2d& path : pocket) sum += path.Length();
            lengths.push_back(sum);
        }
        std::sort(lengths.begin(), lengths.end());
        return lengths;
    };
    const std::vector<double> expected = summary(Pocket(orders[0], 2, 4));
    ASSERT_EQ(expected.size(), 2u);
    for (const Outlines& order : orders) {
        const std::vector<double> got = summary(Pocket(order, 2, 4));
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9);
    }
}

// Coordinates enter the integer grid truncated toward zero: with the first
// ring on the outline, ±1.9995 comes back as ±1.999.
TEST(IslandPockets, CoordinatesAreTruncatedTowardZero)
{
    const IslandPockets job = Pocket({Rect2d(-1.9995, -1.9995, 1.9995, 1.9995)}, 0, 6);
    ASSERT_EQ(job.pockets.size(), 1u);
    ASSERT_EQ(job.pockets[0].size(), 1u);
    for (const Point2d& p : job.pockets[0][0].points_) {
        EXPECT_DOUBLE_EQ(std::fabs(p.x), 1.999);
        EXPECT_DOUBLE_EQ(std::fabs(p.y), 1.999);
    }
}

// A pocket with an island: every ring lies the first offset plus a whole
// number of stepovers (or, for a last ring, one more first offset) from the
// nearest outline; along each path the rings run from the inside out; wall
// rings turn clockwise and island rings counter-clockwise for conventional
// milling, the other way round for climb.
TEST(IslandPockets, RingsAroundAnIsland)
{
    const Outlines outlines{Rect2d(0, 0, 100, 100), Rect2d(40, 40, 60, 60)};
    const double first = 3, step = 6;
    for (const bool conventional : {true, false}) {
        SCOPED_TRACE(conventional ? "conventional" : "climb");
        const IslandPockets job = Pocket(outlines, first, step, 0.002, conventional);
        ASSERT_EQ(job.pockets.size(), 1u);
        int wallRings = 0, islandRings = 0;
        for (const CPolyline2d& path : job.pockets[0]) {
            EXPECT_LT(LongestJoin(path), 1.5 * step);
            double previous = std::numeric_limits<double>::infinity();
            for (const CPolyline2d& ring : SplitRings(path)) {
                const double d = RingDistance(ring, outlines);
                const double k = (d - first) / step, kRetry = (d - 2 * first) / step;
                EXPECT_TRUE(std::fabs(k - std::round(k)) * step < kRingTolerance ||
                            std::fabs(kRetry - std::round(kRetry)) * step < kRingTolerance)
                    << d;
                EXPECT_LE(d, previous + kRingTolerance);
                previous = d;
                // An island ring goes round the island and lies nearer to it
                // than to the wall; every other ring bounds a region from
                // outside, as a wall ring does.
                const bool wall = ring.WindingNumber(Point2d(50, 50)) == 0 ||
                                  outlines[0].Distance(ring[0]) < outlines[1].Distance(ring[0]);
                (wall ? wallRings : islandRings)++;
                EXPECT_EQ(ring.Orientation(), (wall == conventional) ? -1 : 1);
            }
        }
        EXPECT_GE(wallRings, 4);
        EXPECT_GE(islandRings, 3);
    }
}

TEST(IslandPockets, PocketsInsideAnIslandArePocketsOfTheirOwn)
{
    const Outlines outlines{Rect2d(0, 0, 100, 100), Rect2d(30, 30, 70, 70), Rect2d(40, 40, 60, 60)};
    CapturedLog log;
    const IslandPockets job = Pocket(outlines, 2, 4);
    EXPECT_EQ(log.Text().find("Island with 1 pockets\n") != std::string::npos, true) << log.Text();
    ASSERT_EQ(job.pockets.size(), 2u);
    // The inner pocket's paths stay inside [40, 60]².
    int inner = 0;
    for (const std::vector<CPolyline2d>& pocket : job.pockets) {
        const BoundingBox box = pocket[0].GetBoundingBox();
        if (box.Min().x > 40 && box.Max().x < 60) ++inner;
    }
    EXPECT_EQ(inner, 1);
}

// The chords of round joins stay within tolerance / 6 mm of the arc: the
// ring 3 mm around a 2 mm square island has four quarter circles of
// radius 3 in tens of chords, not thousands.
TEST(IslandPockets, ArcToleranceIsInMillimetres)
{
    struct Case {
        double tolerance;
        int minPoints, maxPoints;  // of the first ring around the island
    };
    // A full turn of radius r takes about π / acos(1 − a / r) chords for
    // arc tolerance a = tolerance / 6; the library rounds per corner and
    // drops points that fall in line on the grid.
    const Case cases[] = {{0.025, 30, 100}, {0.002, 120, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        const Outlines outlines{Rect2d(0, 0, 40, 40), Rect2d(19, 19, 21, 21)};
        const IslandPockets job = Pocket(outlines, 3, 5, c.tolerance);
        ASSERT_EQ(job.pockets.size(), 1u);
        int found = 0;
        for (const CPolyline2d& path : job.pockets[0]) {
            for (const CPolyline2d& ring : SplitRings(path)) {
                if (std::fabs(RingDistance(ring, {outlines[1]}) - 3.0) > kRingTolerance) continue;
                ++found;
                EXPECT_GE(ring.Size(), c.minPoints);
                EXPECT_LE(ring.Size(), c.maxPoints);
            }
        }
        EXPECT_EQ(found, 1);
    }
}

TEST(IslandPockets, CancelledLeavesThePocketsAsTheyWere)
{
    IslandPockets job({Rect2d(0, 0, 100, 100)});
    job.pockets.push_back({Rect2d(0, 0, 1, 1)});
    job.progress->Cancel();
    EXPECT_FALSE(job.Calculate());
    EXPECT_TRUE(job.finished);
    ASSERT_EQ(job.pockets.size(), 1u);
    EXPECT_EQ(job.pockets[0].size(), 1u);
}

TEST(IslandPockets, SettingsThatCannotMakeRingsAreRejected)
{
    struct Case {
        std::string name;
        double first, step, tolerance;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A stepover of 0 (or below one grid unit) would offset by nothing and
    // never end; a negative first offset puts rings outside the walls.
    const Case cases[] = {
        {"stepover 0", 3, 0, 0.002},
        {"negative stepover", 3, -6, 0.002},
        {"stepover below the grid", 3, 0.0004, 0.002},
        {"stepover not a number", 3, nan, 0.002},
        {"infinite stepover", 3, std::numeric_limits<double>::infinity(), 0.002},
        {"negative first offset", -3, 6, 0.002},
        {"first offset not a number", nan, 6, 0.002},
        {"tolerance 0", 3, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IslandPockets job({Rect2d(0, 0, 100, 100)});
        job.firstOffset = c.first;
        job.stepover = c.step;
        job.tolerance = c.tolerance;
        EXPECT_THROW(job.Calculate(), rv::Exception);
        EXPECT_TRUE(job.pockets.empty());
        if (c.tolerance > 0) {
            std::vector<CPolyline2d> out;
            const ClipperZ::Paths square{{{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}}};
            EXPECT_THROW(OffsetPocket(square, c.first, c.step, c.tolerance, out), rv::Exception);
            EXPECT_TRUE(out.empty());
        }
    }
}

}  // namespace

}  // namespace island_pockets_test
