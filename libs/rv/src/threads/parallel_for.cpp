#include "rv/parallel_for.h"

#include "rv/thread_pool.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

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

namespace {

// The pieces of `piece` items that [0, count) is cut into, for count > 0;
// throws std::length_error naming `loop` when piece is 0 or the pieces
// outnumber an int.
std::size_t PieceCount(std::size_t count, std::size_t piece, const char* loop)
{
    if (piece == 0 || (count - 1) / piece >= static_cast<std::size_t>(INT_MAX))
        throw std::length_error(std::string(loop) + ": more pieces than a loop counts");
    return (count - 1) / piece + 1;
}

}  // namespace

void ParallelForPieces(std::size_t count, std::size_t piece,
                       const std::function<void(std::size_t, std::size_t, std::size_t)>& body)
{
    if (count == 0) return;
    const std::size_t pieces = PieceCount(count, piece, "ParallelForPieces");
    ParallelFor(static_cast<int>(pieces), [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            const std::size_t first = static_cast<std::size_t>(c) * piece;
            body(static_cast<std::size_t>(c), first, std::min(count, first + piece));
        }
    }, 1);
}

void ParallelForEveryPiece(std::size_t count, std::size_t piece,
                           const std::function<void(std::size_t, std::size_t, std::size_t)>& body)
{
    if (count == 0) return;
    const std::size_t pieces = PieceCount(count, piece, "ParallelForEveryPiece");
    const auto run = [&](std::size_t c) {
        const std::size_t first = c * piece;
        body(c, first, std::min(count, first + piece));
    };
    std::vector<char> ran;
    try {
        ran.assign(pieces, 0);
    } catch (const std::bad_alloc&) {
        for (std::size_t c = 0; c < pieces; ++c) run(c);
        return;
    }
    try {
        ParallelForPieces(count, piece, [&](std::size_t c, std::size_t, std::size_t) {
            run(c);
            ran[c] = 1;
        });
    } catch (...) {
        // A body's own exception comes again from its piece here.
        for (std::size_t c = 0; c < pieces; ++c) {
            if (!ran[c]) run(c);
        }
    }
}
