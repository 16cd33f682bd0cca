#pragma once
// pocket_sort: closed outlines sorted into pockets. A pocket is an outer
// contour with the islands that stand inside it; pockets may nest. The
// forest holds its roots through shared pointers, which callers may keep.
//
// Lengths are model units (mm) in the XY plane; z travels along with the
// vertices that survive an operation. Regions are clipper_poly2 sets
// (1000 units per mm, even-odd filling). Degenerate outlines (no vertex,
// no enclosed area, or a largest piece of at most 2 square micrometres) are
// dropped without error.
//
// Threads: a forest is not locked; one thread works on it at a time. Only
// the progress tree is shared with the user interface.
//
// Throws rv::Exception when the clipping library fails.
#include <cstddef>
#include <memory>
#include <vector>

#include "rv/clipper_poly2.h"
#include "rv/polyline.h"

namespace rv {
class progress;
}

class pocket_sort {
public:
    struct pocket_node;
    using node_ptr = std::shared_ptr<pocket_node>;

    struct pocket_node {
        // The outer outline of the pocket.
        CPolyline contour;
        // The region of contour, made with the node.
        clipper_poly2 region;
        // Closed island outlines inside the contour (counter-clockwise as
        // the forest's operations make them).
        std::vector<CPolyline> islands;
        // Polylines placed into this node by Insert.
        std::vector<CPolyline> enclosed;
        // Pockets nested inside this one.
        std::vector<node_ptr> children;

        pocket_node() = default;
        explicit pocket_node(const CPolyline& outline);
        pocket_node(const CPolyline& outline, std::vector<CPolyline> islandOutlines);
        // region must be the region of outline.
        pocket_node(const CPolyline& outline, const clipper_poly2& outlineRegion);

        // Places the polyline into the deepest node, this one or below,
        // whose contour holds all its vertices (HoldsAllPoints, children
        // tried in order), appending it to that node's `enclosed`. False,
        // placing nothing, when this node does not hold it.
        bool Insert(const CPolyline& polyline);
        // Nests the outline (with its region) below this node: into the
        // first child that contains it, else as a new child, after which
        // the polylines enclosed here are inserted again so that those
        // inside the new child move into it. False when this node's region
        // does not contain the region.
        bool AddContour(const CPolyline& outline, const clipper_poly2& outlineRegion);
        // The given region minus this node's region is empty.
        bool Contains(const clipper_poly2& other) const;
        // Every vertex has a non-zero winding number about contour; a
        // polyline without vertices is held.
        bool HoldsAllPoints(const CPolyline& polyline) const;
        // 1 without children, else 1 + the largest depth of a child.
        int Depth() const;
    };

    // ------------------------------------------------------ the forest
    const std::vector<node_ptr>& Roots() const { return roots_; }
    std::size_t size() const { return roots_.size(); }
    bool empty() const { return roots_.empty(); }
    const node_ptr& operator[](std::size_t i) const { return roots_[i]; }
    std::vector<node_ptr>::const_iterator begin() const { return roots_.begin(); }
    std::vector<node_ptr>::const_iterator end() const { return roots_.end(); }
    void Clear() { roots_.clear(); }

    // ------------------------------------------------------ operations
    // Replaces the forest with one root per contour that survives cleaning,
    // each with the islands it contains; no children. Contours are reduced
    // to their largest piece, copies removed, overlapping contours merged,
    // and islands that cross a contour cut out of it. A contour inside an
    // island stays a root of its own. With no contours the forest ends
    // empty and the progress node is left alone. Logs the counts of removed
    // outlines at info level. Cancelled: an empty forest.
    void BuildPocketTree(std::vector<CPolyline> contours, std::vector<CPolyline> islands,
                         const std::shared_ptr<rv::progress>& progress);

    // Clears `out` and fills it with the pieces common to this forest and
    // `other` (each piece a root with the islands of both inside it, and
    // the holes of the common area), ordered by this forest's root, then
    // other's, then piece. Returns the number of roots in `out`; 0 when
    // cancelled (out then partly filled). Neither forest changes.
    int IntersectWith(const pocket_sort& other, pocket_sort& out, const std::shared_ptr<rv::progress>& progress) const;

    // Clears the forest and nests the closed polylines by containment of
    // their regions: largest first, so an outer outline adopts the inner
    // ones in whatever order they are given. Equal areas keep their order.
    void AddContours(std::vector<CPolyline> polylines);

    // Gives every root the union of the islands its region contains (the
    // outer pieces, appended to its islands). An island inside two roots
    // goes to both. Stops when cancelled.
    void DistributeIslands(const std::vector<CPolyline>& islands, const std::shared_ptr<rv::progress>& progress);

    // ------------------------------------------------------ helpers
    // Drops polylines without area, removes copies of the same shape and
    // merges polylines that partly overlap; keeps the outer pieces. Returns
    // the number removed or merged; 0 when cancelled.
    static int CleanContours(std::vector<CPolyline>& polylines, const std::shared_ptr<rv::progress>& progress);
    // Cleans both lists, then cuts out of every contour each island that
    // partly overlaps it, and drops every contour that an island covers
    // exactly. Returns the contours removed or cut plus the two cleaning
    // counts; 0 when cancelled.
    static int SubtractIslands(std::vector<CPolyline>& contours, std::vector<CPolyline>& islands,
                               const std::shared_ptr<rv::progress>& progress);

private:
    static void DistributeIslands(const std::vector<node_ptr>& nodes, const std::vector<CPolyline>& islands,
                                  const std::shared_ptr<rv::progress>& progress);

    std::vector<node_ptr> roots_;
};
