/*
 * Exercises how the pool splits loops into chunks, runs queued jobs, shuts down and passes
 * exceptions on. RecordChunks runs one loop and returns what the body received, which the chunk
 * tests compare with fixed expected lengths. Data that workers write is atomic or guarded by a
 * mutex, and the totals are read once ParallelFor, WaitForJobs, Finish or the destructor has
 * returned. Where a test needs a worker to stand still, the job blocks on a future that another
 * thread fulfils.
 */
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/platform/processors.h"
#include "rv/platform/thread_name.h"
#include "rv/thread_name.h"
#include "rv/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace thread_pool_test {

namespace {

using Range = std::pair<int, int>;

// Runs one loop and returns the ranges the body received, sorted.
std::vector<Range> RecordChunks(rv::ThreadPool& pool, int count, int grain, std::vector<int>* hits = nullptr)
{
    // Guards ranges, which several chunks may append to at the same time.
    std::mutex lock;
    std::vector<Range> ranges;
    // A negative count would become a huge size_t, so it is raised to 0 first. The slots are
    // atomic so that overlapping chunks would show up as a count of 2 and not as a data race.
    std::vector<std::atomic<int>> counts(static_cast<size_t>(std::max(count, 0)));
    pool.ParallelFor(count, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) counts[static_cast<size_t>(i)].fetch_add(1);
        std::lock_guard<std::mutex> guard(lock);
        ranges.emplace_back(begin, end);
    }, grain);
    // Chunks finish in no fixed order; sorting by begin lets the callers walk them from 0 upwards.
    std::sort(ranges.begin(), ranges.end());
    if (hits) {
        hits->clear();
        for (auto& c : counts) hits->push_back(c.load());
    }
    return ranges;
}

// One loop and the split it must produce. The chunks add up to (chunks - 1) * length + lastLength
// = count, for example 142 * 7 + 6 = 1000.
struct ChunkCase {
    const char* name;
    int workers;
    int count;
    // A value above 0 is the chunk length itself; -1 and 0 ask for the automatic length.
    int grain;
    int length;      // ChunkLength: the length of every chunk but the last
    int chunks;
    int lastLength;
};

// The automatic length is ceil(count / (20 * workers)). For 161 items on 8 workers that is
// ceil(161 / 160) = 2, so 80 chunks of 2 and a last one of 1; for 45 items on one worker it is
// ceil(45 / 20) = 3, which divides evenly into 15 chunks.
const ChunkCase kChunkCases[] = {
    {"1000 items on 8 workers: 142 of 7 and one of 6", 8, 1000, -1, 7, 143, 6},
    {"fewer items than workers: single items", 8, 5, -1, 1, 5, 1},
    {"as many items as workers: ceil(8 / 160) = 1", 8, 8, -1, 1, 8, 1},
    {"just over twenty per worker", 8, 161, -1, 2, 81, 1},
    {"two items on three workers", 3, 2, -1, 1, 2, 1},
    {"many items: twenty chunks per worker", 4, 1000000, -1, 12500, 80, 12500},
    {"fixed grain of 1000", 8, 2500, 1000, 1000, 3, 500},
    {"grain above the count: one chunk", 8, 10, 1000, 1000, 1, 10},
    {"grain 0 is automatic", 2, 100, 0, 3, 34, 1},
    {"single worker", 1, 45, -1, 3, 15, 3},
};

TEST(ThreadPool, ChunksCoverTheRangeExactlyOnce)
{
    for (const auto& c : kChunkCases) {
        SCOPED_TRACE(c.name);
        rv::ThreadPool pool(c.workers);
        ASSERT_EQ(pool.WorkerCount(), c.workers);
        EXPECT_EQ(rv::ThreadPool::ChunkLength(c.count, c.grain, c.workers), c.length);
        std::vector<int> hits;
        const auto ranges = RecordChunks(pool, c.count, c.grain, &hits);
        ASSERT_EQ(static_cast<int>(ranges.size()), c.chunks);
        int next = 0;
        for (size_t k = 0; k < ranges.size(); ++k) {
            // Each range must start where the one before it ended, so a gap or an overlap fails
            // here.
            EXPECT_EQ(ranges[k].first, next);
            const int length = ranges[k].second - ranges[k].first;
            EXPECT_EQ(length, k + 1 == ranges.size() ? c.lastLength : c.length);
            next = ranges[k].second;
        }
        EXPECT_EQ(next, c.count);
        // As many slots with exactly one hit as there are items means that none was missed or
        // visited twice.
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), c.count);
    }
}

TEST(ThreadPool, EmptyAndSingleItemLoops)
{
    rv::ThreadPool pool(4);
    // With nothing to do the body must not be called, whether the grain is automatic or fixed.
    for (int count : {0, -1, -1000}) {
        SCOPED_TRACE(count);
        EXPECT_TRUE(RecordChunks(pool, count, -1).empty());
        EXPECT_TRUE(RecordChunks(pool, count, 10).empty());
    }
    std::thread::id ranOn;
    int calls = 0;
    // A single item runs on the calling thread, which is why ranOn and calls need no lock.
    pool.ParallelFor(1, [&](int begin, int end) {
        ranOn = std::this_thread::get_id();
        EXPECT_EQ(begin, 0);
        EXPECT_EQ(end, 1);
        ++calls;
    }, -1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Two or more items are shared by the caller and the workers; on a pool
    // of one worker the caller runs them all.
    std::mutex lock;
    std::vector<std::thread::id> threads;
    // The automatic length here is ceil(2 / 80) = 1, giving two calls. Which threads take them is
    // not fixed, so just the number of calls is checked.
    pool.ParallelFor(2, [&](int, int) {
        std::lock_guard<std::mutex> guard(lock);
        threads.push_back(std::this_thread::get_id());
    }, -1);
    ASSERT_EQ(threads.size(), 2u);
    rv::ThreadPool one(1);
    threads.clear();
    one.ParallelFor(50, [&](int, int) {
        std::lock_guard<std::mutex> guard(lock);
        threads.push_back(std::this_thread::get_id());
    }, 1);
    ASSERT_EQ(threads.size(), 50u);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ThreadPool, WorkerCountRule)
{
    struct {
        unsigned hardware;
        int workers;
    } const cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {8, 8}, {64, 64}};
    // std::thread::hardware_concurrency may report 0 when the number is unknown; that still has to
    // give one worker.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hardware);
        EXPECT_EQ(rv::ThreadPool::DefaultWorkerCount(c.hardware), c.workers);
    }
    rv::ThreadPool pool;
    EXPECT_EQ(pool.WorkerCount(), rv::platform::UsableProcessorCount());
    // The lower limit of 1 applies to the automatic count; an explicit count of 0 is refused.
    EXPECT_THROW(rv::ThreadPool(0), std::invalid_argument);
}

TEST(ThreadPool, FinishedPoolRefusesJobs)
{
    rv::ThreadPool pool(2);
    std::atomic<int> ran{0};
    pool.AddJob([&] { ran.fetch_add(1); });
    pool.WaitForJobs();
    pool.WaitForJobs();  // idle: returns at once
    EXPECT_EQ(ran.load(), 1);
    pool.Finish(true);
    try {
        // The refused job must not run either, which the last check of ran confirms.
        pool.AddJob([&] { ran.fetch_add(1); });
        FAIL() << "AddJob after Finish did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot add job to finished queue");
    }
    // Finishing again, in either mode, and waiting on a finished pool must all return without
    // throwing.
    pool.Finish(true);  // nothing
    pool.Finish(false);
    pool.WaitForJobs();
    EXPECT_EQ(ran.load(), 1);
}

// Holds the workers until the pool's owner is already destroying it.
TEST(ThreadPool, DestructionRunsEveryQueuedJob)
{
    constexpr int kJobs = 50;
    std::atomic<int> ran{0};
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    // Declared outside the pool's block so that the thread can still open the gate while the pool
    // is being destroyed.
    std::thread opener;
    {
        rv::ThreadPool pool(2);
        for (int i = 0; i < kJobs; ++i) {
            // Each job holds its own copy of the shared future. Both workers block in their first
            // job, leaving the other 48 in the queue.
            pool.AddJob([&ran, open] {
                open.wait();
                ran.fetch_add(1);
            });
        }
        // The delay gives the main thread time to leave the block and enter the pool's destructor
        // before the jobs may go on.
        opener = std::thread([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.set_value();
        });
    }
    // Read before the opener is joined: the destructor alone has to have waited for all 50 jobs.
    EXPECT_EQ(ran.load(), kJobs);
    opener.join();
}

TEST(ThreadPool, FinishWithoutWaitingDropsQueuedJobs)
{
    std::atomic<int> ran{0};
    std::promise<void> started;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    auto startedFuture = started.get_future();
    // With one worker, the blocked first job keeps the ten that follow it in the queue.
    rv::ThreadPool pool(1);
    pool.AddJob([&, releaseFuture] {
        started.set_value();
        releaseFuture.wait();
        ran.fetch_add(1);
    });
    for (int i = 0; i < 10; ++i) pool.AddJob([&] { ran.fetch_add(1); });
    // The first job must already be running when Finish is called. Were it still queued, it could
    // be dropped with the others and ran would end at 0.
    startedFuture.wait();
    // Finish(false) waits for the running job, so the release has to come from another thread;
    // from this one, after Finish, it would be a deadlock. The delay lets Finish drop the queue
    // before the worker is free to take from it.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    pool.Finish(false);  // the running job completes, the ten queued ones never run
    releaser.join();
    EXPECT_EQ(ran.load(), 1);
}

// Linux lists one directory per thread of the process under /proc/self/task, the calling thread
// included.
int CountThreadsOfThisProcess()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(ThreadPool, WorkersAreNamedAndGoneAfterThePool)
{
    const int before = CountThreadsOfThisProcess();
    {
        rv::ThreadPool pool(3);
        std::mutex lock;
        std::vector<std::string> names;
        // Plain jobs are used because a ParallelFor would also run chunks on the calling thread,
        // which does not carry the workers' name.
        for (int i = 0; i < 6; ++i) {
            pool.AddJob([&] {
                std::lock_guard<std::mutex> guard(lock);
                names.push_back(rv::platform::CallingThreadName());
            });
        }
        pool.WaitForJobs();
        ASSERT_EQ(names.size(), 6u);
        for (const auto& n : names) EXPECT_EQ(n, "rv::ThreadPool");
        EXPECT_EQ(CountThreadsOfThisProcess(), before + 3);
    }
    // A joined thread has left the pool, but the kernel may list its task a
    // moment longer while it is reaped: the count must come back, not
    // instantly.
    int after = CountThreadsOfThisProcess();
    // Polls for at most 200 * 10 ms = 2 s, so a thread that really stayed behind still fails the
    // test.
    for (int wait = 0; after != before && wait < 200; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = CountThreadsOfThisProcess();
    }
    EXPECT_EQ(after, before);
}

TEST(ThreadName, ScopedNameAndTheLengthLimit)
{
    // On a thread of its own, so the test runner's thread keeps its name.
    std::thread([] {
        {
            // The name holds for this inner block; the check after it expects an empty name once
            // the destructor has run.
            ScopedThreadName name("Drop cutter");
            EXPECT_EQ(rv::platform::CallingThreadName(), "Drop cutter");
        }
        EXPECT_EQ(rv::platform::CallingThreadName(), "");
        SetCurrentThreadName("abcdefghijklmnopqrstuvwxyz");
        // Linux keeps 16 bytes for a thread name, the closing zero included, so the letters after
        // "o" are cut.
        EXPECT_EQ(rv::platform::CallingThreadName(), "abcdefghijklmno");  // 15 bytes kept
        SetCurrentThreadName("");
    }).join();
}

// ---------------------------------------------------------------- errors

TEST(ThreadPoolErrors, ChunkExceptionReachesTheCaller)
{
    rv::ThreadPool pool(4);
    try {
        // The automatic length is ceil(1000 / 80) = 13, so a single chunk, [494, 507), contains
        // item 500 and throws.
        pool.ParallelFor(1000, [](int begin, int end) {
            if (begin <= 500 && 500 < end) throw rv::Exception("Chunk failed");
        }, -1);
        FAIL() << "no exception";
    } catch (const rv::Exception& e) {
        EXPECT_EQ(e.Message(), "Chunk failed");
    }
    // The error was collected: the pool works on, and reports nothing old.
    std::vector<int> hits;
    RecordChunks(pool, 100, -1, &hits);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 100);
    EXPECT_NO_THROW(pool.WaitForJobs());
}

TEST(ThreadPoolErrors, ChunksAfterAFailureAreSkipped)
{
    // A pool of one worker: the caller takes the chunks in order; the first
    // throws, the other nine never start.
    rv::ThreadPool pool(1);
    std::atomic<int> calls{0};
    EXPECT_THROW(pool.ParallelFor(10, [&](int, int) {
        calls.fetch_add(1);
        throw std::out_of_range("row 0");
    }, 1),
                 std::out_of_range);
    // A higher count would mean that chunks were still started after the first one had failed.
    EXPECT_EQ(calls.load(), 1);
}

TEST(ThreadPoolErrors, EveryChunkThrowingGivesOneException)
{
    std::atomic<int> calls{0};
    // All 64 chunks would throw, yet one exception comes out. How many chunks start before the
    // failure is noticed depends on timing, so the check below asks for at least one.
    EXPECT_THROW(ParallelFor(64, [&](int, int) {
        calls.fetch_add(1);
        throw std::runtime_error("bad cell");
    }, 1),
                 std::runtime_error);
    EXPECT_GE(calls.load(), 1);
}

TEST(ThreadPoolErrors, SingleItemLoopThrowsDirectly)
{
    // The pool's member and the free function must both let the exception out with its own type.
    rv::ThreadPool pool(2);
    EXPECT_THROW(pool.ParallelFor(1, [](int, int) { throw rv::Exception("one"); }, -1), rv::Exception);
    EXPECT_THROW(ParallelFor(1, [](int, int) { throw std::logic_error("one"); }, -1), std::logic_error);
}

TEST(ThreadPoolErrors, JobExceptionsAreCollectedOnce)
{
    rv::ThreadPool pool(2);
    pool.AddJob([] { throw std::runtime_error("first"); });
    pool.AddJob([] {});
    // Waiting rethrows the stored exception and clears it, so the second wait finds nothing.
    EXPECT_THROW(pool.WaitForJobs(), std::runtime_error);
    EXPECT_NO_THROW(pool.WaitForJobs());

    pool.AddJob([] { throw std::length_error("at finish"); });
    // Finish(true) hands over a stored exception just as WaitForJobs does, and likewise just once.
    EXPECT_THROW(pool.Finish(true), std::length_error);
    EXPECT_NO_THROW(pool.Finish(true));
}

TEST(ThreadPoolErrors, UncollectedExceptionDiesWithThePool)
{
    std::atomic<int> ran{0};
    {
        // No wait collects the exception here. The destructor has to discard it, since an
        // exception leaving a destructor that is noexcept by default ends the process.
        rv::ThreadPool pool(2);
        pool.AddJob([] { throw rv::Exception("nobody waits"); });
        pool.AddJob([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 1);  // and the process is still alive
}

TEST(ParallelForFunction, CoversTheRangeOnTheSharedPool)
{
    // 10007 is prime, so a chunk length from 2 to 10006 leaves a shorter last chunk to get right.
    constexpr int kCount = 10007;
    std::vector<std::atomic<int>> hits(kCount);
    ParallelFor(kCount, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) hits[static_cast<size_t>(i)].fetch_add(1);
    }, -1);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << i;

    int calls = 0;
    ParallelFor(0, [&](int, int) { ++calls; }, -1);
    ParallelFor(-5, [&](int, int) { ++calls; }, -1);
    EXPECT_EQ(calls, 0);
    // A grain above the count is cut to the range: the body gets (0, 1) and adds 1. That one call
    // has returned before calls is read, so a plain int will do.
    ParallelFor(1, [&](int begin, int end) { calls += end - begin; }, 1000);
    EXPECT_EQ(calls, 1);
}

}  // namespace

}  // namespace thread_pool_test
