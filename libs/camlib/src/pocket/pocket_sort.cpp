/*
 * Keeps a forest of pocket contours and fills it in one of two ways, each replacing the old roots.
 * BuildPocketTree cleans contours and islands against each other and makes a flat row of roots
 * with islands attached, while AddContours nests contours in one another as children.
 * IntersectWith combines the roots of two forests into a third and attaches islands by the same
 * routine as BuildPocketTree. A node holds its contour twice, as points for the vertex tests and
 * as a region for the area tests, and the two must describe the same shape.
 */
#include "camlib/pocket_sort.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <spdlog/spdlog.h>

#include "pocket/outline_region.h"
#include "rv/bounding_box.h"
#include "rv/progress.h"

using cam::pocket::AppendOuterPieces;
using cam::pocket::EnclosesArea;
using cam::pocket::RegionsAndBoxes;

namespace {

// A largest piece of at most this area (square units, 1e6 per mm²) is no
// outline: 2 square micrometres.
constexpr double kMinPieceArea = 2.0;

// The outline's largest piece, closed; empty when it has none or the
// piece is too small.
CPolyline LargestPiece(const CPolyline& outline)
{
    const clipper_poly2 piece = clipper_poly2::KeepLargestPiece(outline);
    CPolyline out;
    // The area is signed, so its size is compared. A piece of exactly the limit, such as 1 by 2
    // units, is dropped too.
    if (piece.IsEmpty() || std::fabs(piece.AreaOf(0)) <= kMinPieceArea) return out;
    bool hole = false;
    piece.GetPolyline(0, out, hole);
    return out;
}

// Largest pieces of every outline; returns how many were removed.
int KeepLargestPieces(std::vector<CPolyline>& outlines)
{
    const std::size_t before = outlines.size();
    std::vector<CPolyline> kept;
    kept.reserve(before);
    for (const CPolyline& outline : outlines) {
        CPolyline piece = LargestPiece(outline);
        if (piece.Size() > 0) kept.push_back(std::move(piece));
    }
    outlines.swap(kept);
    // After the swap outlines holds only the kept pieces, so the difference is the number dropped.
    // Later entries move up, and old indices no longer apply.
    return static_cast<int>(before - outlines.size());
}

}  // namespace

// ---------------------------------------------------------------- nodes

pocket_sort::pocket_node::pocket_node(const CPolyline& outline) : contour(outline), region(outline) {}

pocket_sort::pocket_node::pocket_node(const CPolyline& outline, std::vector<CPolyline> islandOutlines)
    : contour(outline), region(outline), islands(std::move(islandOutlines))
{
}

// Takes a region the caller has already built, which saves building it again. It must come from
// the same outline.
pocket_sort::pocket_node::pocket_node(const CPolyline& outline, const clipper_poly2& outlineRegion)
    : contour(outline), region(outlineRegion)
{
}

// Stores the polyline in the deepest node that holds all its points, following the first child
// that fits. False means that this node does not hold it and nothing was stored.
bool pocket_sort::pocket_node::Insert(const CPolyline& polyline)
{
    // The child has just passed the same test that its own Insert falls back on, so this call
    // cannot fail and the siblings need no try.
    for (const node_ptr& child : children)
        if (child->HoldsAllPoints(polyline)) return child->Insert(polyline);
    if (!HoldsAllPoints(polyline)) return false;
    enclosed.push_back(polyline);
    return true;
}

// Passes the outline down to the first child that contains it and makes it a new child here when
// none does. Existing children are never moved under the new one, so larger outlines have to be
// added before those they contain.
bool pocket_sort::pocket_node::AddContour(const CPolyline& outline, const clipper_poly2& outlineRegion)
{
    if (!Contains(outlineRegion)) return false;
    bool taken = false;
    for (const node_ptr& child : children) {
        if (child->AddContour(outline, outlineRegion)) {
            taken = true;
            break;
        }
    }
    if (!taken) children.push_back(std::make_shared<pocket_node>(outline, outlineRegion));
    // The new child may hold polylines that were stored at this level, so they are sorted in
    // again. They are swapped out first because Insert appends to enclosed while the loop runs.
    // None is lost, as each had already passed this node's own test.
    std::vector<CPolyline> again;
    again.swap(enclosed);
    for (const CPolyline& polyline : again) Insert(polyline);
    return true;
}

bool pocket_sort::pocket_node::Contains(const clipper_poly2& other) const
{
    return region.Contains(other);
}

// Only a winding number of 0 counts as outside, so the contour may run either way round. Vertices
// alone are tested, and a polyline without points passes.
bool pocket_sort::pocket_node::HoldsAllPoints(const CPolyline& polyline) const
{
    for (int i = 0; i < polyline.Size(); ++i)
        if (contour.WindingNumber(polyline[i]) == 0) return false;
    return true;
}

// A node without children has depth 1; a contour in a contour in a contour gives 3.
int pocket_sort::pocket_node::Depth() const
{
    int deepest = 0;
    for (const node_ptr& child : children) deepest = std::max(deepest, child->Depth());
    return 1 + deepest;
}

// ---------------------------------------------------------------- forest

void pocket_sort::BuildPocketTree(std::vector<CPolyline> contours, std::vector<CPolyline> islands,
                                  const std::shared_ptr<rv::progress>& progress)
{
    // Cleared before anything can return, so that empty input or a cancelled run leaves an empty
    // forest and not the previous one.
    roots_.clear();
    if (contours.empty()) return;
    progress->CreateChildren(2);

    const int removedContours = KeepLargestPieces(contours);
    const int removedIslands = KeepLargestPieces(islands);
    spdlog::info("pocket_sort::BuildPocketTree: Removed contours: {} ({} remain), Removed islands {} ({} remain)",
                 removedContours, contours.size(), removedIslands, islands.size());

    // Must come before the islands are distributed, since a node accepts only islands it contains
    // whole. With a contour from x 0 to 10 and an island from 8 to 12 of at least the same height,
    // the contour is cut back to 0 to 8 and the island is attached to nothing.
    SubtractIslands(contours, islands, progress->GetChild(0));
    if (progress->IsCancelled()) return;

    for (const CPolyline& contour : contours) {
        clipper_poly2 region(contour);
        if (EnclosesArea(region)) roots_.push_back(std::make_shared<pocket_node>(contour, region));
    }
    DistributeIslands(islands, progress->GetChild(1));
    progress->Finish();
}

void pocket_sort::DistributeIslands(const std::vector<CPolyline>& islands,
                                    const std::shared_ptr<rv::progress>& progress)
{
    DistributeIslands(roots_, islands, progress);
}

// Gives each node the union of the islands it contains, so overlapping islands arrive merged. An
// island is tested against every node visited and can go to more than one. Children of the nodes
// are not visited.
void pocket_sort::DistributeIslands(const std::vector<node_ptr>& nodes, const std::vector<CPolyline>& islands,
                                    const std::shared_ptr<rv::progress>& progress)
{
    std::vector<clipper_poly2> regions;
    std::vector<BoundingBox> boxes;
    RegionsAndBoxes(islands, regions, boxes);
    progress->Reset(static_cast<int>(nodes.size()));
    for (const node_ptr& node : nodes) {
        // A margin of two units keeps the box test from refusing an island
        // that truncation to whole units puts on the contour.
        BoundingBox box = node->contour.GetBoundingBox();
        box.ExpandXY(0.002);
        clipper_poly2 all;
        bool any = false;
        for (std::size_t k = 0; k < regions.size(); ++k) {
            // The cheap box test comes first, to spare the region test for islands that are
            // clearly elsewhere.
            if (!box.ContainsXY(boxes[k]) || !node->Contains(regions[k])) continue;
            if (any) {
                clipper_poly2 united = all.Union(regions[k]);
                all.Swap(united);
            } else {
                all = regions[k];
                any = true;
            }
        }
        // A single island goes through a union as well, so that it comes out
        // as the same clean outer path as several merged ones.
        if (any) AppendOuterPieces(all.Union(clipper_poly2()), node->islands);
        // Stopping here leaves the remaining nodes without their islands.
        if (!progress->Step()) break;
    }
    progress->Finish();
}

// Intersects each root with each root of the other forest, less the islands of both, and returns
// the number of resulting roots. Children are ignored. The output must be a different object from
// both operands, because its roots are cleared before theirs are read.
int pocket_sort::IntersectWith(const pocket_sort& other, pocket_sort& out,
                               const std::shared_ptr<rv::progress>& progress) const
{
    out.roots_.clear();
    const std::size_t m = other.roots_.size();
    // One child per pair, numbered row by row: with 2 roots against 3, pair (1, 2) uses child 1 *
    // 3 + 2 = 5, the last of six.
    progress->CreateChildren(static_cast<int>(roots_.size() * m));

    std::vector<BoundingBox> otherBoxes;
    otherBoxes.reserve(m);
    for (const node_ptr& b : other.roots_) otherBoxes.push_back(b->contour.GetBoundingBox());

    for (std::size_t i = 0; i < roots_.size(); ++i) {
        // The 0 reports cancelling; out still holds the roots made from earlier pairs.
        if (progress->IsCancelled()) return 0;
        const pocket_node& a = *roots_[i];
        const BoundingBox aBox = a.contour.GetBoundingBox();
        for (std::size_t j = 0; j < m; ++j) {
            const pocket_node& b = *other.roots_[j];
            if (!aBox.IntersectsXY(otherBoxes[j]) || !a.region.Intersects(b.region)) continue;
            clipper_poly2 common = a.region.Intersection(b.region);
            for (const std::vector<CPolyline>* islands : {&a.islands, &b.islands}) {
                for (const CPolyline& island : *islands) {
                    if (common.IsEmpty()) break;
                    const clipper_poly2 islandRegion(island);
                    if (!common.Intersects(islandRegion)) continue;
                    // An island across the edge changes the outline or splits it, while one fully
                    // inside leaves a hole.
                    clipper_poly2 rest = common.Difference(islandRegion);
                    common.Swap(rest);
                }
            }
            if (common.IsEmpty()) continue;

            std::vector<node_ptr> pieces;
            std::vector<CPolyline> holes;
            CPolyline piece;
            for (int k = 0; k < common.Size(); ++k) {
                bool hole = false;
                common.GetPolyline(k, piece, hole);
                if (hole)
                    holes.push_back(piece);
                else
                    pieces.push_back(std::make_shared<pocket_node>(piece));
            }
            // The subtraction may have left several pieces, so each hole has to be matched to the
            // piece around it. A 10 by 10 overlap with a 2 by 2 island in its middle becomes one
            // node with one island.
            DistributeIslands(pieces, holes, progress->GetChild(static_cast<int>(i * m + j)));
            out.roots_.insert(out.roots_.end(), pieces.begin(), pieces.end());
        }
    }
    progress->Finish();
    return static_cast<int>(out.roots_.size());
}

void pocket_sort::AddContours(std::vector<CPolyline> polylines)
{
    roots_.clear();
    struct Entry {
        std::size_t index;
        clipper_poly2 region;
        double area;
    };
    std::vector<Entry> entries;
    entries.reserve(polylines.size());
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        clipper_poly2 region(polylines[i]);
        // The sign depends on the direction of the outline and must not affect the sorting by
        // size.
        const double area = std::fabs(region.Area());
        entries.push_back({i, std::move(region), area});
    }
    // Largest first: an outline is offered to the roots only after every
    // outline that could hold it, whatever order the caller gave.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.area > b.area; });
    // Squares of side 10, 30 and 20 inside one another arrive here as 30, 20, 10 and form a single
    // root of depth 3.
    for (const Entry& e : entries) {
        bool taken = false;
        for (const node_ptr& root : roots_) {
            if (root->AddContour(polylines[e.index], e.region)) {
                taken = true;
                break;
            }
        }
        if (!taken) roots_.push_back(std::make_shared<pocket_node>(polylines[e.index], e.region));
    }
}
