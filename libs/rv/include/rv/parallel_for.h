#pragma once
// The parallel loop over an index range on the calling thread's pool
// (rv::CurrentThreadPool, rv/thread_pool.h): the pool's workers are started
// once and serve every loop of a calculation.
#include "rv/platform/large_pages.h"

#include <cstddef>
#include <functional>
#include <memory>

// Runs body(begin, end) over half-open chunks that cover [0, count) exactly
// once, on rv::CurrentThreadPool(), and returns when they are done. `grain`
// is the chunk length when positive; -1 chooses it automatically (about
// twenty chunks per worker). The body is called from several threads at
// once. count <= 0 calls nothing; count 1 runs body(0, 1) on the calling
// thread. The first exception a chunk throws is rethrown here after the
// loop. A loop inside a chunk runs on the same pool, its caller taking part.
void ParallelFor(int count, std::function<void(int, int)> body, int grain);

// Runs body(c, first, last) for every piece c of [0, count) cut into
// consecutive runs of `piece` items (the last one shorter), one piece per
// task of ParallelFor: for ranges of items longer than an int counts, with
// results kept per piece and joined in piece order afterwards. Throws
// std::length_error when `piece` is 0 or the pieces outnumber an int.
void ParallelForPieces(std::size_t count, std::size_t piece,
                       const std::function<void(std::size_t, std::size_t, std::size_t)>& body);

// As ParallelForPieces, for bodies that must all run, such as filling places
// that must all be made: when the pool cannot take every piece (out of
// memory), the pieces it did not run then run on the calling thread; each
// piece runs once. A body that throws still throws.
void ParallelForEveryPiece(std::size_t count, std::size_t piece,
                           const std::function<void(std::size_t, std::size_t, std::size_t)>& body);

// Appends n copies of value to v, made in pieces on the calling thread's
// pool: for filling a large array whose elements have no cheap default.
template <class T>
void AppendCopiesOnPool(rv::platform::LargePageVector<T>& v, std::size_t n, const T& value)
{
    const std::size_t start = v.size();
    rv::platform::AppendForConstruction(v, n);
    ParallelForEveryPiece(n, std::size_t{1} << 12, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) std::construct_at(&v[start + k], value);
    });
}
