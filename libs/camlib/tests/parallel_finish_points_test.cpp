// The rules a parallel-finish pass applies to its points: the raster step,
// the densified raster lines, the top of the box, the steep surfaces and the
// split into pieces.
#include "camlib/op_parallel_finish.h"

#include "camlib/drop_cutter.h"
#include "rv/arena.h"
#include "rv/polyline.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace parallel_finish_points_test {

namespace {

// A point of a hand-made line: position, the drop's normal z (negative: no
// normal), unsupported and excluded flags.
struct P {
    double x, y, z;
    double nz = 1.0;
    bool unsupported = false;
    bool excluded = false;
};

class Points {
public:
    explicit Points(const std::vector<P>& points)
    {
        for (const P& p : points) {
            CLPoint c(Point(p.x, p.y, p.z));
            c.SetUnsupported(p.unsupported);
            if (p.nz >= 0.0) c.SetNormalZ(p.nz);
            c.SetExcluded(p.excluded);
            list.push_back(NewPoint(arena, c));
        }
    }
    // One character per point: 'x' excluded, '.' kept.
    std::string Marks() const
    {
        std::string marks;
        for (const CLPoint* p : list) marks += p->IsExcluded() ? 'x' : '.';
        return marks;
    }

    ArenaAllocator arena{1 << 16};
    ClPointPtrList list;
};

TEST(ParallelFinishPoints, RasterStep)
{
    struct Case {
        const char* name;
        drop_cutter cutter;
        double tolerance;
        double step;
    } const cases[] = {
        {"ball: its width", drop_cutter(3, 3, 3, 20, 3, 0), 0.05, 2 * std::sqrt(0.2975)},
        {"bull: half its width", drop_cutter(3, 3, 1, 20, 3, 0), 0.05, std::sqrt(0.1975)},
        {"flat: the tolerance, below half its width", drop_cutter(3, 3, 0, 20, 3, 0), 0.05, 0.05},
        {"flat at a coarse tolerance: half its width", drop_cutter(3, 3, 0, 20, 3, 0), 5.0, 3.0},
        {"90 degree V-bit: its width", drop_cutter(5, 0, 0, 5, 5, 0), 0.05, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(rvOpParallelFinish::RasterStep(c.cutter, c.tolerance), c.step, 1e-12);
    }
}

TEST(ParallelFinishPoints, DensifiedLinesKeepEveryVertexAndNoLongerGap)
{
    struct Case {
        const char* name;
        std::vector<Point> path;
        double step;
        std::vector<double> xs;  // the points' x, in order (all lie on y = z = 0 unless said)
    } const cases[] = {
        {"2.5 steps: two points, three equal gaps", {{0, 0, 0}, {2.5, 0, 0}}, 1.0, {0, 2.5 / 3, 5.0 / 3, 2.5}},
        {"exactly one step: none", {{0, 0, 0}, {1, 0, 0}}, 1.0, {0, 1}},
        {"just over one step: one in the middle", {{0, 0, 0}, {1.0000001, 0, 0}}, 1.0, {0, 0.50000005, 1.0000001}},
        {"every vertex stays; two steps get two points", {{0, 0, 0}, {0.5, 0, 0}, {2.5, 0, 0}}, 1.0,
         {0, 0.5, 0.5 + 2.0 / 3, 0.5 + 4.0 / 3, 2.5}},
        {"back along the line", {{3, 0, 0}, {0, 0, 0}}, 1.0, {3, 2.25, 1.5, 0.75, 0}},
        {"a repeated vertex", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 2.0, {0, 0, 1}},
        {"a single vertex: nothing", {{0, 0, 0}}, 1.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyline path;
        for (const Point& p : c.path) path.Add(p);
        ArenaAllocator arena(1 << 16);
        ClPointPtrList points;
        rvOpParallelFinish::DensifyPath(path, c.step, arena, points);
        ASSERT_EQ(points.size(), c.xs.size());
        std::size_t i = 0;
        for (const CLPoint* p : points) {
            EXPECT_NEAR(p->x, c.xs[i], 1e-6) << "point " << i;
            EXPECT_EQ(p->y, 0.0f);
            EXPECT_TRUE(p->IsUnsupported() && p->HasNoNormal()) << "a new point";
            ++i;
        }
    }
    // In XY only: a segment that climbs is split by its XY length.
    CPolyline slope;
    slope.Add(0, 0, 0);
    slope.Add(0, 1.5, 10);
    ArenaAllocator arena(1 << 16);
    ClPointPtrList points;
    rvOpParallelFinish::DensifyPath(slope, 1.0, arena, points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR((*std::next(points.begin()))->y, 0.75, 1e-6);
    EXPECT_NEAR((*std::next(points.begin()))->z, 5.0, 1e-6);
}

TEST(ParallelFinishPoints, TopOfTheBox)
{
    // Heights as floats hold them: 1e-5 and 2e-6 below 10 stay below the
    // mark height 10 - 1e-6 (the float step near 10 is about 1e-6).
    Points points({{0, 0, 9.5}, {1, 0, 10.0}, {2, 0, 9.99999}, {3, 0, 12.0}, {4, 0, 9.999998}});
    rvOpParallelFinish::ClampToTop(points.list, 10.0);
    std::vector<float> z;
    for (const CLPoint* p : points.list) z.push_back(p->z);
    EXPECT_EQ(z, (std::vector<float>{9.5f, 10.0f, 9.99999f, 10.0f, 9.999998f})) << "only the point above is lowered";
    // Points the drop lifted to the top or beyond and a face lying exactly at
    // the top are left out.
    rvOpParallelFinish::MarkTopPoints(points.list, 10.0 - 1e-6);
    EXPECT_EQ(points.Marks(), ".x.x.");
}

TEST(ParallelFinishPoints, SteepRules)
{
    const double cos45 = std::cos(std::acos(-1.0) / 4);
    struct Case {
        const char* name;
        bool limit;
        double angle;
        std::vector<P> points;
        std::string marks;
    } const cases[] = {
        {"limit off: nothing", false, 45, {{0, 0, 0, 0.1, true}, {1, 0, 5, -1}}, ".."},
        {"angle 90: nothing, unsupported included", true, 90, {{0, 0, 0, 0.1, true}, {1, 0, 5, -1}}, ".."},
        {"angle below 0: nothing", true, -1, {{0, 0, 0, 0.1, true}, {1, 0, 5, -1}}, ".."},
        {"unsupported", true, 45, {{0, 0, 0}, {1, 0, 0, 1.0, true}, {2, 0, 0}}, ".x."},
        {"no normal", true, 45, {{0, 0, 0}, {1, 0, 0, -1}, {2, 0, 0}}, ".x."},
        {"normal steeper than the angle", true, 45, {{0, 0, 0}, {1, 0, 0, cos45 - 1e-4}, {2, 0, 0}}, ".x."},
        {"normal at the angle", true, 45, {{0, 0, 0}, {1, 0, 0, cos45 + 1e-5}, {2, 0, 0}}, "..."},
        {"a step rising steeper than the angle", true, 45, {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0.6}, {2.5, 0, 0.6}},
         "..x."},
        {"a step falling steeper", true, 45, {{0, 0, 1}, {1, 0, 1}, {1.5, 0, 0.4}, {2.5, 0, 0.4}}, "..x."},
        {"a step at 40 degrees", true, 45, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0.8391}, {3, 0, 0.8391}}, "...."},
        {"the first point leaves steeply", true, 45, {{0, 0, 0}, {0.5, 0, 0.6}, {1.5, 0, 0.6}}, "xx."},
        {"coincident points test no step", true, 45, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, "..."},
        {"an excluded point still leads the next", true, 45,
         {{0, 0, 0}, {1, 0, 0, -1}, {1.2, 0, 1}, {2, 0, 1}}, ".xx."},
        {"angle 0: only flat contacts on level steps", true, 0,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0, 0.99999}, {3, 0, 0}, {4, 0, 0.001}, {5, 0, 0.001}}, "..x.x."},
        {"one point", true, 45, {{0, 0, 0, 0.5}}, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpParallelFinish op;
        op.SetLimitSurfaceAngle(c.limit);
        op.SetMaxAngle(c.angle);
        Points points(c.points);
        op.MarkSteepPoints(points.list);
        EXPECT_EQ(points.Marks(), c.marks);
    }
}

// A line along X at z = 0 of points 0.25 apart, excluded where marked 'x'.
Points Line(const std::string& marks, double y = 0.0, double x0 = 0.0)
{
    std::vector<P> points;
    for (std::size_t i = 0; i < marks.size(); ++i)
        points.push_back({x0 + 0.25 * static_cast<double>(i), y, 0.0, 1.0, false, marks[i] == 'x'});
    return Points(points);
}

std::vector<std::size_t> Sizes(const std::vector<ClPointPtrList>& pieces)
{
    std::vector<std::size_t> sizes;
    for (const ClPointPtrList& piece : pieces) sizes.push_back(piece.size());
    return sizes;
}

TEST(ParallelFinishPoints, SplitRules)
{
    // w = 0.3: a run must be longer than 0.6 (more than three gaps of 0.25).
    constexpr double w = 0.3;
    struct Case {
        const char* name;
        std::string marks;
        std::vector<std::size_t> sizes;
    } const cases[] = {
        {"nothing excluded: one piece", "......", {6}},
        {"two points: dropped", "..", {}},
        {"three points 0.5 long: dropped", "...", {}},
        {"four points 0.75 long: kept", "....", {4}},
        {"cut in two", "....xx....", {4, 4}},
        {"short runs between exclusions dropped", "....x..x...x....", {4, 4}},
        {"all excluded", "xxxx", {}},
        {"an excluded point at either end", "x....x", {4}},
        // Four points after a single excluded one: the run starts 0.5 from the
        // end of the piece, not within w: a new piece.
        {"a gap wider than w", "....x....", {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points points = Line(c.marks);
        std::vector<ClPointPtrList> pieces;
        rvOpParallelFinish::SplitAtExcluded(pieces, points.list, w);
        EXPECT_EQ(Sizes(pieces), c.sizes);
        for (const ClPointPtrList& piece : pieces) {
            for (const CLPoint* p : piece) EXPECT_FALSE(p->IsExcluded());
        }
    }
}

TEST(ParallelFinishPoints, SplitJoinsARunThatStartsWithinWOfTheLastPiece)
{
    // The excluded point lies on the piece's end: the next run starts 0.25
    // (XY) after the last kept point, within w = 0.3.
    struct Case {
        const char* name;
        std::vector<P> points;
        double w;
        std::vector<std::size_t> sizes;
    } const cases[] = {
        {"four points after an excluded one: joined",
         {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.75, 0, 0}, {0.75, 0, 5, 1, false, true}, {1.0, 0, 0}, {1.25, 0, 0},
          {1.5, 0, 0}, {1.75, 0, 0}},
         0.3,
         {8}},
        {"three points after it: a piece of its own (long in 3-D)",
         {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.75, 0, 0}, {0.75, 0, 5, 1, false, true}, {1.0, 0, 0}, {1.25, 0, 5},
          {1.5, 0, 0}},
         0.3,
         {4, 3}},
        {"the distance is taken in XY",
         {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.75, 0, 0}, {0.75, 0, 5, 1, false, true}, {1.0, 0, 4}, {1.25, 0, 4},
          {1.5, 0, 4}, {1.75, 0, 4}},
         0.3,
         {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points points(c.points);
        std::vector<ClPointPtrList> pieces;
        rvOpParallelFinish::SplitAtExcluded(pieces, points.list, c.w);
        EXPECT_EQ(Sizes(pieces), c.sizes);
    }
    // A join may reach back to the piece of an earlier line: this line
    // starts with excluded points beside the end of the previous one.
    Points first = Line("......");
    Points second({{1.25, 0.1, 0, 1, false, true}, {1.5, 0.1, 0}, {1.75, 0.1, 0}, {2.0, 0.1, 0}, {2.25, 0.1, 0}});
    std::vector<ClPointPtrList> pieces;
    rvOpParallelFinish::SplitAtExcluded(pieces, first.list, 0.3);
    rvOpParallelFinish::SplitAtExcluded(pieces, second.list, 0.3);
    EXPECT_EQ(Sizes(pieces), (std::vector<std::size_t>{10}));
    // A join the caller finds not clear (the straight way would cut the part
    // where the points were left out) starts a piece instead.
    {
        Points a = Line("......");
        Points b({{1.25, 0.1, 0, 1, false, true}, {1.5, 0.1, 0}, {1.75, 0.1, 0}, {2.0, 0.1, 0}, {2.25, 0.1, 0}});
        std::vector<ClPointPtrList> split;
        int asked = 0;
        const rvOpParallelFinish::JoinCheck refuse = [&](const CLPoint& end, const CLPoint& start) {
            ++asked;
            EXPECT_EQ(end.x, 1.25f);
            EXPECT_EQ(start.x, 1.5f);
            return false;
        };
        rvOpParallelFinish::SplitAtExcluded(split, a.list, 0.3, refuse);
        rvOpParallelFinish::SplitAtExcluded(split, b.list, 0.3, refuse);
        EXPECT_EQ(Sizes(split), (std::vector<std::size_t>{6, 4}));
        EXPECT_EQ(asked, 1) << "asked only about the join";
    }
    // Without the excluded point before it the run starts a piece of its own.
    Points third({{1.5, 0.1, 0}, {1.75, 0.1, 0}, {2.0, 0.1, 0}, {2.25, 0.1, 0}});
    rvOpParallelFinish::SplitAtExcluded(pieces, third.list, 0.3);
    EXPECT_EQ(Sizes(pieces), (std::vector<std::size_t>{10, 4}));
}

TEST(ParallelFinishPoints, SplitOfManyLinesOnThePoolJoinsAcrossLinesInOrder)
{
    // A run joins the last piece of an earlier line, also past a line that
    // keeps nothing; a join the caller finds not clear starts a piece.
    const Points a = Line("......");
    const Points b = Line("x..", 0.1, 1.25);
    const Points c({{1.25, 0.1, 0, 1, false, true}, {1.5, 0.1, 0}, {1.75, 0.1, 0}, {2.0, 0.1, 0}, {2.25, 0.1, 0}});
    const Points d = Line("....x....", 0.5, 3.0);
    const Points e = Line("x....", 0.6, 5.0);
    const Points f = Line("x.....", 0.7, 6.0);
    const std::vector<ClPointPtrList> lists{a.list, b.list, c.list, d.list, e.list, f.list};
    // Refuses the join onto the end at x = 6.0.
    const rvOpParallelFinish::JoinCheck clear = [](const CLPoint& end, const CLPoint&) { return end.x != 6.0f; };

    std::vector<ClPointPtrList> oneByOne;
    for (const ClPointPtrList& list : lists) rvOpParallelFinish::SplitAtExcluded(oneByOne, list, 0.3, clear);
    ASSERT_EQ(Sizes(oneByOne), (std::vector<std::size_t>{10, 4, 8, 5}));
    for (const int workers : {1, 6}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        std::vector<ClPointPtrList> pieces;
        rvOpParallelFinish::SplitLinesAtExcluded(pieces, lists, 0.3, clear);
        EXPECT_EQ(pieces, oneByOne);
    }
}

}  // namespace

}  // namespace parallel_finish_points_test
