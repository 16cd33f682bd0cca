#include "camlib/cl_geometry.h"
#include "camlib/polygon_geometry.h"

#include "rv/progress.h"

#include "support/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace polygon_feed_cancel_mt_test {

namespace {

// A cancel pressed on another thread while the meshes are being fed: the
// feed gives up with no cutting surface and leaves its progress finished.
TEST(PolygonGeometryCancel, CancelWhileFeedingGivesNothingAndAFinishedNode)
{
    polygon_geometry geometry;
    geometry.PushMesh(camlib::test::WavyGridMesh(150, 60.0));
    geometry.PushMesh(camlib::test::WavyGridMesh(20, 10.0));
    const auto progress = MakeProgress();
    std::atomic<bool> started{false};
    std::thread canceller([&] {
        // The feed has begun once its first vertex stepped the tree.
        while (progress->GetProgress() <= 0.0) std::this_thread::yield();
        started = true;
        progress->Cancel();
    });
    const auto cl = geometry.FeedTarget(1.0, 0.0, 1e-6, progress);
    canceller.join();
    EXPECT_TRUE(started);
    EXPECT_FALSE(cl);
    EXPECT_EQ(progress->GetProgress(), 1.0);
}

}  // namespace

}  // namespace polygon_feed_cancel_mt_test
