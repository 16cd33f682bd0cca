// The vertex and edge records that the cutting surface takes from a mesh.
#include "rv/indexed_polygon_object.h"

#include "rv/parallel_for.h"
#include "rv/platform/large_pages.h"
#include "rv/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Runs body(k) for k in [0, count) on the calculation's pool.
template <class Body>
void ForEachIndex(std::size_t count, Body&& body)
{
    ParallelForPieces(count, std::size_t{1} << 12, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) body(k);
    });
}

}  // namespace

void rvIndexedPolygonObject::GetVertexList(MeshVertexList& out) const
{
    out.clear();
    // Per vertex, the steepest normal's |z| (as float bits, which order as
    // the numbers do) above the complement of its triangle's index: the
    // largest key is the largest |z| of the earliest triangle that has it.
    // A vertex no triangle raises above |z| = 0 keeps its start key.
    constexpr std::uint64_t kStart = 0xFFFFFFFFu;
    rv::platform::LargePageVector<std::uint64_t> steepest(vertexCount_, kStart);
    // Atomic where several workers may raise one vertex at once; plain on a
    // pool of one worker, where an atomic would only cost.
    const bool shared = rv::CurrentThreadPool().WorkerCount() > 1;
    const auto raise = [shared](std::uint64_t& value, std::uint64_t to) {
        if (!shared) {
            value = std::max(value, to);
            return;
        }
        std::atomic_ref<std::uint64_t> atomic(value);
        std::uint64_t now = atomic.load(std::memory_order_relaxed);
        while (now < to && !atomic.compare_exchange_weak(now, to, std::memory_order_relaxed)) {
        }
    };
    ForEachIndex(triangleCount_, [&](std::size_t i) {
        const float z = std::fabs(Pointf(normals_[i]).z);
        if (!(z > 0.0f)) return;  // never above the start; NaN neither
        const std::uint64_t key =
            (std::uint64_t{std::bit_cast<std::uint32_t>(z)} << 32) | (kStart - static_cast<std::uint32_t>(i));
        for (std::size_t c = 0; c < 3; ++c) raise(steepest[indices_[3 * i + c]], key);
    });
    rv::platform::AppendForConstruction(out, vertexCount_);
    ForEachIndex(vertexCount_, [&](std::size_t v) {
        const std::uint64_t key = steepest[v];
        const Pointf normal = key == kStart ? Pointf(1, 0, 0) : Pointf(normals_[kStart - (key & kStart)]);
        std::construct_at(&out[v], MeshVertex{Pointf(&vertices_[3 * v]), normal});
    });
}

namespace {

// The most counts of all runs together that GetEdges keeps at once.
constexpr std::size_t kMostRunCounts = std::size_t{1} << 22;

// One edge of one triangle, filed under its lower vertex: the higher vertex
// and the triangle.
struct HalfEdge {
    std::uint32_t hi;
    std::uint32_t triangle;
};

}  // namespace

void rvIndexedPolygonObject::GetEdges(MeshEdgeList& out) const
{
    out.clear();
    const std::size_t vertices = vertexCount_, triangles = triangleCount_;
    if (triangles == 0) return;
    // The edges filed under their lower vertex (a counting sort), each
    // vertex's in triangle order. The triangles in runs, one per worker (as
    // many as the counts of every run leave within kMostRunCounts): each run
    // counts its edges per vertex in counts of its own, the vertices in as
    // many ranges then turn the counts into places, run after run, and each
    // run files its edges.
    const std::size_t workers = static_cast<std::size_t>(std::max(1, rv::CurrentThreadPool().WorkerCount()));
    const std::size_t runs = std::clamp<std::size_t>(kMostRunCounts / std::max<std::size_t>(vertices, 1), 1, workers);
    const auto runEdges = [&](std::size_t r, auto&& body) {
        for (std::size_t t = triangles * r / runs; t < triangles * (r + 1) / runs; ++t) {
            for (std::size_t c = 0; c < 3; ++c) {
                const std::uint32_t a = indices_[3 * t + c], b = indices_[3 * t + (c + 1) % 3];
                body(std::min(a, b), std::max(a, b), static_cast<std::uint32_t>(t));
            }
        }
    };
    const auto eachRun = [&](auto&& body) {
        ParallelForEveryPiece(runs, 1, [&](std::size_t r, std::size_t, std::size_t) { body(r); });
    };
    // at[r * vertices + v]: how many edges run r files under vertex v, then
    // where the next one goes. Each run zeroes its own counts.
    rv::platform::LargePageVector<std::size_t> at;
    rv::platform::AppendForConstruction(at, runs * vertices);
    eachRun([&](std::size_t r) {
        std::size_t* counts = at.data() + r * vertices;
        std::uninitialized_fill_n(counts, vertices, std::size_t{0});
        runEdges(r, [&](std::uint32_t lower, std::uint32_t, std::uint32_t) { ++counts[lower]; });
    });
    // first[v]: where the edges under vertex v begin.
    rv::platform::LargePageVector<std::size_t> first;
    rv::platform::AppendForConstruction(first, vertices + 1);
    std::vector<std::size_t> rangeStart(runs + 1, 0);
    const auto rangeOf = [&](std::size_t r) { return std::pair(vertices * r / runs, vertices * (r + 1) / runs); };
    eachRun([&](std::size_t r) {
        const auto [low, high] = rangeOf(r);
        std::size_t total = 0;
        for (std::size_t q = 0; q < runs; ++q) {
            for (std::size_t v = low; v < high; ++v) total += at[q * vertices + v];
        }
        rangeStart[r + 1] = total;
    });
    for (std::size_t r = 0; r < runs; ++r) rangeStart[r + 1] += rangeStart[r];
    eachRun([&](std::size_t r) {
        const auto [low, high] = rangeOf(r);
        std::size_t next = rangeStart[r];
        for (std::size_t v = low; v < high; ++v) {
            std::construct_at(&first[v], next);
            for (std::size_t q = 0; q < runs; ++q) {
                const std::size_t count = at[q * vertices + v];
                at[q * vertices + v] = next;
                next += count;
            }
        }
    });
    std::construct_at(&first[vertices], 3 * triangles);
    rv::platform::LargePageVector<HalfEdge> filed;
    rv::platform::AppendForConstruction(filed, 3 * triangles);
    eachRun([&](std::size_t r) {
        std::size_t* next = at.data() + r * vertices;
        runEdges(r, [&](std::uint32_t lower, std::uint32_t higher, std::uint32_t triangle) {
            std::construct_at(&filed[next[lower]++], HalfEdge{higher, triangle});
        });
    });
    // Each vertex's edges by higher vertex, then triangle; the number of
    // distinct ones per vertex.
    rv::platform::LargePageVector<std::size_t> distinct;
    rv::platform::AppendForConstruction(distinct, vertices + 1);
    std::construct_at(&distinct[0], std::size_t{0});
    ForEachIndex(vertices, [&](std::size_t v) {
        const auto b = filed.begin() + static_cast<std::ptrdiff_t>(first[v]);
        const auto e = filed.begin() + static_cast<std::ptrdiff_t>(first[v + 1]);
        std::sort(b, e, [](const HalfEdge& l, const HalfEdge& r) {
            return l.hi != r.hi ? l.hi < r.hi : l.triangle < r.triangle;
        });
        std::size_t n = 0;
        for (auto it = b; it != e; ++it) n += it == b || it->hi != (it - 1)->hi;
        std::construct_at(&distinct[v + 1], n);
    });
    for (std::size_t v = 0; v < vertices; ++v) distinct[v + 1] += distinct[v];
    rv::platform::AppendForConstruction(out, distinct[vertices]);
    // Within a run of equal pairs, in triangle order, a later normal replaces
    // the kept one only when its |z| is strictly greater.
    ForEachIndex(vertices, [&](std::size_t v) {
        std::size_t at = distinct[v];
        for (std::size_t k = first[v]; k < first[v + 1];) {
            const std::uint32_t hi = filed[k].hi;
            Pointf normal(normals_[filed[k].triangle]);
            for (++k; k < first[v + 1] && filed[k].hi == hi; ++k) {
                const Pointf candidate(normals_[filed[k].triangle]);
                if (std::fabs(candidate.z) > std::fabs(normal.z)) normal = candidate;
            }
            std::construct_at(&out[at++],
                              MeshEdge{Pointf(&vertices_[3 * v]), Pointf(&vertices_[3 * std::size_t{hi}]), normal});
        }
    });
}
