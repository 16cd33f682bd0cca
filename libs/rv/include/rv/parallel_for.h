#pragma once
// The parallel loop over an index range on the calling thread's pool
// (rv::CurrentThreadPool, rv/thread_pool.h): the pool's workers are started
// once and serve every loop of a calculation.
#include <functional>

// Runs body(begin, end) over half-open chunks that cover [0, count) exactly
// once, on rv::CurrentThreadPool(), and returns when they are done. `grain`
// is the chunk length when positive; -1 chooses it automatically (about
// twenty chunks per worker). The body is called from several threads at
// once. count <= 0 calls nothing; count 1 runs body(0, 1) on the calling
// thread. The first exception a chunk throws is rethrown here after the
// loop. A loop inside a chunk runs on the same pool, its caller taking part.
void ParallelFor(int count, std::function<void(int, int)> body, int grain);
