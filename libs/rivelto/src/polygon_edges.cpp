#include "rivelto/polygon_edges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "rv/assert.h"
#include "rv/parallel_for.h"
#include "rv/point_hash.h"

namespace {

// One undirected feature edge of the mesh, start the smaller vertex index.
struct CandidateEdge {
    int start = 0;
    int end = 0;
    bool visited = false;
};

// One triangle's use of an edge, filed under the edge's smaller vertex: the
// larger one and the triangle.
struct EdgeUse {
    int other = 0;
    int triangle = 0;
};

class EdgeFinder {
public:
    EdgeFinder(const std::vector<Point>& vertices, double creaseDegrees)
        : vertices_(vertices), threshold_(std::cos(creaseDegrees * std::numbers::pi / 180.0))
    {
    }

    void Run(const std::vector<TriangleIndices>& triangles, std::vector<CPolylinef>& closedLoops,
             std::vector<CPolylinef>& openChains)
    {
        SelectCandidates(triangles);
        MarkBranches();
        EmitBranchToBranchEdges(openChains);
        while (BuildChain(closedLoops, openChains)) {
        }
    }

private:
    // Border edges, and creases between exactly two faces.
    bool IsFeature(const EdgeUse* uses, std::size_t count, const std::vector<TriangleIndices>& triangles) const
    {
        if (count == 1) return true;
        if (count != 2) return false;
        const Pointf a = triangles[static_cast<std::size_t>(uses[0].triangle)].GetNormal(vertices_);
        const Pointf b = triangles[static_cast<std::size_t>(uses[1].triangle)].GetNormal(vertices_);
        const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                           static_cast<double>(a.z) * b.z;
        return std::abs(dot) < threshold_;
    }

    // The feature edges in order of (smaller, larger) vertex, each with
    // its ends' lists. Every triangle's edges are filed under their smaller
    // vertex (one pass to count, one to fill), then each vertex's few are
    // sorted and judged on their own, on the thread pool. The memory is
    // kept small: a large mesh spends much of its time on fresh pages.
    void SelectCandidates(const std::vector<TriangleIndices>& triangles)
    {
        const std::size_t vertexCount = vertices_.size();
        // first[v] .. first[v + 1]: the uses filed under vertex v.
        std::vector<std::uint32_t> first(vertexCount + 1, 0);
        const auto visitEdges = [&triangles](auto&& visit) {
            for (std::size_t i = 0; i < triangles.size(); ++i) {
                const TriangleIndices& t = triangles[i];
                if (RepeatsAnIndex(t)) continue;
                const int k = static_cast<int>(i);
                visit(t.i0, t.i1, k);
                visit(t.i1, t.i2, k);
                visit(t.i0, t.i2, k);
            }
        };
        visitEdges([&first](int a, int b, int) { ++first[static_cast<std::size_t>(std::min(a, b)) + 1]; });
        for (std::size_t v = 0; v < vertexCount; ++v) first[v + 1] += first[v];
        std::vector<EdgeUse> uses(first[vertexCount]);
        // Filled through first[v] as the cursor, which ends at first[v + 1];
        // then shifted back.
        visitEdges([&](int a, int b, int k) {
            uses[first[static_cast<std::size_t>(std::min(a, b))]++] = EdgeUse{std::max(a, b), k};
        });
        for (std::size_t v = vertexCount; v > 0; --v) first[v] = first[v - 1];
        first[0] = 0;

        // The first use of each feature edge gets its other vertex as ~other.
        ParallelFor(
            static_cast<int>(vertexCount),
            [&](int begin, int end) {
                for (int v = begin; v < end; ++v) {
                    EdgeUse* const lo = uses.data() + first[static_cast<std::size_t>(v)];
                    EdgeUse* const hi = uses.data() + first[static_cast<std::size_t>(v) + 1];
                    std::sort(lo, hi, [](const EdgeUse& a, const EdgeUse& b) { return a.other < b.other; });
                    for (EdgeUse* group = lo; group != hi;) {
                        EdgeUse* after = group + 1;
                        while (after != hi && after->other == group->other) ++after;
                        if (IsFeature(group, static_cast<std::size_t>(after - group), triangles))
                            group->other = ~group->other;
                        group = after;
                    }
                }
            },
            -1);

        for (std::size_t v = 0; v < vertexCount; ++v) {
            for (std::size_t u = first[v]; u < first[v + 1]; ++u) {
                if (uses[u].other >= 0) continue;
                const int start = static_cast<int>(v);
                const int end = ~uses[u].other;
                const int index = static_cast<int>(candidates_.size());
                candidates_.push_back(CandidateEdge{start, end, false});
                Adjacent(start).push_back(index);
                Adjacent(end).push_back(index);
            }
        }
    }

    void MarkBranches()
    {
        branch_.assign(vertices_.size(), false);
        for (const auto& [vertex, list] : adjacency_) branch_[static_cast<std::size_t>(vertex)] = list.size() >= 3;
    }

    std::vector<int>& Adjacent(int vertex) { return adjacency_[vertex]; }
    bool IsBranch(int vertex) const { return branch_[static_cast<std::size_t>(vertex)]; }
    bool BetweenBranches(const CandidateEdge& e) const { return IsBranch(e.start) && IsBranch(e.end); }

    // Marks candidate i visited and takes it off the lists of its ends.
    void Take(int i)
    {
        CandidateEdge& e = candidates_[static_cast<std::size_t>(i)];
        e.visited = true;
        std::erase(Adjacent(e.start), i);
        std::erase(Adjacent(e.end), i);
    }

    Pointf Position(int vertex) const { return Pointf(vertices_[static_cast<std::size_t>(vertex)]); }

    // An edge with both ends at branch vertices belongs to no longer chain.
    void EmitBranchToBranchEdges(std::vector<CPolylinef>& openChains)
    {
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            const CandidateEdge& e = candidates_[i];
            if (e.visited || !BetweenBranches(e)) continue;
            openChains.emplace_back(Position(e.start), Position(e.end));
            Take(static_cast<int>(i));
        }
    }

    // The end of the chain at this vertex can grow.
    bool CanGrow(int vertex) { return !Adjacent(vertex).empty() && !IsBranch(vertex); }

    // The other end of the candidate taken to grow the chain at vertex: the
    // last one listed there.
    int TakeLastAt(int vertex)
    {
        const int i = Adjacent(vertex).back();
        const CandidateEdge& e = candidates_[static_cast<std::size_t>(i)];
        RV_ASSERT(e.visited == 0);
        const int other = e.start == vertex ? e.end : e.start;
        Take(i);
        return other;
    }

    // Builds one chain from the first free candidate; false when none is
    // left.
    bool BuildChain(std::vector<CPolylinef>& closedLoops, std::vector<CPolylinef>& openChains)
    {
        // Candidates are taken for good and the branches stay: the search
        // goes on from where the last one ended.
        int first = -1;
        for (; nextSeed_ < candidates_.size(); ++nextSeed_) {
            const CandidateEdge& e = candidates_[nextSeed_];
            if (!e.visited && !BetweenBranches(e)) {
                first = static_cast<int>(nextSeed_);
                break;
            }
        }
        if (first < 0) return false;
        // The chain's vertices in order: consecutive ones are the ends of
        // one edge.
        const CandidateEdge& seed = candidates_[static_cast<std::size_t>(first)];
        std::deque<int> chain{seed.start, seed.end};
        Take(first);

        bool closed = false;
        while (!closed) {
            if (CanGrow(chain.front())) {
                chain.push_front(TakeLastAt(chain.front()));
            } else if (CanGrow(chain.back())) {
                chain.push_back(TakeLastAt(chain.back()));
            } else {
                break;
            }
            closed = chain.back() == chain.front();
        }

        CPolylinef polyline;
        polyline.Reserve(static_cast<int>(chain.size()));
        for (int vertex : chain) polyline.Add(Position(vertex));
        (closed ? closedLoops : openChains).push_back(std::move(polyline));
        return true;
    }

    const std::vector<Point>& vertices_;
    double threshold_;
    std::vector<CandidateEdge> candidates_;
    std::size_t nextSeed_ = 0;  // no free seed before it
    // The candidates at each vertex of one: few beside the vertices.
    std::unordered_map<int, std::vector<int>> adjacency_;
    std::vector<bool> branch_;
};

}  // namespace

void FindPolygonEdges(const std::vector<Point>& vertices, const std::vector<TriangleIndices>& triangles,
                      std::vector<CPolylinef>& closedLoops, std::vector<CPolylinef>& openChains,
                      double creaseDegrees)
{
    if (vertices.empty() || triangles.empty()) return;
    EdgeFinder finder(vertices, creaseDegrees);
    finder.Run(triangles, closedLoops, openChains);
}
