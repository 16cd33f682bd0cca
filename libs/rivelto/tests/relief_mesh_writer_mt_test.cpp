// Cancelling the solid export from another thread while the front is
// written, as the progress dialog's Cancel button does.
#include "rivelto/relief_model.h"

#include "rv/progress.h"
#include "support/relief_fixtures.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace relief_mesh_writer_mt_test {

namespace {

using rivelto::test::MakeBumpyRelief;
using rv::test::ScratchDir;

TEST(ReliefMeshWriterThreads, CancelWhileWritingTheFrontLeavesTheTarget)
{
    for (int side = 120; side <= 1920; side *= 2) {
        ScratchDir dir;
        const std::string path = dir.Write("part.stl", "old content");
        const auto relief = MakeBumpyRelief(side, side, 0.1, 0.1, Point(), 3);
        const auto progress = MakeProgress();
        std::atomic<bool> done{false};
        std::atomic<bool> cancelled{false};
        std::thread canceller([&] {
            while (!done) {
                // The front's node is the fourth child, stepped once per facet.
                if (progress->ChildCount() == 6) {
                    const double front = progress->GetChild(3)->GetProgress();
                    if (front > 0.05 && front < 1.0) {
                        progress->Cancel();
                        cancelled = true;
                        return;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::wstring message;
        const bool saved = relief->SaveAs3d(path, progress, message);
        done = true;
        canceller.join();
        if (saved) continue;  // the front was written before the cancel landed
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(message, L"");
        EXPECT_EQ(ScratchDir::Read(path), "old content");
        EXPECT_EQ(dir.Listing(), "part.stl");
        return;
    }
    GTEST_SKIP() << "the front was always written before the cancel";
}

}  // namespace

}  // namespace relief_mesh_writer_mt_test
