#include "rv/vertex_lookup.h"

namespace {

float Coordinate(const VertexTreeNode& n, int axis)
{
    return axis == 0 ? n.x : (axis == 1 ? n.y : n.z);
}

float Coordinate(const Pointf& p, int axis)
{
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

}  // namespace

std::int32_t VertexTree::Insert(const Pointf& p)
{
    const auto index = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back({index, p.x, p.y, p.z, -1, -1});
    if (index == 0) return index;

    std::int32_t current = 0;
    int axis = 0;
    for (;;) {
        VertexTreeNode& node = nodes_[static_cast<std::size_t>(current)];
        std::int32_t& child = Coordinate(p, axis) <= Coordinate(node, axis) ? node.left : node.right;
        if (child < 0) {
            child = index;
            return index;
        }
        current = child;
        axis = (axis + 1) % 3;
    }
}

std::int32_t VertexTree::FindNearest(const Pointf& q, float radius) const
{
    if (nodes_.empty()) return -1;
    const float radiusSquared = radius * radius;
    std::int32_t best = -1;
    float bestSquared = 0.0f;

    // Depth first: a node, then its near subtree, then its far one. The far
    // child is pushed first so that the near one is searched before it.
    stack_.clear();
    stack_.push_back({0, 0});
    while (!stack_.empty()) {
        const StackEntry entry = stack_.back();
        stack_.pop_back();
        const VertexTreeNode& node = nodes_[static_cast<std::size_t>(entry.node)];

        const float d = Coordinate(q, entry.axis) - Coordinate(node, entry.axis);
        std::int32_t nearChild, farChild;
        bool visitFar;
        if (d <= 0.0f) {
            nearChild = node.left;
            farChild = node.right;
            visitFar = radius > -d;
        } else {
            nearChild = node.right;
            farChild = node.left;
            visitFar = radius > d;
        }

        const float dx = q.x - node.x, dy = q.y - node.y, dz = q.z - node.z;
        const float s = dx * dx + dy * dy + dz * dz;
        if (radiusSquared > s && (best < 0 || s < bestSquared)) {
            best = entry.node;
            bestSquared = s;
        }

        const int next = (entry.axis + 1) % 3;
        if (visitFar && farChild >= 0) stack_.push_back({farChild, next});
        if (nearChild >= 0) stack_.push_back({nearChild, next});
    }
    return best;
}
