#include "camlib/cl_point_list.h"
#include "camlib/drop_along_path.h"
#include "support/plane_target.h"

#include "rv/arena.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace drop_points_mt_test {

namespace {

// The drop-everything loops: every point of the container is set to the
// floor and dropped once, in place, on the workers of the shared pool.
constexpr int kPoints = 2500;  // three chunks of at most 1000

// z = 1 + 0.001 x under a cutter of radius 1: 1.001 + 0.001 x, above the
// floors used here wherever x >= 0.
constexpr double kHeight = 1.0;
constexpr double kSlope = 0.001;

// Tolerance of a float height near 1 to 4: 1e-6.
constexpr double kZTol = 1e-6;

TEST(DropPointsThreads, EveryContainerIsDroppedOnceInPlace)
{
    const drop_cutter cutter = FlatCutter(1.0);
    const PlaneTarget plane(kHeight, kSlope);

    ArenaAllocator arena(1 << 16);
    ClPointPtrList list;
    std::vector<CLPoint> vector;
    CPolyline polyline;
    for (int i = 0; i < kPoints; ++i) {
        const Point p(i, -i, 50.0);  // a start height far above: the floor replaces it
        list.push_back(NewPoint(arena, CLPoint(p)));
        vector.emplace_back(p);
        polyline.Add(p);
    }

    auto listNode = MakeProgress();
    auto vectorNode = MakeProgress();
    auto polylineNode = MakeProgress();
    EXPECT_TRUE(DropPointList(plane, list, cutter, 1.0, listNode));
    EXPECT_TRUE(DropPointVector(plane, vector, cutter, 1.0, vectorNode));
    EXPECT_TRUE(DropPolylinePoints(plane, polyline, cutter, 1.0, polylineNode));
    EXPECT_EQ(plane.calls.load(), 3 * kPoints);
    EXPECT_EQ(plane.skipHiddenCalls.load(), 0);

    int i = 0;
    for (const CLPoint* p : list) {
        const double z = plane.RestingHeight(i, 1.0);
        ASSERT_NEAR(p->z, z, kZTol) << i;
        ASSERT_NEAR(vector[static_cast<std::size_t>(i)].z, z, kZTol) << i;
        ASSERT_NEAR(polyline[i].z, z, kZTol) << i;
        ASSERT_EQ(p->x, static_cast<float>(i));
        ASSERT_FALSE(p->HasNoNormal());
        ++i;
    }
    for (const auto& node : {listNode, vectorNode, polylineNode}) EXPECT_EQ(node->GetProgress(), 1.0);
}

// After a cancel, DropPointList and DropPointVector stop every chunk at its
// first step: one point per chunk is dropped, the rest keep their input.
// DropPolylinePoints keeps a cancel pressed before the call (a reset would
// clear it) and drops nothing.
TEST(DropPointsThreads, ACancelledNodeStopsTheChunks)
{
    const drop_cutter cutter = FlatCutter(1.0);
    const int workers = rv::CurrentThreadPool().WorkerCount();
    const int vectorChunk = rv::ThreadPool::ChunkLength(kPoints, -1, workers);
    const int vectorChunks = (kPoints + vectorChunk - 1) / vectorChunk;

    ArenaAllocator arena(1 << 16);
    ClPointPtrList list;
    std::vector<CLPoint> vector;
    CPolyline polyline;
    for (int i = 0; i < kPoints; ++i) {
        list.push_back(NewPoint(arena, CLPoint(Point(i, 0, -9))));
        vector.emplace_back(Point(i, 0, -9));
        polyline.Add(Point(i + 0.1, 0, -9));
    }

    struct Loop {
        const char* name;
        int droppedPoints;
        std::function<void(const PlaneTarget&, std::shared_ptr<rv::progress>)> run;
    } const loops[] = {
        {"point list", 3, [&](const PlaneTarget& t, auto node) { DropPointList(t, list, cutter, 0.0, node); }},
        {"point vector", vectorChunks, [&](const PlaneTarget& t, auto node) { DropPointVector(t, vector, cutter, 0.0, node); }},
        {"polyline", 0, [&](const PlaneTarget& t, auto node) { DropPolylinePoints(t, polyline, cutter, 0.0, node); }},
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.name);
        const PlaneTarget plane(kHeight, kSlope);
        auto node = MakeProgress();
        node->Cancel();
        loop.run(plane, node);
        EXPECT_EQ(plane.calls.load(), loop.droppedPoints);
        EXPECT_TRUE(node->IsCancelled());
    }
    int dropped = 0;
    for (const CLPoint* p : list) dropped += p->z != -9.0f;
    EXPECT_EQ(dropped, 3);
    for (int i = 0; i < kPoints; ++i) ASSERT_EQ(polyline[i].z, -9.0) << i;  // input values kept
    EXPECT_EQ(polyline[3].x, 3.1);  // not even rounded to float: untouched
}

TEST(DropPointsThreads, WithoutAProgressNode)
{
    const PlaneTarget plane(kHeight, kSlope);
    std::vector<CLPoint> vector(kPoints);
    ClPointPtrList list;
    for (CLPoint& p : vector) list.push_back(&p);
    EXPECT_TRUE(DropPointList(plane, list, FlatCutter(1.0), 0.0, nullptr));
    EXPECT_TRUE(DropPointVector(plane, vector, FlatCutter(1.0), 0.0, nullptr));
    CPolyline polyline;
    polyline.Add(Point(0, 0, 0));
    EXPECT_TRUE(DropPolylinePoints(plane, polyline, FlatCutter(1.0), 0.0, nullptr));
    EXPECT_EQ(plane.calls.load(), 2 * kPoints + 1);
    EXPECT_NEAR(vector.front().z, 1.001, kZTol);
}

}  // namespace

}  // namespace drop_points_mt_test
