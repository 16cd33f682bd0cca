#include "rv/thread_pool.h"

#include "rv/thread_name.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace rv {
namespace {

// What the jobs of one ParallelFor share; lives on the caller's stack until
// every job of the loop has ended.
struct LoopState {
    std::function<void(int, int)>* body;
    std::atomic<bool> failed{false};  // a chunk threw: skip the chunks not yet started
};

}  // namespace

int ThreadPool::DefaultWorkerCount(unsigned hardwareThreads)
{
    return static_cast<int>(std::max(hardwareThreads, 2u));
}

int ThreadPool::ChunkLength(int count, int grain, int workers)
{
    if (grain > 0) return grain;
    workers = std::max(workers, 1);
    if (count < workers) return 1;
    const double chunks = 20.0 * workers;
    return std::max(1, static_cast<int>(std::ceil(count / chunks)));
}

ThreadPool::ThreadPool() : ThreadPool(DefaultWorkerCount(std::thread::hardware_concurrency())) {}

ThreadPool::ThreadPool(int workers)
{
    if (workers < 1) throw std::invalid_argument("A thread pool needs at least one worker");
    workers_.reserve(static_cast<std::size_t>(workers));
    try {
        for (int i = 0; i < workers; ++i) workers_.emplace_back(&ThreadPool::WorkerMain, this);
    } catch (...) {
        // A thread that could not start: join the ones that did.
        Stop(false);
        throw;
    }
}

ThreadPool::~ThreadPool()
{
    // A job exception that nobody collected cannot be thrown from here.
    Stop(true);
}

int ThreadPool::WorkerCount() const
{
    return static_cast<int>(workers_.size());
}

bool ThreadPool::HasWorkOrStopping() const
{
    return !jobs_.empty() || stopping_.load();
}

bool ThreadPool::NothingPending() const
{
    return pending_ <= 0;
}

void ThreadPool::WorkerMain()
{
    ScopedThreadName name("rv::ThreadPool");
    WorkerLoop();
}

void ThreadPool::WorkerLoop()
{
    // One lock hand-over per job: the lock taken to count a job done is kept
    // to take the next one.
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        jobAvailable_.wait(lock, [this] { return HasWorkOrStopping(); });
        if (stopping_.load()) return;  // jobs still queued are not run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();

        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        job = nullptr;  // what the job holds is released before it counts as done

        lock.lock();
        --pending_;
        if (error && !firstError_) firstError_ = std::move(error);
        // Waiters wait for nothing pending only: waking them after every job
        // would cost a futile wake-up of the caller per chunk.
        if (NothingPending()) jobsDone_.notify_all();
    }
}

void ThreadPool::AddJob(std::function<void()> job)
{
    if (finished_.load()) throw std::runtime_error("Cannot add job to finished queue");
    {
        std::lock_guard<std::mutex> lock(lock_);
        jobs_.push_back(std::move(job));
        ++pending_;
    }
    jobAvailable_.notify_one();
}

void ThreadPool::WaitUntilNothingPending()
{
    if (finished_.load()) return;
    std::unique_lock<std::mutex> lock(lock_);
    jobsDone_.wait(lock, [this] { return NothingPending(); });
}

void ThreadPool::WaitForJobs()
{
    if (finished_.load()) return;
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(lock_);
        jobsDone_.wait(lock, [this] { return NothingPending(); });
        error = std::exchange(firstError_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

std::exception_ptr ThreadPool::Stop(bool wait)
{
    if (finished_.load()) return nullptr;
    if (wait) WaitUntilNothingPending();
    {
        std::lock_guard<std::mutex> lock(lock_);
        stopping_.store(true);
    }
    jobAvailable_.notify_all();
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    finished_.store(true);
    std::lock_guard<std::mutex> lock(lock_);
    return std::exchange(firstError_, nullptr);
}

void ThreadPool::Finish(bool wait)
{
    if (auto error = Stop(wait)) std::rethrow_exception(error);
}

void ThreadPool::ParallelFor(int count, std::function<void(int, int)> body, int grain)
{
    if (count <= 0) return;
    if (count == 1) {
        body(0, 1);
        return;
    }
    const int chunk = ChunkLength(count, grain, WorkerCount());
    if (finished_.load()) throw std::runtime_error("Cannot add job to finished queue");
    LoopState state{&body};
    // All chunks are queued under one lock and the workers woken once: the
    // hand-over per chunk is then only the worker's dequeue.
    try {
        std::lock_guard<std::mutex> lock(lock_);
        for (int begin = 0; begin < count;) {
            const int end = begin + std::min(chunk, count - begin);
            // A pointer and two ints: small enough for std::function to hold
            // without a heap allocation per chunk.
            jobs_.emplace_back([s = &state, begin, end] {
                if (s->failed.load(std::memory_order_relaxed)) return;
                try {
                    (*s->body)(begin, end);
                } catch (...) {
                    s->failed.store(true, std::memory_order_relaxed);
                    throw;
                }
            });
            ++pending_;
            begin = end;
        }
    } catch (...) {
        // Out of memory part-way: the chunks already queued must not outlive
        // `state`; they are skipped.
        state.failed.store(true);
        jobAvailable_.notify_all();
        WaitUntilNothingPending();
        throw;
    }
    jobAvailable_.notify_all();
    WaitForJobs();
}

}  // namespace rv
