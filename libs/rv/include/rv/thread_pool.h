#pragma once
// A pool of worker threads that run queued jobs first in first out, and the
// parallel loop on top of it. One pool serves every ParallelFor of a
// calculation (CurrentThreadPool): its workers start once, not per loop.
// A worker out of jobs, and a loop's caller waiting for the loop's last
// chunks, wait up to 300 microseconds without sleeping (yielding to other
// threads after 50) before they sleep: the next loop of a calculation
// mostly comes sooner than a sleeping thread is woken.
//
// Errors: an exception thrown by a job never leaves its worker thread. The
// pool keeps the first one and rethrows it to the caller from WaitForJobs,
// ParallelFor or Finish; an error nobody collected is dropped with the pool.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rv {

class ThreadPool {
public:
    // One worker per CPU of the calling thread's affinity set, at least 1.
    // The workers inherit the set.
    ThreadPool();
    // Exactly `workers` workers; throws std::invalid_argument below 1.
    explicit ThreadPool(int workers);
    // Finishes with waiting: every queued job runs before the workers join.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues a job. Throws std::runtime_error "Cannot add job to finished
    // queue" once the pool finished.
    void AddJob(std::function<void()> job);
    // Blocks until every job added so far has run, then rethrows the first
    // exception a job threw since the last collection.
    void WaitForJobs();
    // Stops and joins the workers. With `wait`, queued jobs run first;
    // without, jobs still queued are dropped unrun (running ones complete).
    // Rethrows an uncollected job exception after the joins. A second call
    // does nothing.
    void Finish(bool wait);
    int WorkerCount() const;

    // Runs body(begin, end) over half-open chunks that cover [0, count)
    // exactly once, concurrently on the workers (the body must be safe to
    // call from several threads at once), and returns when all chunks are
    // done. `grain` > 0 is the chunk length; otherwise it is chosen by
    // ChunkLength. count <= 0 calls nothing; count 1 runs body(0, 1) on the
    // calling thread. The first exception a chunk throws is rethrown here
    // once the loop has stopped; chunks not yet started are then skipped.
    // The calling thread runs chunks too, beside at most WorkerCount() - 1
    // workers (a pool of one worker runs loops on the caller alone), so a
    // loop inside a chunk finishes even when every worker waits in one.
    // Waits for this loop's chunks only: loops on one pool may run from
    // several threads at once. On a finished pool, a loop of two or more
    // items throws as AddJob does.
    void ParallelFor(int count, std::function<void(int, int)> body, int grain);

    // Workers of a pool for `cpus` usable processors: at least 1.
    static int DefaultWorkerCount(unsigned cpus);
    // Chunk length of ParallelFor: `grain` when positive; else 1 when count
    // is below the worker count; else ceil(count / (20 * workers)), at least
    // 1 (about twenty chunks per worker balance chunks of unequal cost).
    static int ChunkLength(int count, int grain, int workers);

private:
    void WorkerMain();
    void WorkerLoop();
    bool HasWorkOrStopping() const;  // under lock_
    bool NothingPending() const;     // under lock_
    // Stops and joins; returns the uncollected job exception, if any.
    std::exception_ptr Stop(bool wait);
    void WaitUntilNothingPending();

    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> jobs_;  // guarded by lock_
    std::atomic<int> queued_{0};               // jobs_.size(), read without the lock
    int pending_ = 0;                          // queued or running; guarded by lock_
    std::exception_ptr firstError_;            // guarded by lock_
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::condition_variable jobAvailable_;
    std::condition_variable jobsDone_;
    std::mutex lock_;
};

// The pool that ParallelFor runs on for the calling thread: the pool the
// thread is a worker of (a loop inside a chunk stays on its pool); else the
// innermost ThreadPoolScope's pool on this thread; else the process's shared
// pool, started at the first use with one worker per CPU of the first
// user's affinity set and kept until the process exits.
ThreadPool& CurrentThreadPool();

// Makes `pool` the CurrentThreadPool of the constructing thread while the
// scope lives: a calculation run with a chosen number of threads. Scopes
// nest; the pool must outlive the scope, which must end on the thread that
// made it.
class ThreadPoolScope {
public:
    explicit ThreadPoolScope(ThreadPool& pool);
    ~ThreadPoolScope();
    ThreadPoolScope(const ThreadPoolScope&) = delete;
    ThreadPoolScope& operator=(const ThreadPoolScope&) = delete;

private:
    ThreadPool* previous_;
};

}  // namespace rv
