// The thread pool under load from several threads. Also built with
// ThreadSanitizer, which turns any data race into a failure.
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 8;

// The way the calculations use a pool: several loops in a row, each chunk
// writing its own slots of a shared array.
TEST(ThreadPoolThreads, LoopsInARowWriteEverySlotOnce)
{
    constexpr int kCount = 50000;
    std::vector<int> values(kCount, 0);
    rv::ThreadPool pool(kWorkers);
    for (int pass = 1; pass <= 5; ++pass) {
        SCOPED_TRACE(pass);
        const int grain = pass % 2 ? -1 : 13 * pass;
        pool.ParallelFor(kCount, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) values[static_cast<size_t>(i)] += 1;
        }, grain);
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(values[static_cast<size_t>(i)], pass) << i;
    }
}

TEST(ThreadPoolThreads, JobsAddedFromSeveralThreadsAllRun)
{
    constexpr int kProducers = 4;
    constexpr int kJobsEach = 500;
    std::atomic<int> ran{0};
    rv::ThreadPool pool(kWorkers);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&] {
            for (int j = 0; j < kJobsEach; ++j) pool.AddJob([&] { ran.fetch_add(1); });
        });
    }
    for (auto& t : producers) t.join();
    pool.WaitForJobs();
    EXPECT_EQ(ran.load(), kProducers * kJobsEach);
}

TEST(ThreadPoolThreads, JobsThatAddJobsAreWaitedFor)
{
    std::atomic<int> ran{0};
    rv::ThreadPool pool(kWorkers);
    for (int i = 0; i < 100; ++i) {
        pool.AddJob([&] {
            pool.AddJob([&] { ran.fetch_add(1); });
            ran.fetch_add(1);
        });
    }
    pool.WaitForJobs();
    EXPECT_EQ(ran.load(), 200);
}

TEST(ThreadPoolThreads, ThrowingChunksOnEveryWorker)
{
    rv::ThreadPool pool(kWorkers);
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> calls{0};
        try {
            pool.ParallelFor(4000, [&](int begin, int) {
                calls.fetch_add(1);
                if (begin % 3 == 0) throw rv::Exception("cell " + std::to_string(begin));
                if (begin % 3 == 1) throw std::runtime_error("row " + std::to_string(begin));
            }, 10);
            FAIL() << "no exception";
        } catch (const rv::Exception& e) {
            EXPECT_EQ(e.Message().rfind("cell ", 0), 0u);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("row ", 0), 0u);
        }
        EXPECT_GE(calls.load(), 1);
    }
    std::atomic<int> sum{0};
    pool.ParallelFor(1000, [&](int begin, int end) { sum.fetch_add(end - begin); }, -1);
    EXPECT_EQ(sum.load(), 1000);
}

TEST(ThreadPoolThreads, ManyShortLivedPools)
{
    std::atomic<long> sum{0};
    for (int round = 0; round < 30; ++round) {
        ParallelFor(1000, [&](int begin, int end) {
            long local = 0;
            for (int i = begin; i < end; ++i) local += i;
            sum.fetch_add(local);
        }, -1);
    }
    EXPECT_EQ(sum.load(), 30L * 999 * 1000 / 2);
}

}  // namespace
