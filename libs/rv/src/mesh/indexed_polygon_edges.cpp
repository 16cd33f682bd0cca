// The vertex and edge records that the cutting surface takes from a mesh.
#include "rv/indexed_polygon_object.h"

#include <algorithm>
#include <cmath>

void rvIndexedPolygonObject::GetVertexList(std::vector<MeshVertex>& out) const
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

// An edge of one triangle: its vertex pair as one sortable number (lower
// index in the high half) and the triangle's order, which breaks ties so
// that the earliest triangle comes first.
struct EdgeKey {
    std::uint64_t pair;
    std::uint32_t triangle;
    bool operator<(const EdgeKey& o) const { return pair != o.pair ? pair < o.pair : triangle < o.triangle; }
};

std::uint64_t PairOf(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t lo = std::min(a, b), hi = std::max(a, b);
    return (std::uint64_t{lo} << 32) | hi;
}

}  // namespace

void rvIndexedPolygonObject::GetEdges(std::vector<MeshEdge>& out) const
{
    out.clear();
    std::vector<EdgeKey> keys;
    keys.reserve(3 * std::size_t{triangleCount_});
    for (std::uint32_t i = 0; i < triangleCount_; ++i) {
        const std::uint32_t* t = &indices_[3 * std::size_t{i}];
        keys.push_back({PairOf(t[0], t[1]), i});
        keys.push_back({PairOf(t[1], t[2]), i});
        keys.push_back({PairOf(t[2], t[0]), i});
    }
    std::sort(keys.begin(), keys.end());

    // Within a run of equal pairs, in triangle order, a later normal replaces
    // the kept one only when its |z| is strictly greater.
    for (std::size_t k = 0; k < keys.size();) {
        const std::uint64_t pair = keys[k].pair;
        Pointf normal(normals_[keys[k].triangle]);
        for (++k; k < keys.size() && keys[k].pair == pair; ++k) {
            const Pointf candidate(normals_[keys[k].triangle]);
            if (std::fabs(candidate.z) > std::fabs(normal.z)) normal = candidate;
        }
        const auto lo = static_cast<std::size_t>(pair >> 32), hi = static_cast<std::size_t>(pair & 0xFFFFFFFFu);
        out.push_back({Pointf(&vertices_[3 * lo]), Pointf(&vertices_[3 * hi]), normal});
    }
}
