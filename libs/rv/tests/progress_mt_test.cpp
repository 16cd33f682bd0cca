// The progress tree used from several threads at once, as a calculation, its
// parallel loops and the progress dialog use it. Also built with
// ThreadSanitizer, which turns any data race into a failure.
#include "rv/progress.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace progress_mt_test {

namespace {

using Node = std::shared_ptr<rv::progress>;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 8;

TEST(ProgressThreads, ChunkStepsFromAllWorkersAddUpToTheCount)
{
    constexpr int kCount = 100000;
    auto node = MakeProgress();
    // Twice the count, so that no step is hidden by the clamp at the total.
    node->Reset(2 * kCount);
    rv::ThreadPool pool(kWorkers);
    pool.ParallelFor(kCount, [&](int begin, int end) { node->Step(end - begin); }, -1);
    pool.ParallelFor(kCount, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) node->Step();
    }, 7);
    EXPECT_EQ(node->GetProgress(), 1.0);
    node->Step(-kCount);
    EXPECT_EQ(node->GetProgress(), 0.5);
}

// The user presses Cancel while eight workers step the tree, take messages
// and grow it; a reader polls it like the progress dialog does.
TEST(ProgressThreads, CancelWhileEightWorkersStep)
{
    constexpr int kItems = 64000;
    constexpr int kGrain = 64;
    auto root = MakeProgress();
    root->Reset(1, L"Calculating");
    auto rows = root->AddChild(L"Rows");
    rows->CreateChildren(kWorkers);
    std::vector<Node> bands;
    std::vector<std::shared_ptr<rv::kill_flag_t>> flags;
    for (int b = 0; b < kWorkers; ++b) {
        bands.push_back(rows->GetChild(b));
        bands.back()->Reset(kItems / kWorkers);
        flags.push_back(bands.back()->GetKillFlag());
    }
    auto extra = root->AddChild(L"Extra");
    std::mutex grownLock;
    std::vector<Node> grown;
    std::atomic<int> processed{0};

    std::thread reader([&] {
        std::shared_ptr<std::wstring> shown;
        for (;;) {
            std::shared_ptr<std::wstring> message;
            const double f = root->GetProgress(message);
            EXPECT_FALSE(std::isnan(f));
            if (message && message != shown) shown = message;
            root->TakeActivity();
            if (processed.load() >= kItems / 4) {
                root->Cancel();
                return;
            }
            std::this_thread::yield();
        }
    });

    rv::ThreadPool pool(kWorkers);
    pool.ParallelFor(
        kItems,
        [&](int begin, int end) {
            const int band = (begin / kGrain) % kWorkers;
            rv::progress& node = *bands[static_cast<size_t>(band)];
            rv::kill_flag_t& flag = *flags[static_cast<size_t>(band)];
            if (node.IsCancelled()) return;
            {
                auto child = extra->AddChild();
                std::lock_guard<std::mutex> lock(grownLock);
                grown.push_back(std::move(child));
            }
            for (int i = begin; i < end; ++i) {
                if (flag.IsKilled()) return;
                node.Step();
                if (i % 256 == 0) node.SetMessage(L"Row " + std::to_wstring(i));
                // Past half the work, hold on until the cancel arrives, so the
                // loop is certainly cancelled while it runs.
                if (processed.fetch_add(1) + 1 >= kItems / 2) {
                    const auto deadline = Clock::now() + std::chrono::seconds(20);
                    while (!node.IsCancelled() && Clock::now() < deadline) std::this_thread::yield();
                }
            }
        },
        kGrain);
    reader.join();

    EXPECT_LT(processed.load(), kItems);
    EXPECT_TRUE(root->IsDone());
    std::vector<Node> all = {root, rows, extra};
    all.insert(all.end(), bands.begin(), bands.end());
    all.insert(all.end(), grown.begin(), grown.end());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(all[i]->IsCancelled());
    }
    for (const auto& flag : flags) EXPECT_TRUE(flag->IsKilled());
    EXPECT_TRUE(extra->AddChild()->IsCancelled());
    const double f = root->GetProgress();
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
}

// A worker renames and steps a leaf while the reader copies its message.
TEST(ProgressThreads, MessageReplacedWhileRead)
{
    constexpr int kRounds = 20000;
    auto root = MakeProgress();
    auto leaf = root->AddChild(L"start");
    leaf->Reset(kRounds);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            leaf->SetMessage(i % 2 ? L"odd" : L"even");
            leaf->Step();
        }
        done.store(true);
    });
    while (!done.load()) {
        std::shared_ptr<std::wstring> message;
        root->GetProgress(message);
        if (message) {
            const std::wstring text = *message;
            EXPECT_TRUE(text == L"odd" || text == L"even" || text == L"start") << std::string(text.begin(), text.end());
        }
        const std::wstring copy = leaf->GetMessage();
        EXPECT_FALSE(copy.empty());
    }
    worker.join();
    EXPECT_EQ(root->GetProgress(), 1.0);
}

// The worker reshapes the tree while the reader walks, cancels and takes activity.
TEST(ProgressThreads, TreeReshapedWhileRead)
{
    constexpr int kRounds = 3000;
    auto root = MakeProgress();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            root->Reset(3, L"Round");
            root->CreateChildren(3);
            root->GetChild(1)->AddChild(L"Inner")->Step();
            root->GetChild(i)->Finish();
            root->GetKillFlag()->IsKilled();
            root->SetChildMessage(0, L"First");
            root->GetChild(2, L"Last")->SetProgress(0.5);
        }
        done.store(true);
    });
    int polls = 0;
    while (!done.load()) {
        std::shared_ptr<std::wstring> message;
        const double f = root->GetProgress(message);
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
        root->TakeActivity();
        root->ChildCount();
        if (++polls % 64 == 0) root->Cancel();
    }
    worker.join();
}

}  // namespace

}  // namespace progress_mt_test
