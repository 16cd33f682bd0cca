// Zig-zag pocketing along X and Y and at any angle: the exact paths of small
// regions, the region flavours, outlines appended, and refused arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "camlib/parallel_pocket.h"
#include "camlib/parallel_pocket2.h"
#include "camlib/parallel_pocket_job.h"
#include "camlib/pocket_region.h"
#include "rv/exception.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/captured_log.h"

namespace parallel_pocket_test {

namespace {

using Pts = std::vector<Point>;

CPolyline Poly(const std::vector<std::pair<double, double>>& xy)
{
    CPolyline p;
    for (const auto& [x, y] : xy) p.Add(x, y, 0.0);
    return p;
}

CPolyline Square10()
{
    return Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// The clockwise island in the middle of Square10.
CPolyline MiddleIsland()
{
    return Poly({{4, 4}, {4, 6}, {6, 6}, {6, 4}});
}

// The back-and-forth passes of an axis-aligned rectangle: pass i lies at
// `first + i * step` on the stepping axis and runs from `from` to `to` on
// the other axis for even i, back for odd i.
Pts Zigzag(bool alongX, double first, double step, int passes, double from, double to)
{
    Pts pts;
    for (int i = 0; i < passes; ++i) {
        const double c = first + i * step;
        const double a = i % 2 == 0 ? from : to, b = i % 2 == 0 ? to : from;
        if (alongX) {
            pts.emplace_back(a, c, 0.0);
            pts.emplace_back(b, c, 0.0);
        } else {
            pts.emplace_back(c, a, 0.0);
            pts.emplace_back(c, b, 0.0);
        }
    }
    return pts;
}

void ExpectPath(const CPolyline& path, const Pts& expected, double tol)
{
    ASSERT_EQ(path.Size(), static_cast<int>(expected.size()));
    for (int i = 0; i < path.Size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_NEAR(path[i].x, expected[static_cast<std::size_t>(i)].x, tol);
        EXPECT_NEAR(path[i].y, expected[static_cast<std::size_t>(i)].y, tol);
    }
}

// Which call makes the paths.
enum class Via {
    XY,     // ParallelPocket, along X or Y
    Angle,  // cam::ParallelPocket2 at the angle
    Job,    // ParallelPocketJob on the outlines (islands nested even-odd)
};

struct Case {
    const char* name;
    std::vector<CPolyline> outers;   // added counter-clockwise
    std::vector<CPolyline> islands;  // added clockwise
    double stepover;
    Via via;
    bool alongX;   // Via::XY
    double angle;  // Via::Angle and Via::Job
    std::vector<Pts> expected;
    double tol;    // on every coordinate
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // Lines at y = -1, 0, ... 10; the square's bottom and top edges lie on
    // lines and are cut; one path, exact numbers throughout.
    cases.push_back({"square along X", {Square10()}, {}, 1.0, Via::XY, true, 0.0,
                     {Zigzag(true, 0.0, 1.0, 11, 10.0, 0.0)}, 0.0});
    // Lines at x = -1, 0, ... 10, even ones towards -Y.
    cases.push_back({"square along Y", {Square10()}, {}, 1.0, Via::XY, false, 0.0,
                     {Zigzag(false, 0.0, 1.0, 11, 0.0, 10.0)}, 0.0});
    // The pass at y = 4 meets the island's lower edge, the one at y = 6 its
    // upper edge: the first path climbs past the island on its right and
    // runs along its upper edge, the piece left of it forms a second path.
    cases.push_back({"square with island",
                     {Square10()},
                     {MiddleIsland()},
                     1.0,
                     Via::XY,
                     true,
                     0.0,
                     {Pts{{10, 0, 0}, {0, 0, 0},  {0, 1, 0},  {10, 1, 0},  {10, 2, 0}, {0, 2, 0},
                          {0, 3, 0},  {10, 3, 0}, {10, 4, 0}, {6, 4, 0},   {6, 5, 0},  {10, 5, 0},
                          {10, 6, 0}, {6, 6, 0},  {4, 6, 0},  {0, 6, 0},   {0, 7, 0},  {10, 7, 0},
                          {10, 8, 0}, {0, 8, 0},  {0, 9, 0},  {10, 9, 0},  {10, 10, 0}, {0, 10, 0}},
                      Pts{{4, 4, 0}, {0, 4, 0}, {0, 5, 0}, {4, 5, 0}}},
                     0.0});
    // The job sorts the outlines into one region with an island; its grown
    // box is 12 high, a whole number of stepovers, so its lines lie where
    // those of the scan along X do.
    {
        Case job = cases.back();
        job.name = "square with island, job";
        job.via = Via::Job;
        cases.push_back(job);
    }
    // Grown box 32 high, stepover 6: lines centred at y = 0, 6, ... 30, on
    // the rectangle's edges.
    cases.push_back({"rectangle, job", {Poly({{0, 0}, {60, 0}, {60, 30}, {0, 30}})}, {}, 6.0, Via::Job, true, 0.0,
                     {Zigzag(true, 0.0, 6.0, 6, 0.0, 60.0)}, 1e-12});
    // A quarter turn is exact: the grown box is 12 wide, a whole number of
    // stepovers, so the lines lie at x = -1, 0, ... 10 as along Y.
    cases.push_back({"square at 90 degrees", {Square10()}, {}, 1.0, Via::Angle, true, 90.0,
                     {Zigzag(false, 0.0, 1.0, 11, 0.0, 10.0)}, 0.0});
    // Grown box 22 high, stepover 3: lines centred at y = -0.5, 2.5 ... 20.5.
    const CPolyline rect = Poly({{0, 0}, {10, 0}, {10, 20}, {0, 20}});
    cases.push_back({"rectangle at 0 degrees", {rect}, {}, 3.0, Via::Angle, true, 0.0,
                     {Zigzag(true, 2.5, 3.0, 6, 10.0, 0.0)}, 1e-12});
    // Turned a quarter: grown box 12 wide, lines at x = -1, 2, 5, 8, 11.
    cases.push_back({"rectangle at 90 degrees", {rect}, {}, 3.0, Via::Angle, true, 90.0,
                     {Zigzag(false, 2.0, 3.0, 3, 0.0, 20.0)}, 1e-12});
    // Half a turn: the passes run the other way round, from the top.
    cases.push_back({"rectangle at 180 degrees", {rect}, {}, 3.0, Via::Angle, true, 180.0,
                     {Zigzag(true, 17.5, -3.0, 6, 0.0, 10.0)}, 1e-12});
    // A vertex on a line with its neighbours on both sides is one crossing;
    // the bottom and top vertices only touch their lines and give none.
    cases.push_back({"diamond", {Poly({{5, 0}, {10, 5}, {5, 10}, {0, 5}})}, {}, 1.0, Via::XY, true, 0.0,
                     {Pts{{4, 1, 0}, {6, 1, 0}, {7, 2, 0}, {3, 2, 0}, {2, 3, 0}, {8, 3, 0},
                          {9, 4, 0}, {1, 4, 0}, {0, 5, 0}, {10, 5, 0}, {9, 6, 0}, {1, 6, 0},
                          {2, 7, 0}, {8, 7, 0}, {7, 8, 0}, {3, 8, 0}, {4, 9, 0}, {6, 9, 0}}},
                     1e-12});
    return cases;
}

TEST(ParallelPocket, WorkedExamples)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<CPolyline> paths;
        if (c.via == Via::XY) {
            PocketRegion region;
            for (const CPolyline& o : c.outers) region.AddCounterClockwise(o);
            for (const CPolyline& i : c.islands) region.AddClockwise(i);
            EXPECT_EQ(ParallelPocket(region, c.stepover, c.alongX), c.expected.size());
            paths = region.paths;
        } else if (c.via == Via::Angle) {
            cam::PocketRegion region;
            for (const CPolyline& o : c.outers) region.AddCounterClockwise(o);
            for (const CPolyline& i : c.islands) region.AddClockwise(i);
            EXPECT_EQ(cam::ParallelPocket2(region, c.stepover, c.angle, false, nullptr), c.expected.size());
            paths = region.paths;
        } else {
            std::vector<CPolyline> outlines = c.outers;
            outlines.insert(outlines.end(), c.islands.begin(), c.islands.end());
            ParallelPocketJob job(outlines);
            job.stepover = c.stepover;
            job.angle = c.angle;
            EXPECT_TRUE(job.Calculate());
            paths = job.paths;
        }
        ASSERT_EQ(paths.size(), c.expected.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE("path " + std::to_string(i));
            ExpectPath(paths[i], c.expected[i], c.tol);
        }
    }
}

TEST(ParallelPocket, WorkedExamplesIgnoreHowTheOutlineIsGiven)
{
    // Closed or open, clockwise or not, any start vertex: AddCounterClockwise
    // orients it and the ring closes itself.
    CPolyline closedCw = Square10();
    closedCw.Close();
    closedCw.Reverse();
    PocketRegion a, b;
    a.AddCounterClockwise(Square10());
    b.AddCounterClockwise(closedCw);
    ParallelPocket(a, 1.0, true);
    ParallelPocket(b, 1.0, true);
    ASSERT_EQ(a.PathCount(), 1u);
    ASSERT_EQ(b.PathCount(), 1u);
    ExpectPath(b.GetPath(0), a.GetPath(0).points_, 0.0);
}

TEST(ParallelPocket, AngledFillLogsItsTimeUnlessThereIsNothingToFill)
{
    cam::PocketRegion region;
    region.AddClockwise(Square10());
    {
        rv::test::CapturedLog log;
        cam::ParallelPocket2(region, 1.0, 0.0, false, nullptr);
        EXPECT_EQ(log.Text(), "");
    }
    region.AddCounterClockwise(Poly({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}));
    rv::test::CapturedLog log;
    cam::ParallelPocket2(region, 1.0, 0.0, false, nullptr);
    EXPECT_EQ(log.Text().rfind("cam::ParallelPocket2 completed in ", 0), 0u) << log.Text();
    EXPECT_NE(log.Text().find(" seconds"), std::string::npos);
}

TEST(ParallelPocket, OnlyClockwisePolylinesGiveNothing)
{
    PocketRegion region;
    region.boundaries.push_back(MiddleIsland());
    region.paths.push_back(Square10());
    EXPECT_EQ(ParallelPocket(region, 1.0, true, nullptr, true), 0u);
    EXPECT_TRUE(region.paths.empty());

    cam::PocketRegion region2;
    region2.AddClockwise(Square10());
    auto progress = MakeProgress();
    progress->Reset(7);
    progress->Step(3);
    EXPECT_EQ(cam::ParallelPocket2(region2, 1.0, 30.0, true, progress), 0u);
    EXPECT_TRUE(region2.paths.empty());
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 3.0 / 7.0);  // untouched
}

TEST(ParallelPocket, AppendedOutlinesAreClosedAndUnturned)
{
    const CPolyline open = Square10();
    CPolyline closed = MiddleIsland();
    closed.Close();
    for (const double angle : {0.0, 37.0}) {
        SCOPED_TRACE(angle);
        cam::PocketRegion region;
        region.boundaries = {open, closed};
        const std::uint64_t n = cam::ParallelPocket2(region, 1.0, angle, true, nullptr);
        ASSERT_EQ(n, region.PathCount());
        ASSERT_GE(n, 3u);
        CPolyline openClosed = open;
        openClosed.Add(open.First());
        ExpectPath(region.GetPath(n - 2), openClosed.points_, 0.0);
        ExpectPath(region.GetPath(n - 1), closed.points_, 0.0);
    }
}

TEST(ParallelPocket, ShortOutlinesKeptOrDropped)
{
    const CPolyline line = Poly({{0, 0}, {5, 0}});
    PocketRegion keep;
    cam::PocketRegion drop;
    keep.AddCounterClockwise(line);
    drop.AddCounterClockwise(line);
    drop.AddOriented(Poly({{0, 0}, {1, 1}, {2, 2}}), true);  // reduces to 2 points
    EXPECT_EQ(keep.boundaries.size(), 1u);
    EXPECT_TRUE(drop.boundaries.empty());

    // Orientation on adding.
    cam::PocketRegion r;
    r.AddOriented(Square10(), true);
    r.AddOriented(MiddleIsland(), false);
    EXPECT_EQ(r.boundaries[0].Orientation(), -1);
    EXPECT_EQ(r.boundaries[1].Orientation(), 1);
    r.Clear();
    EXPECT_TRUE(r.boundaries.empty());
}

TEST(ParallelPocket, ExplicitPositions)
{
    // One line per position, even entries running like even lines; along Y
    // the positions are x values.
    PocketRegion region;
    region.AddCounterClockwise(Square10());
    const std::vector<double> at{2.5, 7.5};
    EXPECT_EQ(ParallelPocket(region, 0.0, false, &at), 1u);
    ExpectPath(region.GetPath(0), Pts{{2.5, 10, 0}, {2.5, 0, 0}, {7.5, 0, 0}, {7.5, 10, 0}}, 0.0);
}

TEST(ParallelPocket, ZTakenFromTheOutline)
{
    // A tilted square: crossings interpolate z along the outline edge.
    CPolyline sq;
    sq.Add(0, 0, 0);
    sq.Add(10, 0, 0);
    sq.Add(10, 10, 5);
    sq.Add(0, 10, 5);
    PocketRegion region;
    region.AddCounterClockwise(sq);
    ParallelPocket(region, 1.0, true);
    ASSERT_EQ(region.PathCount(), 1u);
    for (const Point& p : region.GetPath(0).points_) EXPECT_NEAR(p.z, p.y / 2.0, 1e-12) << p.y;
}

TEST(ParallelPocket, RefusedArguments)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double s : {0.0, -1.0, nan, inf, 1e-9}) {
        SCOPED_TRACE(s);
        PocketRegion region;
        region.AddCounterClockwise(Square10());
        region.paths.push_back(Square10());
        EXPECT_THROW(ParallelPocket(region, s, true), rv::Exception);
        EXPECT_EQ(region.paths.size(), 1u);  // unchanged
        cam::PocketRegion region2;
        region2.AddCounterClockwise(Square10());
        EXPECT_THROW(cam::ParallelPocket2(region2, s, 0.0, false, nullptr), rv::Exception);
    }
    cam::PocketRegion region;
    region.AddCounterClockwise(Square10());
    EXPECT_THROW(cam::ParallelPocket2(region, 1.0, nan, false, nullptr), rv::Exception);
    region.boundaries[0][2].x = inf;
    EXPECT_THROW(cam::ParallelPocket2(region, 1.0, 0.0, false, nullptr), rv::Exception);
    PocketRegion region3;
    region3.AddCounterClockwise(Square10());
    const std::vector<double> at{1.0, nan};
    EXPECT_THROW(ParallelPocket(region3, 1.0, true, &at), rv::Exception);
}

// A step whose horizontal edge lies on a scan line gives a line crossing at
// each end of the edge; the crossing at the edge's far end starts no pass.
CPolyline Step(double edgeY)
{
    return Poly({{0, 0}, {8, 0}, {8, edgeY}, {12, edgeY}, {12, edgeY + 2}, {0, edgeY + 2}});
}

bool HasSegment(const std::vector<CPolyline>& paths, const Point& a, const Point& b)
{
    for (const CPolyline& p : paths)
        for (int i = 1; i < p.Size(); ++i)
            if ((p[i - 1] == a && p[i] == b) || (p[i - 1] == b && p[i] == a)) return true;
    return false;
}

TEST(ParallelPocket, AOnePointPathDoesNotEndTheSearch)
{
    // The crossing at (12, 2) is the first unused one once the step is
    // traced; the pocket above it is traced after it.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "cam::ParallelPocket2" : "ParallelPocket");
        std::vector<CPolyline> paths;
        if (turned) {
            cam::PocketRegion region;
            region.AddCounterClockwise(Step(2));
            region.AddCounterClockwise(Poly({{0, 6}, {12, 6}, {12, 8}, {0, 8}}));
            cam::ParallelPocket2(region, 1.0, 0.0, false, nullptr);
            paths = region.paths;
        } else {
            PocketRegion region;
            region.AddCounterClockwise(Step(2));
            region.AddCounterClockwise(Poly({{0, 6}, {12, 6}, {12, 8}, {0, 8}}));
            ParallelPocket(region, 1.0, true);
            paths = region.paths;
        }
        for (const double y : {6.0, 7.0, 8.0}) EXPECT_TRUE(HasSegment(paths, {0, y, 0}, {12, y, 0})) << y;
    }
}

TEST(ParallelPocket, NoPassAcrossTheGapBetweenTwoPockets)
{
    // The line at y = 3 runs along the step's edge from x = 8 to 12 and then
    // over empty space to the pocket at x = 20; that stretch is never cut.
    PocketRegion region;
    region.AddCounterClockwise(Step(3));
    region.AddCounterClockwise(Poly({{20, 0.5}, {30, 0.5}, {30, 5}, {20, 5}}));
    ParallelPocket(region, 1.0, true);
    ASSERT_FALSE(region.paths.empty());
    for (const CPolyline& p : region.paths)
        for (int i = 1; i < p.Size(); ++i) {
            const double x0 = std::min(p[i - 1].x, p[i].x), x1 = std::max(p[i - 1].x, p[i].x);
            EXPECT_FALSE(x0 < 16.0 && x1 > 16.0) << "segment " << p[i - 1].x << "," << p[i - 1].y << " to "
                                                 << p[i].x << "," << p[i].y;
        }
    EXPECT_TRUE(HasSegment(region.paths, {0, 3, 0}, {8, 3, 0}));
    EXPECT_TRUE(HasSegment(region.paths, {20, 3, 0}, {30, 3, 0}));
}

TEST(ParallelPocket, ProgressMarkedDoneAfterTracing)
{
    // The node is reset to the boundary and scan-line points (4 + 8 * 2 +
    // 12 here), stepped, and marked done whatever the steps came to.
    cam::PocketRegion region;
    region.AddCounterClockwise(Poly({{0, 0}, {10, 0}, {10, 20}, {0, 20}}));
    auto progress = MakeProgress();
    progress->Reset(3);
    progress->Step();
    cam::ParallelPocket2(region, 3.0, 0.0, false, progress);
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
}

}  // namespace

}  // namespace parallel_pocket_test
