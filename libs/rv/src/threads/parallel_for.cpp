#include "rv/parallel_for.h"

#include "rv/thread_pool.h"

void ParallelFor(int count, std::function<void(int, int)> body, int grain)
{
    // Nothing to share out: the pool is not even looked up.
    if (count <= 0) return;
    if (count == 1) {
        body(0, 1);
        return;
    }
    rv::CurrentThreadPool().ParallelFor(count, std::move(body), grain);
}
