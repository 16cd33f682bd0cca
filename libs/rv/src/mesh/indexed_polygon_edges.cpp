// The vertex and edge records that the cutting surface takes from a mesh.
#include "rv/indexed_polygon_object.h"

#include "rv/parallel_for.h"
#include "rv/platform/large_pages.h"

#include <algorithm>
#include <climits>
#include <cmath>

void rvIndexedPolygonObject::GetVertexList(MeshVertexList& out) const
{
    out.clear();
    out.reserve(vertexCount_);
    for (std::size_t v = 0; v < vertexCount_; ++v) out.push_back({Pointf(&vertices_[3 * v]), Pointf(1, 0, 0)});
    for (std::size_t i = 0; i < triangleCount_; ++i) {
        const Pointf normal(normals_[i]);
        for (std::size_t c = 0; c < 3; ++c) {
            MeshVertex& record = out[indices_[3 * i + c]];
            if (std::fabs(normal.z) > std::fabs(record.normal.z)) record.normal = normal;
        }
    }
}

namespace {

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
    // vertex's in triangle order.
    std::vector<std::size_t> first(vertices + 1, 0);
    for (std::size_t k = 0; k < 3 * triangles; k += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            ++first[std::min(indices_[k + c], indices_[k + (c + 1) % 3]) + std::size_t{1}];
        }
    }
    for (std::size_t v = 0; v < vertices; ++v) first[v + 1] += first[v];
    rv::platform::LargePageVector<HalfEdge> filed(3 * triangles);
    {
        std::vector<std::size_t> next(first.begin(), first.end() - 1);
        for (std::size_t k = 0; k < 3 * triangles; k += 3) {
            for (std::size_t c = 0; c < 3; ++c) {
                const std::uint32_t a = indices_[k + c], b = indices_[k + (c + 1) % 3];
                filed[next[std::min(a, b)]++] = HalfEdge{std::max(a, b), static_cast<std::uint32_t>(k / 3)};
            }
        }
    }
    // Each vertex's edges by higher vertex, then triangle; the number of
    // distinct ones per vertex.
    std::vector<std::size_t> distinct(vertices + 1, 0);
    const int count = static_cast<int>(std::min<std::size_t>(vertices, INT_MAX));
    const auto eachVertex = [&](auto&& body) {
        ParallelFor(count, [&](int begin, int end) {
            for (int v = begin; v < end; ++v) body(static_cast<std::size_t>(v));
        }, -1);
    };
    eachVertex([&](std::size_t v) {
        const auto b = filed.begin() + static_cast<std::ptrdiff_t>(first[v]);
        const auto e = filed.begin() + static_cast<std::ptrdiff_t>(first[v + 1]);
        std::sort(b, e, [](const HalfEdge& l, const HalfEdge& r) {
            return l.hi != r.hi ? l.hi < r.hi : l.triangle < r.triangle;
        });
        std::size_t n = 0;
        for (auto it = b; it != e; ++it) n += it == b || it->hi != (it - 1)->hi;
        distinct[v + 1] = n;
    });
    for (std::size_t v = 0; v < vertices; ++v) distinct[v + 1] += distinct[v];
    out.resize(distinct[vertices]);
    // Within a run of equal pairs, in triangle order, a later normal replaces
    // the kept one only when its |z| is strictly greater.
    eachVertex([&](std::size_t v) {
        std::size_t at = distinct[v];
        for (std::size_t k = first[v]; k < first[v + 1];) {
            const std::uint32_t hi = filed[k].hi;
            Pointf normal(normals_[filed[k].triangle]);
            for (++k; k < first[v + 1] && filed[k].hi == hi; ++k) {
                const Pointf candidate(normals_[filed[k].triangle]);
                if (std::fabs(candidate.z) > std::fabs(normal.z)) normal = candidate;
            }
            out[at++] = MeshEdge{Pointf(&vertices_[3 * v]), Pointf(&vertices_[3 * std::size_t{hi}]), normal};
        }
    });
}
