// The ring tree of one pocket: offsets of the pocket's outlines one
// stepover at a time, each offset polygon a node, and the joining of the
// rings of nested nodes into paths.
#include "camlib/island_pockets.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "camlib/pocket_rings.h"
#include "clipper_units.h"
#include "pocket/offset_settings.h"
#include "rv/clipper_poly2.h"
#include "rv/clipper_tree.h"
#include "rv/exception.h"

namespace {

// The smallest stepover, mm: one unit of the grid.
constexpr double kMinStepover = 1.0 / cam::kClipperUnitsPerMm;
// Rings are reduced by this much (mm) once read back from units.
constexpr double kRingReduceTolerance = 0.001;
// An inner ring is joined to the ring outside it when its end lies
// closer than this many stepovers.
constexpr double kJoinStepovers = 1.5;

struct node;
using node_ptr = std::shared_ptr<node>;

struct node {
    // The node's outlines after cleaning (units): the input of the next offset.
    ClipperZ::Paths paths;
    // Rings that follow a pocket wall: at most one when the node is made.
    std::vector<CPolyline2d> outer;
    // One group per island ring: one ring each when the node is made.
    std::vector<std::vector<CPolyline2d>> islands;
    // The nodes made by offsetting paths once more.
    std::vector<node_ptr> children;

    // Cleans the path and adds it with its ring: a wall ring when the path
    // runs counter-clockwise (positive), an island ring otherwise.
    void AddPath(const ClipperZ::Path& path, bool conventional)
    {
        const clipper_poly2 cleaned = clipper_poly2(path).Clean();
        if (cleaned.IsEmpty() || cleaned.Paths().front().size() < 3) return;
        const ClipperZ::Path& clean = cleaned.Paths().front();
        paths.push_back(clean);
        CPolyline2d ring = ScaledPathToPolyline2d(clean, cam::kClipperUnitsPerMm);
        ring.Reduce(kRingReduceTolerance);
        ring.Close();
        if (ClipperZ::Orientation(path)) {
            if (conventional)
                ring.MakeCW();
            else
                ring.MakeCCW();
            outer.push_back(std::move(ring));
        } else {
            if (conventional)
                ring.MakeCCW();
            else
                ring.MakeCW();
            islands.emplace_back(1, std::move(ring));
        }
    }

    void RemoveEmptyIslandGroups()
    {
        std::erase_if(islands, [](const std::vector<CPolyline2d>& g) { return g.empty(); });
    }

    // The joins of a node without children: its rings start at their
    // flattest corners and the first island ring that can be joined to the
    // wall ring is.
    void MergeLeaf(double distance)
    {
        for (CPolyline2d& ring : outer) cam::StartAtFlattestVertex(ring);
        for (std::vector<CPolyline2d>& group : islands)
            for (CPolyline2d& ring : group) cam::StartAtFlattestVertex(ring);
        for (std::vector<CPolyline2d>& group : islands) {
            if (cam::MergeRings(outer, group, distance, paths)) {
                RemoveEmptyIslandGroups();
                break;
            }
        }
    }

    // The joins of a node whose children are already merged: one child's
    // wall rings onto this wall ring, and each island ring onto the first
    // island group of a child that can be joined to it. Children that keep
    // rings go to out; the children are then let go.
    void MergeChildren(std::vector<node_ptr>& out, double distance)
    {
        for (const node_ptr& c : children)
            if (cam::MergeRings(outer, c->outer, distance, paths)) break;
        for (std::vector<CPolyline2d>& group : islands) {
            bool joined = false;
            for (const node_ptr& c : children) {
                for (std::vector<CPolyline2d>& h : c->islands) {
                    if (cam::MergeRings(group, h, distance, paths)) {
                        joined = true;
                        break;
                    }
                }
                if (joined) break;
            }
        }
        for (const node_ptr& c : children) {
            c->RemoveEmptyIslandGroups();
            if (!c->outer.empty() || !c->islands.empty()) out.push_back(c);
        }
        children.clear();
    }
};

// Merges the subtree of n, children before their parent, without
// recursion: the tree is one level deep per ring.
void Merge(const node_ptr& n, std::vector<node_ptr>& out, double distance)
{
    struct Frame {
        node* n;
        std::size_t next;
    };
    std::vector<Frame> stack{{n.get(), 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.n->children.empty()) {
            top.n->MergeLeaf(distance);
            stack.pop_back();
        } else if (top.next < top.n->children.size()) {
            node* child = top.n->children[top.next++].get();
            stack.push_back({child, 0});
        } else {
            top.n->MergeChildren(out, distance);
            stack.pop_back();
        }
    }
}

// Turns every outer polygon of the branch into a node holding its holes.
void CollectNodes(const ClipperZ::PolyNode& polygon, bool isHole, std::vector<node_ptr>& nodes, bool conventional)
{
    if (!isHole) {
        auto n = std::make_shared<node>();
        n->AddPath(polygon.contour, conventional);
        for (const ClipperZ::PolyNode& hole : polygon.children) n->AddPath(hole.contour, conventional);
        nodes.push_back(std::move(n));
    }
    for (const ClipperZ::PolyNode& child : polygon.children) CollectNodes(child, !isHole, nodes, conventional);
}

void AppendRingPaths(const std::vector<node_ptr>& nodes, std::vector<CPolyline2d>& out)
{
    for (const node_ptr& n : nodes) {
        if (!n->outer.empty()) out.push_back(cam::JoinRings(n->outer));
        for (const std::vector<CPolyline2d>& group : n->islands)
            if (!group.empty()) out.push_back(cam::JoinRings(group));
    }
}

}  // namespace

void cam::pocket::CheckOffsetDistances(double firstOffset, double stepover)
{
    if (!(stepover >= kMinStepover) || !std::isfinite(stepover))
        throw rv::Exception("IslandPockets: the stepover must be at least 0.001 mm");
    if (!(firstOffset >= 0.0) || !std::isfinite(firstOffset))
        throw rv::Exception("IslandPockets: the first offset must be 0 or more");
}

void OffsetPocket(const ClipperZ::Paths& paths, double first, double step, double tolerance,
                  std::vector<CPolyline2d>& out, bool conventional)
{
    cam::pocket::CheckOffsetDistances(first, step);
    double delta = first * cam::kClipperUnitsPerMm;
    // A last ring at the first distance is tried where a stepover no longer
    // fits, if that distance moves the outline by at least one unit.
    const bool small = first > 0.0 && first < step && delta >= 1.0;
    const double arcTolerance = cam::RoundJoinArcTolerance(tolerance);

    auto root = std::make_shared<node>();
    for (const ClipperZ::Path& path : paths) root->AddPath(path, conventional);
    if (root->paths.empty()) return;

    // First in, first out; every node stays listed until the end.
    std::vector<node_ptr> nodes{root};
    for (std::size_t head = 0; head < nodes.size(); ++head) {
        const node_ptr n = nodes[head];
        ClipperZ::PolyTree result = ClipperZ::OffsetTree(n->paths, -delta, arcTolerance);
        delta = step * cam::kClipperUnitsPerMm;
        if (result.empty()) {
            if (!small) continue;
            result = ClipperZ::OffsetTree(n->paths, -first * cam::kClipperUnitsPerMm, arcTolerance);
            if (result.empty()) continue;
        }
        std::vector<node_ptr> made;
        for (const ClipperZ::PolyNode& polygon : result) CollectNodes(polygon, false, made, conventional);
        for (node_ptr& m : made) {
            n->children.push_back(m);
            nodes.push_back(std::move(m));
        }
    }

    std::vector<node_ptr> joined;
    for (const node_ptr& c : root->children) {
        if (c->outer.empty() || c->outer.front().Size() == 0) continue;
        joined.push_back(c);
        Merge(c, joined, kJoinStepovers * step);
    }
    AppendRingPaths(joined, out);

    // Let go of the tree level by level, not through a chain of destructors.
    for (const node_ptr& n : nodes) n->children.clear();
}
