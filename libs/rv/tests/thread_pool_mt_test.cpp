// The thread pool under load from several threads. Also built with
// ThreadSanitizer, which turns any data race into a failure.
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/platform/processors.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace thread_pool_mt_test {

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

// Pieces of a size_t range: every item once, each piece where its number
// puts it, the last one short; nothing for an empty range; a piece length
// of 0 refused.
TEST(ThreadPoolThreads, PiecesCoverTheRangeOnceInNumberedRuns)
{
    struct Case {
        std::size_t count, piece;
    };
    const Case cases[] = {{0, 7}, {1, 7}, {7, 7}, {50000, 4096}, {50000, 1}, {3, 100}};
    rv::ThreadPool pool(kWorkers);
    const rv::ThreadPoolScope use(pool);
    for (const auto loop : {&ParallelForPieces, &ParallelForEveryPiece}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.count) + " items in pieces of " + std::to_string(c.piece) +
                         (loop == &ParallelForPieces ? "" : ", every piece"));
            std::vector<int> seen(c.count, 0);
            std::atomic<std::size_t> pieces{0}, misplaced{0};
            loop(c.count, c.piece, [&](std::size_t n, std::size_t first, std::size_t last) {
                ++pieces;
                if (first != n * c.piece || last != std::min(c.count, first + c.piece) || first >= last) ++misplaced;
                for (std::size_t k = first; k < last; ++k) ++seen[k];
            });
            EXPECT_EQ(pieces.load(), (c.count + c.piece - 1) / c.piece);
            EXPECT_EQ(misplaced.load(), 0u);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(c.count));
        }
        EXPECT_THROW(loop(5, 0, [](std::size_t, std::size_t, std::size_t) {}), std::length_error);
    }
}

// A pool that takes no more loops (as one out of memory would not): the
// plain loop fails, and the loop for bodies that must all run runs every
// piece once on the calling thread. A body's own exception still comes out.
TEST(ThreadPoolThreads, EveryPieceRunsWhenThePoolTakesNone)
{
    rv::ThreadPool pool(kWorkers);
    pool.Finish(true);
    const rv::ThreadPoolScope use(pool);
    const auto nothing = [](std::size_t, std::size_t, std::size_t) {};
    EXPECT_THROW(ParallelForPieces(1000, 10, nothing), std::runtime_error);
    std::vector<int> seen(1000, 0);
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    ParallelForEveryPiece(1000, 10, [&](std::size_t, std::size_t first, std::size_t last) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        for (std::size_t k = first; k < last; ++k) ++seen[k];
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000);
    EXPECT_FALSE(elsewhere);
    EXPECT_THROW(ParallelForEveryPiece(1000, 10, [](std::size_t c, std::size_t, std::size_t) {
                     if (c == 42) throw std::invalid_argument("piece 42");
                 }),
                 std::invalid_argument);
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

int CountThreadsOfThisProcess()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

// The CPUs the calling thread may run on, in ascending order.
std::vector<int> AllowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// As `taskset` does to a whole process, a thread restricted to a few CPUs
// makes pools of that many workers, and a loop on such a pool runs on no
// more threads than that.
TEST(ThreadPoolThreads, PoolsAreSizedFromTheAffinitySet)
{
    const std::vector<int> allowed = AllowedCpus();
    ASSERT_FALSE(allowed.empty());
    for (const int cpus : {1, 2, 3}) {
        if (cpus > static_cast<int>(allowed.size())) break;
        SCOPED_TRACE(cpus);
        int usable = 0, workers = 0;
        std::set<std::thread::id> ranOn;
        std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int i = 0; i < cpus; ++i) CPU_SET(allowed[static_cast<size_t>(i)], &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0) return;
            usable = rv::platform::UsableProcessorCount();
            rv::ThreadPool pool;
            workers = pool.WorkerCount();
            std::mutex lock;
            pool.ParallelFor(400, [&](int, int) {
                std::lock_guard<std::mutex> guard(lock);
                ranOn.insert(std::this_thread::get_id());
            }, 1);
        }).join();
        EXPECT_EQ(usable, cpus);
        EXPECT_EQ(workers, cpus);
        EXPECT_GE(static_cast<int>(ranOn.size()), 1);
        EXPECT_LE(static_cast<int>(ranOn.size()), cpus);
    }
}

// Loops inside chunks (a layer's passes inside a loop over layers) run on
// the pool of the outer loop: no thread is started for them, every index
// of every level is visited once, and a pool of two workers, both waiting
// in inner loops, still finishes.
TEST(ThreadPoolThreads, NestedLoopsStayOnThePool)
{
    for (const int workers : {1, 2, 5}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        const int threads = CountThreadsOfThisProcess();
        constexpr int kOuter = 12, kMiddle = 7, kInner = 300;
        std::vector<std::atomic<int>> hits(kOuter * kMiddle * kInner);
        std::atomic<int> mostThreads{0};
        ParallelFor(kOuter, [&](int o0, int o1) {
            for (int o = o0; o < o1; ++o) {
                ParallelFor(kMiddle, [&](int m0, int m1) {
                    for (int m = m0; m < m1; ++m) {
                        ParallelFor(kInner, [&](int i0, int i1) {
                            for (int i = i0; i < i1; ++i) hits[static_cast<size_t>((o * kMiddle + m) * kInner + i)]++;
                        }, 50);
                        int seen = mostThreads.load();
                        const int now = CountThreadsOfThisProcess();
                        while (now > seen && !mostThreads.compare_exchange_weak(seen, now)) {
                        }
                    }
                }, 1);
            }
        }, 1);
        for (size_t k = 0; k < hits.size(); ++k) ASSERT_EQ(hits[k].load(), 1) << k;
        EXPECT_EQ(mostThreads.load(), threads) << "threads started for inner loops";
    }
}

// An exception thrown two loops deep reaches the thread that started the
// outer loop, and the pool serves the next loop as before.
TEST(ThreadPoolThreads, ExceptionsFromNestedLoopsReachTheCaller)
{
    rv::ThreadPool pool(3);
    const rv::ThreadPoolScope use(pool);
    for (int round = 0; round < 10; ++round) {
        try {
            ParallelFor(6, [](int, int) {
                ParallelFor(100, [](int begin, int end) {
                    if (begin <= 42 && 42 < end) throw rv::Exception("cell 42");
                }, 5);
            }, 1);
            FAIL() << "no exception";
        } catch (const rv::Exception& e) {
            EXPECT_EQ(e.Message(), "cell 42");
        }
    }
    std::atomic<int> sum{0};
    ParallelFor(1000, [&](int begin, int end) { sum.fetch_add(end - begin); }, -1);
    EXPECT_EQ(sum.load(), 1000);
}

// Calculations on several threads share one pool: each loop waits for its
// own chunks only.
TEST(ThreadPoolThreads, LoopsFromSeveralThreadsShareAPool)
{
    rv::ThreadPool pool(4);
    constexpr int kCallers = 4, kRounds = 40, kCount = 2000;
    std::vector<long> sums(kCallers, 0);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<int> slots(kCount, 0);
                pool.ParallelFor(kCount, [&](int begin, int end) {
                    for (int i = begin; i < end; ++i) slots[static_cast<size_t>(i)] = i;
                }, -1);
                for (int v : slots) sums[static_cast<size_t>(c)] += v;
            }
        });
    }
    for (auto& t : callers) t.join();
    for (long sum : sums) EXPECT_EQ(sum, static_cast<long>(kRounds) * (kCount - 1) * kCount / 2);
}

}  // namespace

}  // namespace thread_pool_mt_test
