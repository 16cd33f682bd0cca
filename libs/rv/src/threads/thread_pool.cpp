#include "rv/thread_pool.h"

#include "rv/platform/processors.h"
#include "rv/thread_name.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace rv {
namespace {

// The pool whose worker the calling thread is; null on other threads.
thread_local ThreadPool* tWorkerOf = nullptr;
// The innermost ThreadPoolScope's pool on the calling thread.
thread_local ThreadPool* tScoped = nullptr;

// One ParallelFor. Its runner jobs share it and may outlive the loop (a
// runner dequeued after the last chunk was claimed finds nothing to do);
// `body` lives on the caller's stack and is called only for a claimed
// chunk, and the caller returns only once every claimed chunk is done.
struct LoopState {
    std::function<void(int, int)>* body = nullptr;
    int count = 0;
    int chunk = 1;
    int chunks = 0;
    std::atomic<int> next{0};         // the next chunk to claim
    std::atomic<bool> failed{false};  // a chunk threw: skip the chunks not yet started
    std::mutex lock;
    std::condition_variable allDone;
    std::atomic<int> done{0};         // chunks run or skipped; changed under lock
    std::exception_ptr error;         // the first chunk exception; guarded by lock
};

// Waits without sleeping, for up to 300 microseconds, until ready() holds;
// whether it does. Between the loops of a calculation the next loop mostly
// comes sooner than a sleeping worker wakes (on a virtual machine, a wake-up
// costs a loop 0.1 to 0.3 ms), and a caller's last chunks mostly end sooner
// than it would itself be woken. After the first 50 microseconds the thread
// lets any other thread ready on its processor run first.
template <class Ready>
bool SpinBriefly(Ready&& ready)
{
    const auto start = std::chrono::steady_clock::now();
    const auto yieldFrom = start + std::chrono::microseconds(50);
    const auto until = start + std::chrono::microseconds(300);
    for (;;) {
        for (int k = 0; k < 64; ++k) {
            if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return ready();
        if (now >= yieldFrom) std::this_thread::yield();
    }
}

// Claims and runs chunks of the loop until none is left.
void RunChunks(LoopState& loop)
{
    for (;;) {
        const int k = loop.next.fetch_add(1, std::memory_order_relaxed);
        if (k >= loop.chunks) return;
        std::exception_ptr error;
        if (!loop.failed.load(std::memory_order_relaxed)) {
            const int begin = k * loop.chunk;
            const int end = begin + std::min(loop.chunk, loop.count - begin);
            try {
                (*loop.body)(begin, end);
            } catch (...) {
                error = std::current_exception();
                loop.failed.store(true, std::memory_order_relaxed);
            }
        }
        std::lock_guard<std::mutex> guard(loop.lock);
        if (error && !loop.error) loop.error = std::move(error);
        if (++loop.done == loop.chunks) loop.allDone.notify_all();
    }
}

}  // namespace

ThreadPool& CurrentThreadPool()
{
    if (tWorkerOf) return *tWorkerOf;
    if (tScoped) return *tScoped;
    static ThreadPool shared;
    return shared;
}

ThreadPoolScope::ThreadPoolScope(ThreadPool& pool) : previous_(std::exchange(tScoped, &pool)) {}

ThreadPoolScope::~ThreadPoolScope()
{
    tScoped = previous_;
}

int ThreadPool::DefaultWorkerCount(unsigned cpus)
{
    return static_cast<int>(std::max(cpus, 1u));
}

int ThreadPool::ChunkLength(int count, int grain, int workers)
{
    if (grain > 0) return grain;
    workers = std::max(workers, 1);
    if (count < workers) return 1;
    const double chunks = 20.0 * workers;
    return std::max(1, static_cast<int>(std::ceil(count / chunks)));
}

ThreadPool::ThreadPool() : ThreadPool(DefaultWorkerCount(static_cast<unsigned>(platform::UsableProcessorCount()))) {}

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
    tWorkerOf = this;
    WorkerLoop();
    tWorkerOf = nullptr;
}

void ThreadPool::WorkerLoop()
{
    // One lock hand-over per job: the lock taken to count a job done is kept
    // to take the next one.
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        if (!HasWorkOrStopping()) {
            lock.unlock();
            SpinBriefly([this] { return queued_.load(std::memory_order_relaxed) > 0 || stopping_.load(); });
            lock.lock();
        }
        jobAvailable_.wait(lock, [this] { return HasWorkOrStopping(); });
        if (stopping_.load()) return;  // jobs still queued are not run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        queued_.fetch_sub(1, std::memory_order_relaxed);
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
        queued_.fetch_add(1, std::memory_order_relaxed);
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
    if (finished_.load()) throw std::runtime_error("Cannot add job to finished queue");
    auto loop = std::make_shared<LoopState>();
    loop->body = &body;
    loop->count = count;
    loop->chunk = ChunkLength(count, grain, WorkerCount());
    loop->chunks = (count - 1) / loop->chunk + 1;
    // The caller claims chunks too, beside one runner job per further worker
    // (not one job per chunk): a short loop ends without waiting for a worker
    // to wake, a loop inside a chunk ends even when every worker waits in
    // one, and a loop never has more threads than the pool has workers.
    const int runners = std::min(WorkerCount() - 1, loop->chunks - 1);
    try {
        std::lock_guard<std::mutex> lock(lock_);
        for (int r = 0; r < runners; ++r) {
            jobs_.emplace_back([loop] { RunChunks(*loop); });
            queued_.fetch_add(1, std::memory_order_relaxed);
            ++pending_;
        }
    } catch (...) {
        // Out of memory part-way: the chunks not yet claimed are skipped.
        loop->failed.store(true);
        jobAvailable_.notify_all();
        RunChunks(*loop);
        std::unique_lock<std::mutex> wait(loop->lock);
        loop->allDone.wait(wait, [&] { return loop->done == loop->chunks; });
        throw;
    }
    for (int r = 0; r < runners; ++r) jobAvailable_.notify_one();
    RunChunks(*loop);
    SpinBriefly([&] { return loop->done.load() == loop->chunks; });
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> wait(loop->lock);
        loop->allDone.wait(wait, [&] { return loop->done == loop->chunks; });
        error = std::exchange(loop->error, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace rv
