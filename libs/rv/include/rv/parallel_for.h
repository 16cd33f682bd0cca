#pragma once
// The parallel loop over an index range on a fresh rv::ThreadPool. Callers
// that run several loops in a row make one rv::ThreadPool (rv/thread_pool.h)
// and call its ParallelFor instead, to start the threads once.
#include <functional>

// Runs body(begin, end) over half-open chunks that cover [0, count) exactly
// once, on a new pool whose threads are joined before it returns. `grain` is
// the chunk length when positive; -1 chooses it automatically (about twenty
// chunks per worker). The body is called from several threads at once.
// count <= 0 calls nothing; count 1 runs body(0, 1) on the calling thread.
// The first exception a chunk throws is rethrown here after the loop.
void ParallelFor(int count, std::function<void(int, int)> body, int grain);
