// Cancelling a reduction from another thread, as the progress dialog's
// Cancel button does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "rv/polyline.h"
#include "rv/progress.h"

namespace polyline_reduce_mt_test {

namespace {

// A zig-zag whose every point deviates from the chords, so the subdivision
// has a lot of work; exact repeats of every tenth point, which the
// reduction removes before its subdivision.
CPolyline Zigzag(int n)
{
    CPolyline p;
    p.Reserve(n + n / 10);
    for (int i = 0; i < n; ++i) {
        p.Add(i * 0.01, (i % 2) * 0.5 + 1e-3 * std::sin(i * 0.37), 0);
        if (i % 10 == 5) p.Add(p.Last());
    }
    return p;
}

// Cancels the node once the reduction has polled it a few separate times,
// so that the cancel lands in the middle of the work rather than at its
// first check.
std::thread CancelWhileRunning(const std::shared_ptr<rv::progress>& node)
{
    return std::thread([node] {
        for (int seen = 0; seen < 5;) {
            if (node->TakeActivity()) ++seen;
            std::this_thread::yield();
        }
        node->Cancel();
    });
}

struct Case {
    const char* name;
    int points;  // above 100000 the near-collinear pre-pass runs first
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ReduceCancel : public ::testing::TestWithParam<Case> {};

TEST_P(ReduceCancel, ACancelledReductionReportsWhatItRemoved)
{
    const CPolyline original = Zigzag(GetParam().points);
    // The zig-zag keeps every point but the exact repeats at any stage. The
    // near-collinear pass (above 100000 points) removes them and counts
    // them; without it they go uncounted before the subdivision.
    CPolyline afterPass = original;
    const int passCount = original.Size() > 100000 ? afterPass.RemoveCollinear(0.005, nullptr) : 0;
    CPolyline afterRepeats = afterPass;
    afterRepeats.UniquePoints();
    ASSERT_LT(afterRepeats.Size(), original.Size());

    CPolyline p = original;
    const auto node = MakeProgress();
    std::thread canceller = CancelWhileRunning(node);
    const int removed = p.ReduceDP(0.01, node);
    canceller.join();
    EXPECT_TRUE(node->IsCancelled());
    // Whenever the cancel lands (before the work, in the pass, in the
    // subdivision, or after the end), the count is what the pass removed
    // once it has run, and 0 before.
    if (removed == 0 && p.Size() == original.Size()) return;  // stopped before any removal
    EXPECT_EQ(removed, passCount);
    EXPECT_TRUE(p.Size() == afterPass.Size() || p.Size() == afterRepeats.Size()) << p.Size();
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReduceCancel,
                         ::testing::Values(Case{"without the pre-pass", 90000}, Case{"with the pre-pass", 150000}),
                         [](const auto& info) { return std::string(info.param.points > 100000 ? "PrePass" : "Plain"); });

TEST(ReduceCancel, ChunkedReductionLeavesThePolylineUnchanged)
{
    const CPolyline original = Zigzag(120000);
    CPolyline p = original;
    const auto node = MakeProgress();
    std::thread canceller = CancelWhileRunning(node);
    const int removed = p.ReduceInChunks(0.01, node, 20000);
    canceller.join();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(p.Size(), original.Size());
    EXPECT_EQ(node->GetProgress(), 1.0);  // marked done all the same
}

}  // namespace

}  // namespace polyline_reduce_mt_test
