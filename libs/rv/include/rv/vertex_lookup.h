#pragma once
// Welding by nearest neighbour. Float vertices are kept in a 3-d tree; a new
// point takes the index of the nearest stored vertex whose distance is below
// the tolerance (a vertex exactly at the tolerance does not count), or is
// appended as a new vertex. Among vertices at the same distance the first met
// in the tree's search order wins. All arithmetic is single precision.
//
// The tree is never rebalanced; its searches and inserts use no recursion,
// so points that arrive sorted (a degenerate, list-like tree) cost time but
// never stack depth. Not thread-safe.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rv/pointf.h"

struct VertexTreeNode {
    std::int32_t index = 0;  // the vertex index, also the node's place in the pool
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::int32_t left = -1;   // child node index, −1 when none; coordinates <= this node's on the axis
    std::int32_t right = -1;  // coordinates > this node's on the axis
};

// The search tree: the nodes in index order (they own nothing else) and the
// root, which is node 0 once there is one.
class VertexTree {
public:
    bool Empty() const { return nodes_.empty(); }
    std::size_t Size() const { return nodes_.size(); }
    const VertexTreeNode& Node(std::size_t i) const { return nodes_[i]; }

    // Appends a node for p with the next index and links it below the root,
    // the axis cycling x, y, z by depth. Returns the new index.
    std::int32_t Insert(const Pointf& p);

    // The index of the nearest node with squared distance < radius², or −1.
    // The far side of a split is searched only when radius > |d| on its
    // axis; the radius never shrinks, and a later node replaces the best only
    // when strictly nearer.
    std::int32_t FindNearest(const Pointf& q, float radius) const;

    void Clear() { nodes_.clear(); }

private:
    std::vector<VertexTreeNode> nodes_;
    // The depth-first stack of FindNearest, kept between calls so that a
    // search allocates nothing.
    struct StackEntry {
        std::int32_t node;
        int axis;
    };
    mutable std::vector<StackEntry> stack_;
};

class VertexLookup;

struct VertexLookupDeleter {
    void operator()(VertexLookup* lookup) const;
};
using VertexLookupPtr = std::unique_ptr<VertexLookup, VertexLookupDeleter>;

class VertexLookup {
public:
    // An empty lookup welding at tolerance (model units); it is destroyed
    // through Destroy when the pointer goes.
    static VertexLookupPtr Create(float tolerance);
    // Deletes the lookup and its tree; nothing for null.
    static void Destroy(VertexLookup* lookup);

    VertexLookup(const VertexLookup&) = delete;
    VertexLookup& operator=(const VertexLookup&) = delete;

    // The index of the nearest stored vertex closer than the tolerance, else
    // the index of p appended as a new vertex.
    std::uint32_t AddVertex(const Pointf& p);

    // x, y, z of vertex 0, then vertex 1, ...; requires at least one vertex
    // (asserted).
    const float* Vertices() const;
    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(mVertices.size() / 3); }

    // Writes the vertices and n triangles (3 n indices, 0-based) as a
    // Wavefront OBJ text: "v x y z" with nine decimals, then "f a b c" with
    // 1-based indices, each line ended by CR LF. The file is replaced only
    // when complete. False when it cannot be created or written; throws
    // rv::Exception, writing nothing, when an index is not a vertex.
    bool WriteObj(const std::string& path, std::uint32_t n, const std::int32_t* indices) const;

private:
    explicit VertexLookup(float tolerance) : tolerance(tolerance) {}
    ~VertexLookup() = default;

    const float& VertexAt(std::int64_t index) const;

    float tolerance;
    std::vector<float> mVertices;
    VertexTree tree;
};
