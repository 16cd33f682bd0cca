#include "camlib/drop_along_path.h"
#include "support/plane_target.h"

#include "rv/exception.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/progress.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace drop_along_polyline_test {

namespace {

// Coordinates below 100 mm come back through floats: within 1e-5.
constexpr double kFloatTol = 1e-5;

CPolyline Polyline(std::initializer_list<Point> points)
{
    CPolyline p;
    for (const Point& q : points) p.Add(q);
    return p;
}

// Which points a polyline gets: a gap of XY length d > step is cut into
// k = floor(0.5 + d / step) equal parts, so a gap under 1.5 steps gets none.
TEST(DropAlongPolyline, PointsAddedBetweenTheVertices)
{
    struct Case {
        const char* name;
        CPolyline input;
        double step;
        std::vector<double> xs;  // x of every output point, in order
    } const cases[] = {
        {"1.4 steps: no point", Polyline({{0, 0, 0}, {1.4, 0, 0}}), 1.0, {0, 1.4}},
        {"1.6 steps: one in the middle", Polyline({{0, 0, 0}, {1.6, 0, 0}}), 1.0, {0, 0.8, 1.6}},
        {"exactly 1.5 steps: k = 2", Polyline({{0, 0, 0}, {3, 0, 0}}), 2.0, {0, 1.5, 3}},
        {"exactly one step: d is not above it", Polyline({{0, 0, 0}, {2, 0, 0}}), 2.0, {0, 2}},
        {"10 in steps of 3: k = 3", Polyline({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}), 3.0, {0, 10.0 / 3, 20.0 / 3, 10, 10}},
        {"each segment on its own", Polyline({{0, 0, 0}, {4, 0, 0}, {5, 0, 0}, {1, 0, 0}}), 1.0,
         {0, 1, 2, 3, 4, 5, 4, 3, 2, 1}},
        {"one vertex", Polyline({{7, 0, 0}}), 1.0, {7}},
    };
    const drop_cutter cutter = FlatCutter(1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneTarget nothing;
        nothing.xMin = 1000.0;
        CPolyline polyline = c.input;
        auto progress = MakeProgress();
        EXPECT_TRUE(DropAlongPolyline(nothing, polyline, cutter, -3.0, c.step, progress));
        ASSERT_EQ(polyline.Size(), static_cast<int>(c.xs.size()));
        for (int i = 0; i < polyline.Size(); ++i) {
            EXPECT_NEAR(polyline[i].x, c.xs[static_cast<std::size_t>(i)], kFloatTol) << i;
            EXPECT_EQ(polyline[i].y, 0.0) << i;
            EXPECT_EQ(polyline[i].z, -3.0) << i;  // nothing touched: the floor
        }
        EXPECT_EQ(nothing.calls.load(), polyline.Size());
        EXPECT_EQ(nothing.skipHiddenCalls.load(), 0);
        EXPECT_EQ(progress->GetProgress(), 1.0);
    }
}

TEST(DropAlongPolyline, EmptyPolylineStaysEmptyAndTheNodeEndsDone)
{
    PlaneTarget plane;
    CPolyline polyline;
    auto progress = MakeProgress();
    EXPECT_TRUE(DropAlongPolyline(plane, polyline, FlatCutter(1.0), 0.0, 1.0, progress));
    EXPECT_EQ(polyline.Size(), 0);
    EXPECT_EQ(plane.calls.load(), 0);
    EXPECT_EQ(progress->GetProgress(), 1.0);
    // Without a node it works the same.
    CPolyline line = Polyline({{0, 0, 0}, {3, 0, 0}});
    EXPECT_TRUE(DropAlongPolyline(plane, line, FlatCutter(1.0), 0.0, 1.0, nullptr));
    EXPECT_EQ(line.Size(), 4);
}

// The pass follows the surface where the surface stands above the level and
// stays at the level elsewhere; the points are the rounded float positions.
TEST(DropAlongPolyline, FollowsTheSurfaceAboveTheFloor)
{
    PlaneTarget plane;  // z = -2 + x, under a cutter of radius 0.5: -1.5 + x
    plane.height = -2.0;
    plane.slope = 1.0;
    const drop_cutter cutter = FlatCutter(0.5);
    CPolyline polyline = Polyline({{0.1, 0.3, 0}, {4.1, 0.3, 0}});
    EXPECT_TRUE(DropAlongPolyline(plane, polyline, cutter, 0.0, 1.0, MakeProgress()));
    ASSERT_EQ(polyline.Size(), 5);
    for (int i = 0; i < polyline.Size(); ++i) {
        const double x = 0.1 + i;
        SCOPED_TRACE(x);
        // Exactly the float of the interpolated x: x and y are written back
        // from the dropped float point even where nothing raised it.
        EXPECT_EQ(polyline[i].x, static_cast<double>(static_cast<float>(0.1 + 4.0 * i / 4.0)));
        EXPECT_EQ(polyline[i].y, static_cast<double>(0.3f));
        const double expected = std::max(0.0, plane.RestingHeight(polyline[i].x, 0.5));
        EXPECT_NEAR(polyline[i].z, expected, kFloatTol);
    }
    EXPECT_EQ(polyline[0].z, 0.0);  // -1.4 is below the floor
    EXPECT_GT(polyline[4].z, 2.0);  // 2.6 is above it
}

// Vertices at different heights still get evenly spaced points in XY (a
// three-dimensional direction times the XY length would fall short).
TEST(DropAlongPolyline, EvenXYSpacingAlsoOnASlopedSegment)
{
    PlaneTarget nothing;
    nothing.xMin = 1000.0;
    CPolyline polyline = Polyline({{0, 0, 0}, {8, 6, 30}});  // XY length 10
    EXPECT_TRUE(DropAlongPolyline(nothing, polyline, FlatCutter(1.0), 1.0, 2.5, MakeProgress()));
    ASSERT_EQ(polyline.Size(), 5);  // k = 4
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(polyline[i].x, 2.0 * i, kFloatTol) << i;
        EXPECT_NEAR(polyline[i].y, 1.5 * i, kFloatTol) << i;
        EXPECT_EQ(polyline[i].z, 1.0) << i;
    }
}

TEST(DropAlongPolyline, RefusesStepsOfZeroOrLessAndChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CPolyline input = Polyline({{0, 0, 0}, {10, 0, 0}});
    for (double step : {0.0, -0.5, nan}) {
        SCOPED_TRACE(step);
        PlaneTarget plane;
        CPolyline polyline = input;
        auto progress = MakeProgress();
        try {
            DropAlongPolyline(plane, polyline, FlatCutter(1.0), 0.0, step, progress);
            ADD_FAILURE() << "no exception";
        } catch (const rv::Exception& e) {
            EXPECT_EQ(e.Message(), "DropAlongPolyline: the step must be greater than 0");
        }
        EXPECT_EQ(polyline.Size(), 2);
        EXPECT_EQ(polyline[1].x, 10.0);
        EXPECT_EQ(plane.calls.load(), 0);
    }
    // Neither an empty polyline nor a segment that needs no point lets a bad
    // step through.
    PlaneTarget plane;
    CPolyline empty;
    EXPECT_THROW(DropAlongPolyline(plane, empty, FlatCutter(1.0), 0.0, 0.0, nullptr), rv::Exception);

    // A step so small that the points would not fit an int count: the
    // calculation's out-of-memory case, before anything is dropped.
    CPolyline polyline = input;
    EXPECT_THROW(DropAlongPolyline(plane, polyline, FlatCutter(1.0), 0.0, 1e-9, nullptr), std::length_error);
    EXPECT_EQ(polyline.Size(), 2);
    EXPECT_EQ(plane.calls.load(), 0);
}

}  // namespace

}  // namespace drop_along_polyline_test
