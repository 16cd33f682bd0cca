#include "camlib/cl_point_list.h"
#include "camlib/drop_along_path.h"
#include "camlib/toolpath_tuning.h"
#include "support/plane_target.h"

#include "rv/arena.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace drop_along_segment_test {

namespace {

constexpr std::uint32_t kUnsupported = 1u << 23;
constexpr std::uint32_t kNoNormal = 1u << 27;
// Coordinates below 100 mm come back as floats: within 1e-5 of the double.
constexpr double kFloatTol = 1e-5;

TEST(DropCutterTarget, DropAngleFromTheTuningValue)
{
    PlaneTarget target;
    EXPECT_DOUBLE_EQ(target.DropAngle(), 2.0 * std::numbers::pi / 180.0);
    EXPECT_DOUBLE_EQ(target.CosDropAngle(), std::cos(2.0 * std::numbers::pi / 180.0));
    EXPECT_NEAR(target.CosDropAngle(), 0.9993908270190958, 1e-15);  // cos 2°, tabulated
}

// Points of DropAlongSegment: n = ceil(1 + d / step) intervals, n + 1 points
// evenly spaced in XY from start to end, whatever the ends' heights.
TEST(DropAlongSegment, PointsAlongTheSegmentIncludingBothEnds)
{
    struct Case {
        const char* name;
        Point start, end;
        double step;
        int points;  // n + 1
    } const cases[] = {
        {"ends share XY: n = 1, two points at one place", {2, 3, 0}, {2, 3, 9}, 0.5, 2},
        {"d = 3 steps: n = 4, five points 0.75 steps apart", {0, 0, 0}, {3, 0, 0}, 1.0, 5},
        {"d = 10, step 3: n = ceil(4.33) = 5", {0, 0, 0}, {6, 8, 0}, 3.0, 6},
        {"step longer than the segment: n = 2", {1, 1, 0}, {1.5, 1, 0}, 10.0, 3},
        {"ends at other heights: z plays no part", {-4, 0, 100}, {0, 3, -50}, 2.5, 4},
        {"an infinite step: n = 1", {0, 0, 0}, {5, 0, 0}, std::numeric_limits<double>::infinity(), 2},
    };
    const drop_cutter cutter = FlatCutter(1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneTarget nothing;
        nothing.xMin = 1000.0;  // nowhere under the segment
        ArenaAllocator arena(4096);
        ClPointPtrList list;
        DropAlongSegment(nothing, arena, list, c.start, c.end, c.step, cutter, -2.0);
        ASSERT_EQ(static_cast<int>(list.size()), c.points);
        EXPECT_EQ(nothing.calls.load(), c.points);
        EXPECT_EQ(nothing.skipHiddenCalls.load(), 0);
        const int n = c.points - 1;
        int i = 0;
        for (const CLPoint* p : list) {
            const double t = static_cast<double>(i) / n;
            EXPECT_NEAR(p->x, c.start.x + (c.end.x - c.start.x) * t, kFloatTol) << i;
            EXPECT_NEAR(p->y, c.start.y + (c.end.y - c.start.y) * t, kFloatTol) << i;
            EXPECT_EQ(p->z, -2.0f) << i;          // nothing touched: the floor
            EXPECT_EQ(p->GetFlags(), 0u) << i;  // made with every bit clear
            ++i;
        }
        EXPECT_EQ(list.front()->x, static_cast<float>(c.start.x));
        EXPECT_EQ(list.back()->y, static_cast<float>(c.end.y));
    }
}

TEST(DropAlongSegment, AppendsAndRaisesOnlyWhereTheSurfaceHoldsTheCutter)
{
    PlaneTarget plane;
    plane.height = 1.0;
    plane.slope = 0.5;
    plane.xMin = 2.0;  // the plane begins at x = 2
    plane.hidden = true;
    const drop_cutter cutter = FlatCutter(1.0);
    ArenaAllocator arena(4096);
    ClPointPtrList list;
    CLPoint before;
    list.push_back(&before);  // points are appended after what is there
    DropAlongSegment(plane, arena, list, {0, 0, 0}, {4, 0, 0}, 1.0, cutter, 2.2);
    ASSERT_EQ(list.size(), 7u);  // one old point and n + 1 = 6 new
    EXPECT_EQ(list.front(), &before);

    struct Row {
        double x;
        double z;
        std::uint32_t unsupportedBit;
    } const rows[] = {
        {0.0, 2.2, 0},             // off the plane: floor, bits clear
        {0.8, 2.2, 0},
        {1.6, 2.2, 0},
        {2.4, 2.7, kUnsupported},  // 1 + 0.5 * 2.4 + 0.5 = 2.7: raised onto hidden geometry
        {3.2, 3.1, kUnsupported},
        {4.0, 3.5, kUnsupported},
    };
    auto it = std::next(list.begin());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.x);
        const CLPoint& p = **it++;
        EXPECT_NEAR(p.x, r.x, kFloatTol);
        EXPECT_NEAR(p.z, r.z, kFloatTol);
        EXPECT_EQ(p.GetFlags() & kUnsupported, r.unsupportedBit);
        if (r.x < 2.0) {
            EXPECT_EQ(p.GetFlags(), 0u);
        } else {
            EXPECT_NEAR(p.GetNormalZ(), 1.0 / std::sqrt(1.25), 1e-5);  // slope kept in steps of 1e-5
        }
    }
}

// A step of 0 or less would never end the loop (or end it with points at
// NaN); it is refused before anything is added or dropped.
TEST(DropAlongSegment, RefusesStepsOfZeroOrLessAndEndlessSegments)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Point end;
        double step;
        bool lengthError;  // else rv::Exception
    } const cases[] = {
        {"step 0", {10, 0, 0}, 0.0, false},
        {"step 0 on a point", {0, 0, 0}, 0.0, false},
        {"negative step", {10, 0, 0}, -1.0, false},
        {"NaN step", {10, 0, 0}, nan, false},
        {"infinite end", {inf, 0, 0}, 1.0, false},
        {"NaN end", {nan, 0, 0}, 1.0, false},
        {"more points than an int counts", {1, 0, 0}, 1e-12, true},
        {"far more", {1e6, 0, 0}, 1e-300, true},
    };
    const drop_cutter cutter = FlatCutter(1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneTarget plane;
        ArenaAllocator arena(4096);
        ClPointPtrList list;
        std::vector<CLPoint> vector;
        if (c.lengthError) {
            EXPECT_THROW(DropAlongSegment(plane, arena, list, {0, 0, 0}, c.end, c.step, cutter, 0.0), std::length_error);
            EXPECT_THROW(DropAlongSegmentInto(plane, vector, {0, 0, 0}, c.end, c.step, cutter, 0.0), std::length_error);
        } else {
            EXPECT_THROW(DropAlongSegment(plane, arena, list, {0, 0, 0}, c.end, c.step, cutter, 0.0), rv::Exception);
            EXPECT_THROW(DropAlongSegmentInto(plane, vector, {0, 0, 0}, c.end, c.step, cutter, 0.0), rv::Exception);
        }
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(vector.empty());
        EXPECT_EQ(plane.calls.load(), 0);
    }
    try {
        PlaneTarget plane;
        ArenaAllocator arena(4096);
        ClPointPtrList list;
        DropAlongSegment(plane, arena, list, {0, 0, 0}, {1, 0, 0}, 0.0, cutter, 0.0);
    } catch (const rv::Exception& e) {
        EXPECT_EQ(e.Message(), "DropAlongSegment: the step must be greater than 0");
    }
}

// DropAlongSegmentInto: int(1 + d / step) points one step apart from the
// start, with the default flags of a new point.
TEST(DropAlongSegmentInto, PointsAtWholeStepsFromTheStart)
{
    struct Case {
        const char* name;
        Point end;
        double step;
        int count;
        double lastX;  // where the last point lies along x
    } const cases[] = {
        {"d = 10, step 3: four points, the last short of the end", {10, 0, 0}, 3.0, 4, 9.0},
        {"d = 9, step 3: the last is the end", {9, 0, 0}, 3.0, 4, 9.0},
        {"d = 0: the start alone", {0, 0, 5}, 3.0, 1, 0.0},
        {"d shorter than a step", {2, 0, 0}, 3.0, 1, 0.0},
    };
    const drop_cutter cutter = FlatCutter(0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneTarget nothing;
        nothing.xMin = 100.0;
        std::vector<CLPoint> points(1);  // appended after what is there
        DropAlongSegmentInto(nothing, points, {0, 0, 1}, c.end, c.step, cutter, -1.0);
        ASSERT_EQ(static_cast<int>(points.size()), c.count + 1);
        for (int i = 0; i < c.count; ++i) {
            const CLPoint& p = points[static_cast<std::size_t>(i + 1)];
            EXPECT_NEAR(p.x, c.step * i, kFloatTol);
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_EQ(p.z, -1.0f);
            EXPECT_EQ(p.GetFlags(), kUnsupported | kNoNormal);
        }
        EXPECT_NEAR(points.back().x, c.lastX, kFloatTol);
    }

    // Along a diagonal the points are a step apart in XY, and raised where the
    // plane holds the cutter.
    PlaneTarget plane;
    plane.height = 3.0;
    std::vector<CLPoint> points;
    DropAlongSegmentInto(plane, points, {1, 1, 0}, {4, 5, 0}, 1.0, cutter, 0.0);
    ASSERT_EQ(points.size(), 6u);  // d = 5
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_NEAR(points[i].DistanceXY(points[i - 1]), 1.0, kFloatTol);
    for (const CLPoint& p : points) {
        EXPECT_EQ(p.z, 3.0f);
        EXPECT_FALSE(p.IsUnsupported());
    }
}

TEST(ClPointLists, PolylinesFromPointLists)
{
    ArenaAllocator arena(64);
    ClPointPtrList pointers;
    for (int i = 0; i < 5; ++i) pointers.push_back(NewPoint(arena, CLPoint(Point(i, 0.1 * i, -i))));
    EXPECT_EQ(pointers.front()->GetFlags(), kUnsupported | kNoNormal);  // NewPoint copies the whole record

    CPolyline polyline;
    polyline.Add(Point(9, 9, 9));
    EXPECT_TRUE(CopyPointsToPolyline(std::next(pointers.begin()), std::prev(pointers.end()), polyline));
    ASSERT_EQ(polyline.Size(), 4);
    EXPECT_EQ(polyline[1].x, 1.0);
    EXPECT_EQ(polyline[3].y, static_cast<double>(static_cast<float>(0.3)));  // widened, not re-rounded
    EXPECT_EQ(polyline[3].z, -3.0);

    ClPointList list;
    list.push_back(CLPoint(Point(1, 2, 3)));
    list.push_back(CLPoint(Point(4, 5, 6)));
    list.Reverse();
    EXPECT_EQ(list.Size(), 2);
    CPolyline fromList;
    EXPECT_TRUE(list.ToPolyline(fromList));
    ASSERT_EQ(fromList.Size(), 2);
    EXPECT_EQ(fromList[0].x, 4.0);
    EXPECT_EQ(fromList[1].z, 3.0);
}

}  // namespace

}  // namespace drop_along_segment_test
