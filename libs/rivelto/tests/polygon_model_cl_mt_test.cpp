// Cancelling the cutter-location build from another thread, as the
// progress dialog's Cancel button does.
#include "rivelto/polygon_model.h"

#include "camlib/cl_geometry.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace polygon_model_cl_mt_test {

namespace {

using rivelto::test::Box;
using rivelto::test::UvSphere;

TEST(PolygonModelClTest, CancelInTheSecondObjectGivesNothing)
{
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, Box(Point(0, 0, 0), Point(10, 10, 5))));
    // Large enough that the cancel lands while it is fed (a fraction of a
    // second even in the optimised build); no edges are needed.
    model.AddObject(std::make_shared<rvPolygonObject>(0, UvSphere(Point(50, 50, 10), 10, 400, 500)));
    model.AddObject(MakePolygonObject(0, Box(Point(80, 0, 0), Point(90, 10, 5))));
    const auto progress = MakeProgress();
    std::atomic<bool> done{false};
    std::atomic<bool> cancelledInSecond{false};
    std::thread canceller([&] {
        // Waits until the second object's node has moved, then cancels.
        while (!done) {
            if (progress->ChildCount() == 2) {
                const auto objects = progress->GetChild(0);
                if (objects->ChildCount() == 3 && objects->GetChild(1)->GetProgress() > 0.0) {
                    cancelledInSecond = objects->GetChild(1)->GetProgress() < 1.0;
                    progress->Cancel();
                    return;
                }
            }
            std::this_thread::yield();
        }
    });
    const auto cl = model.BuildCLGeometry(0.0, 0.0, 0.0, progress);
    done = true;
    canceller.join();
    EXPECT_EQ(cl, nullptr);
    if (cancelledInSecond) {
        // Nothing was fed after the cancel.
        EXPECT_EQ(progress->GetChild(0)->GetChild(2)->GetProgress(), 0.0);
    }
}

TEST(PolygonModelClTest, UncancelledBuildFinishesItsProgress)
{
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, Box(Point(0, 0, 0), Point(10, 10, 5))));
    model.AddObject(MakePolygonObject(0, Box(Point(20, 0, 0), Point(30, 10, 5))));
    const auto progress = MakeProgress();
    const auto cl = model.BuildCLGeometry(1.0, 0.0, 0.0, progress);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(progress->GetProgress(), 1.0);
    EXPECT_EQ(progress->ChildCount(), 2);
    EXPECT_EQ(progress->GetChild(0)->ChildCount(), 2);
}

}  // namespace

}  // namespace polygon_model_cl_mt_test
