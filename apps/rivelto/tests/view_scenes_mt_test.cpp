// The two scene containers used from several threads at once: workers add
// and remove drawables while the drawing thread takes its snapshot and the
// bounds. Run under ThreadSanitizer too.
#include "view_core/scene.h"
#include "view_core/scene2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace view_scenes_mt_test {

namespace {

// A right triangle with legs of 1 along x and y from (x, 0, 0). Its stored normal (0, 0, 1) agrees
// with the corner order.
std::vector<CFace> Triangle(float x)
{
    return {CFace(Point(x, 0, 0), Point(x + 1, 0, 0), Point(x, 1, 0), Point(0, 0, 1))};
}

TEST(ScenesAcrossThreads, WorkersAddAndRemoveWhileTheViewDraws)
{
    constexpr int kWorkers = 4;
    constexpr int kRounds = 200;
    scene2::scene buffers;
    rv::scene immediate;
    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            std::vector<std::shared_ptr<rv::scene_object>> handles;
            for (int i = 0; i < kRounds; ++i) {
                int id = buffers.AddMesh(Triangle(static_cast<float>(w)), color_gold);
                std::vector<int> ids = {buffers.AddPolyline(CPolylinef(Pointf(), Pointf(1, 1, 1)), color_red)};
                handles.push_back(immediate.AddTriangles(Triangle(static_cast<float>(i)), color_red));
                // The round's own handle was pushed just before, so the list is not empty even at
                // i = 0. Of 200 rounds 67 erase, so each worker ends with 133 handles.
                if (i % 3 == 0) handles.erase(handles.begin());
                buffers.Remove(id);
                buffers.RemoveAll(ids);
            }
            // The count falls while this worker's 133 handles still exist; they are released as
            // the lambda returns.
            --running;
        });
    }
    int snapshots = 0;
    // The second condition forces one pass even when the workers finish before the loop starts.
    while (running > 0 || snapshots == 0) {
        buffers.GetBounds();
        buffers.Count();
        immediate.GetBounds();
        immediate.TakeSnapshot();
        ++snapshots;
    }
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(buffers.Count(), 0);
    // After the joins no handle is left. The snapshot comes first because it prunes the expired
    // references counted next.
    EXPECT_EQ(immediate.TakeSnapshot().size(), 0u) << "every worker's handles are gone";
    EXPECT_EQ(immediate.ReferenceCount(), 0u);
}

}  // namespace

}  // namespace view_scenes_mt_test
