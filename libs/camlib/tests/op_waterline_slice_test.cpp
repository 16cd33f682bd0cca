// The waterline level task: the crossings of one level become steep runs,
// each contour turned so that the part lies on the right, starting near the
// lower left corner of its box.
#include "camlib/bend_point_filter.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/clearance_target.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/coordinate_frame.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/waterline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace op_waterline_slice_test {

namespace {

using camlib::test::AddBoss;
using camlib::test::MakeWaterlinePart;
using camlib::test::MillimetreTool;
using camlib::test::TriangleSoup;
using camlib::test::WaterlinePart;

// Points of one contour compare exactly: they are copied, never computed.
// Float storage of the positions (below 100 mm).
constexpr double kFloat = 1e-5;

// A boss of radius 5 and height 10 on a plate, and a flat end mill of 6 mm
// at a tolerance of 0.05 mm: the contour of the cutter around the boss is
// the circle of radius 8 at every level below the top.
constexpr double kBossRadius = 5.0;
constexpr double kBossHeight = 10.0;
constexpr double kContourRadius = 8.0;
constexpr double kTolerance = 0.05;

WaterlinePart BossPart()
{
    TriangleSoup soup;
    soup.Plate(-15, -15, 15, 15, 0);
    AddBoss(soup, Point(0, 0, 0), kBossRadius, kBossHeight, 360);
    return MakeWaterlinePart(soup.Triangles(), 6.0, kTolerance);
}

// An operation set up for level tasks over the boss, as a calculation sets
// it: the set-up region is the box's rectangle, the origin 0.
class WaterlineSliceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        part_ = BossPart();
        box_ = BoundingBox(Point(-15, -15, 0.5), Point(15, 15, 12));
        CPolylinef outline;
        outline.Add(-15, -15, 0);
        outline.Add(15, -15, 0);
        outline.Add(15, 15, 0);
        outline.Add(-15, 15, 0);
        region_ = MachineRegion::Polylines(std::vector<CPolylinef>{outline});
        op_.SetTool(MillimetreTool(6.0, 0.0));
        op_.SetTolerance(Dimension::MM(kTolerance));
        cutter_ = op_.GetTool()->MakeDropCutter(1, 0.0);
        target_.dropTarget = part_.surface;
        target_.region = &region_;
        target_.spareTolerance = kTolerance;
        target_.floor = box_.min.z;
        target_.top = box_.max.z;
        target_.reductionTolerance = 0.2 * kTolerance;
        target_.cutter = cutter_;
        target_.tolerance = kTolerance;
        target_.step = rvOpWaterline::SampleSpacing(cutter_, kTolerance);
        net_ = std::make_shared<rv::cl_net>(0.001);
        ASSERT_TRUE(net_->Build(part_.surface, box_, target_.step, kTolerance / 5, cutter_, box_.min.z, kTolerance,
                                MakeProgress()));
        op_.SetWorkingState(net_, box_, &target_);
    }

    // A level at z with its own progress node.
    rvOpWaterline::level_t Level(double z)
    {
        rvOpWaterline::level_t level;
        level.operation = &op_;
        level.height = z;
        level.progress = MakeProgress();
        return level;
    }

    WaterlinePart part_;
    BoundingBox box_;
    MachineRegion::Polylines region_;
    rvOpWaterline op_;
    drop_cutter cutter_;
    ClearanceTarget target_;
    std::shared_ptr<rv::cl_net> net_;
};

// n points on the contour circle at height z, counter-clockwise from
// `startDeg`, closed by a copy of the first; every point's slope value is
// given by normal(i).
template <class Normal>
ClPointList Circle(int n, double z, double startDeg, Normal normal)
{
    ClPointList contour;
    for (int i = 0; i < n; ++i) {
        const double a = (startDeg + 360.0 * i / n) * std::numbers::pi / 180.0;
        CLPoint p(Point(kContourRadius * std::cos(a), kContourRadius * std::sin(a), z));
        p.SetNormalZ(normal(i));
        contour.push_back(p);
    }
    contour.push_back(contour.front());
    return contour;
}

// Sum over the closed outline of x dy - y dx: negative when it runs
// clockwise.
double SignedArea(const CPolyline& path)
{
    double area = 0.0;
    for (int i = 1; i < path.Size(); ++i) area += path[i - 1].x * path[i].y - path[i].x * path[i - 1].y;
    return area / 2.0;
}

TEST(ClPointListStartNearCorner, Table)
{
    const auto contour = [](std::vector<Point> points) {
        ClPointList list;
        for (const Point& p : points) list.push_back(CLPoint(p));
        return list;
    };
    const auto xs = [](const ClPointList& list) {
        std::string out;
        for (const CLPoint& p : list) out += std::to_string(static_cast<int>(p.x)) + std::to_string(static_cast<int>(p.y)) + " ";
        return out;
    };
    struct Case {
        const char* what;
        std::vector<Point> points;
        const char* expected;  // x and y of each point, in order
    };
    const Case cases[] = {
        {"closed square from its upper right: starts at the lower left, closed again",
         {{2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, "00 20 22 02 00 "},
        {"already at the corner", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}, "00 20 22 00 "},
        {"open contour stays", {{2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}}, "22 02 00 20 "},
        {"nearly closed (ends apart by a float step) stays", {{2, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2.000001, 0}},
         "22 00 20 22 "},
        {"two points equally near: the first wins", {{3, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}}, "31 13 33 31 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClPointList list = contour(c.points);
        ClPointList::StartNearCorner(list);
        EXPECT_EQ(xs(list), c.expected);
    }
}

TEST_F(WaterlineSliceTest, PointFilterTable)
{
    CPolylinef own;
    own.Add(0, 0, 0);
    own.Add(10, 0, 0);
    own.Add(10, 10, 0);
    own.Add(0, 10, 0);
    const MachineRegion::Polylines ownRegion(std::vector<CPolylinef>{own});
    const MachineRegion::Polylines none;
    // A frame turned over about X with its origin at (0, 12, 0): the
    // frame's (x, y) is the model's (x, 12 - y).
    const RigidTransform turned =
        CoordinateFrame::FromAxes(Point(0, 12, 0), Point(1, 0, 0), Point(0, -1, 0)).GetTransform();
    struct Case {
        const char* what;
        const MachineRegion::Polylines* operationRegion;
        RigidTransform frame;
        Point point;
        bool dropped;
    };
    const Case cases[] = {
        {"inside the set-up's region, no region of its own", &none, RigidTransform(), Point(1, 1, 5), false},
        {"outside the set-up's region", &none, RigidTransform(), Point(16, 1, 5), true},
        {"above the calculation box", &none, RigidTransform(), Point(1, 1, 12.5), true},
        {"at the top of the box", &none, RigidTransform(), Point(1, 1, 12), false},
        {"inside its own region", &ownRegion, RigidTransform(), Point(1, 1, 5), false},
        {"outside its own region", &ownRegion, RigidTransform(), Point(-1, 1, 5), true},
        {"moved into its own region by the origin", &ownRegion, RigidTransform::AtOrigin(Point(2, 0, 0)),
         Point(-1, 1, 5), false},
        {"moved out of its own region by the origin", &ownRegion, RigidTransform::AtOrigin(Point(-2, 0, 0)),
         Point(1, 1, 5), true},
        {"turned into its own region: model y 9", &ownRegion, turned, Point(1, 3, 5), false},
        {"turned out of its own region: model y 11", &ownRegion, turned, Point(1, 1, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BendPointFilter filter{&region_, c.operationRegion, c.frame, box_.max.z};
        EXPECT_EQ(filter(CLPoint(c.point)), c.dropped);
    }
}

TEST_F(WaterlineSliceTest, OrientLoopPutsThePartOnTheRight)
{
    for (const bool counterClockwise : {true, false}) {
        SCOPED_TRACE(counterClockwise ? "counter-clockwise around the boss" : "clockwise around the boss");
        ClPointList contour = Circle(72, 5.0, 0.0, [](int) { return 0.0; });
        if (!counterClockwise) contour.Reverse();
        op_.OrientLoop(contour);
        CPolyline path;
        contour.ToPolyline(path);
        EXPECT_LT(SignedArea(path), 0.0) << "the boss, inside, must lie to the right: clockwise";
    }
}

// How a contour of 100 points (and its closing copy) around the boss is cut
// into steep runs. A run of flat points longer than three cutter radii (9
// mm; the points lie 0.5 mm apart) interrupts the wall; the contour stays
// whole when more than three quarters of its points are steep.
TEST_F(WaterlineSliceTest, SplitSteepTable)
{
    struct Case {
        const char* what;
        int flatFrom, flatCount;  // a run of flat points (slope value 0.9)
        int flatEvery;            // besides, every flatEvery-th point flat in runs of 4 (0: none)
        std::size_t runs;         // expected runs with points
        int points;               // expected points in them altogether
    };
    const Case cases[] = {
        {"all steep: one closed run", 0, 0, 0, 1, 101},
        {"steep at 80 % of its points: whole, flat part included", 60, 20, 0, 1, 101},
        {"steep at 70 %: cut into its steep runs", 60, 30, 0, 2, 71},
        {"flat runs shorter than three radii do not interrupt", 0, 0, 10, 1, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClPointList contour = Circle(100, 5.0, 90.0, [&](int i) {
            const bool inRun = i >= c.flatFrom && i < c.flatFrom + c.flatCount;
            const bool inShort = c.flatEvery > 0 && i % c.flatEvery < 4;
            return inRun || inShort ? 0.9 : 0.0;
        });
        std::vector<CPolyline> runs;
        op_.SplitSteep(contour, runs, cutter_.MaxRadius());
        std::size_t nonEmpty = 0;
        int points = 0;
        for (const CPolyline& run : runs) {
            if (run.Size() == 0) continue;
            ++nonEmpty;
            points += run.Size();
        }
        EXPECT_EQ(nonEmpty, c.runs);
        EXPECT_EQ(points, c.points);
        EXPECT_TRUE(contour.empty()) << "every point is taken";
    }
}

// Which slope values count as steep: a contour whose points all have the
// same value is either one whole run or nothing.
TEST_F(WaterlineSliceTest, SteepLimitTable)
{
    struct Case {
        double minAngle;  // degrees
        double slope;     // |nz| at every point
        bool steep;
    };
    const Case cases[] = {
        {90.0, 0.0, true},       {90.0, 0.00001, false}, {0.0, 0.99999, true}, {0.0, 1.0, false},
        {45.0, 0.70710, true},   {45.0, 0.70711, false}, {60.0, 0.49999, true}, {60.0, 0.50001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "minimum angle " << c.minAngle << ", slope " << c.slope);
        op_.SetMinAngle(c.minAngle);
        ClPointList contour = Circle(40, 5.0, 0.0, [&](int) { return c.slope; });
        std::vector<CPolyline> runs;
        op_.SplitSteep(contour, runs, cutter_.MaxRadius());
        int points = 0;
        for (const CPolyline& run : runs) points += run.Size();
        EXPECT_EQ(points, c.steep ? 41 : 0);
    }
}

TEST_F(WaterlineSliceTest, TwoPointsGiveNoRun)
{
    ClPointList contour;
    contour.push_back(CLPoint(Point(8, 0, 5)));
    contour.push_back(CLPoint(Point(0, 8, 5)));
    std::vector<CPolyline> runs;
    op_.SplitSteep(contour, runs, cutter_.MaxRadius());
    EXPECT_TRUE(runs.empty());
}

// A level through the wall: one closed profile, clockwise (the boss on the
// right), from the point nearest the lower left corner of its box, every
// point at the level and on the contour circle.
TEST_F(WaterlineSliceTest, BossLevelIsOneClosedLoop)
{
    rvOpWaterline::level_t level = Level(4.0);
    op_.SliceLevel(level);
    ASSERT_EQ(level.profiles.size(), 1u);
    const CPolyline& path = level.profiles[0]->path;
    ASSERT_GT(path.Size(), 20);
    EXPECT_TRUE(path.First().IsEqualExact(path.Last())) << "closed";
    EXPECT_LT(SignedArea(path), 0.0) << "clockwise: the boss on the right";
    const BoundingBox box = path.GetBoundingBox();
    for (int i = 0; i < path.Size(); ++i) {
        EXPECT_NEAR(path[i].z, static_cast<float>(4.0), kFloat);
        // Crossings are settled to the net's resolution (t / 5), the wall is
        // a polygon of 360 sides (0.0002 mm inside the circle).
        EXPECT_NEAR(std::hypot(path[i].x, path[i].y), kContourRadius, kTolerance / 5);
        EXPECT_GE(path[i].Distance(box.min), path.First().Distance(box.min) - kFloat) << "starts nearest the corner";
    }
    EXPECT_DOUBLE_EQ(level.progress->GetProgress(), 1.0);
}

TEST_F(WaterlineSliceTest, LevelAboveTheWallsGivesNothing)
{
    rvOpWaterline::level_t level = Level(11.0);
    op_.SliceLevel(level);
    EXPECT_TRUE(level.profiles.empty());
    EXPECT_DOUBLE_EQ(level.progress->GetProgress(), 1.0) << "finished";
}

TEST_F(WaterlineSliceTest, CancelledLevelStopsAtOnce)
{
    rvOpWaterline::level_t level = Level(4.0);
    level.progress->Cancel();
    op_.SliceLevel(level);
    EXPECT_TRUE(level.profiles.empty());
}

// The operation's own region, moved by the origin, limits the profiles: a
// region over the right half keeps only the right half of the loop.
TEST_F(WaterlineSliceTest, OwnRegionKeepsItsPart)
{
    CPolylinef half;
    half.Add(0.5, -20, 0);
    half.Add(20, -20, 0);
    half.Add(20, 20, 0);
    half.Add(0.5, 20, 0);
    op_.SetMachineRegion(MachineRegion::Polylines(std::vector<CPolylinef>{half}));
    rvOpWaterline::level_t level = Level(4.0);
    op_.SliceLevel(level);
    ASSERT_FALSE(level.profiles.empty());
    for (const auto& profile : level.profiles) {
        for (int i = 0; i < profile->path.Size(); ++i) EXPECT_GE(profile->path[i].x, 0.5);
    }
}

}  // namespace

}  // namespace op_waterline_slice_test
