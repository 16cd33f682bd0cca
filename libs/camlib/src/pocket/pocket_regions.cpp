/*
 * Turns closed outlines into pocket regions, each an outer ring with the holes directly inside it.
 * The outlines are split into reduced pieces, optionally cleaned, turned into paths and nested in
 * a tree, which a recursive walk then flattens into the list. Each of these five stages reports to
 * its own progress child, in order. Cancelling is tested up to the start of the last stage, so the
 * caller gets either an empty list or the complete one.
 */
#include "camlib/pocket_regions.h"

#include "camlib/clean_outlines.h"
#include "rv/clipper_path.h"
#include "rv/clipper_poly2.h"
#include "rv/clipper_tree.h"
#include "rv/polyline.h"
#include "rv/progress.h"

namespace {

// Step 1: the reduced pieces of every outline, z 0. False when cancelled.
bool CollectPieces(const std::vector<CPolyline>& outlines, double tolerance, rv::progress& node,
                   const std::shared_ptr<rv::progress>& root, std::vector<CPolyline>& pieces)
{
    node.Reset(static_cast<int>(outlines.size()));
    for (const CPolyline& outline : outlines) {
        node.Step();
        if (root->IsCancelled()) return false;
        CPolyline reduced = outline;
        reduced.Reduce(tolerance);
        // The length tolerance is squared to give an area limit: 0.01 becomes 0.0001.
        const clipper_poly2 parts = clipper_poly2::RemoveSmallPieces(reduced, tolerance * tolerance);
        for (int i = 0; i < parts.Size(); ++i) {
            // Passing through the 2D type drops the height, which is how a piece ends up at z 0.
            CPolyline2d piece;
            parts.GetPolyline2d(i, piece);
            pieces.emplace_back(piece);
            pieces.back().Reduce(tolerance);
        }
    }
    node.Finish();
    return true;
}

}  // namespace

std::vector<pocket_region> BuildPocketRegions(const std::vector<CPolyline>& outlines, bool skipCleaning,
                                              double tolerance, const std::shared_ptr<rv::progress>& progress)
{
    // A null progress is replaced here, so the stages below can use the root without testing it.
    const std::shared_ptr<rv::progress> root = progress ? progress : MakeProgress();
    root->CreateChildren(5);
    std::vector<pocket_region> regions;

    std::vector<CPolyline> pieces;
    if (!CollectPieces(outlines, tolerance, *root->GetChild(0), root, pieces)) return regions;

    if (root->IsCancelled()) return regions;
    if (!skipCleaning) CleanOutlines(pieces, root->GetChild(1));
    // Finished even when cleaning is skipped, so that the stage does not stay open in the total.
    root->GetChild(1)->Finish();

    if (root->IsCancelled()) return regions;
    const std::shared_ptr<rv::progress> addNode = root->GetChild(2);
    addNode->Reset(static_cast<int>(pieces.size()));
    ClipperZ::Paths paths;
    paths.reserve(pieces.size());
    for (const CPolyline& piece : pieces) {
        addNode->Step();
        paths.push_back(PolylineToPath(piece));
    }

    if (root->IsCancelled()) return regions;
    const std::shared_ptr<rv::progress> nestNode = root->GetChild(3);
    nestNode->Reset(1);
    const ClipperZ::PolyTree tree = ClipperZ::XorTree(paths);
    nestNode->Finish();

    if (root->IsCancelled()) return regions;
    const std::shared_ptr<rv::progress> collectNode = root->GetChild(4);
    collectNode->Reset(static_cast<int>(tree.size()));
    for (const ClipperZ::PolyNode& top : tree) {
        collectNode->Step();
        CollectPocketRegions(top, regions);
    }
    collectNode->Finish();
    root->Finish();
    return regions;
}

std::vector<pocket_region> BuildPocketRegions(const std::vector<CPolyline2d>& outlines, bool skipCleaning,
                                              double tolerance, const std::shared_ptr<rv::progress>& progress)
{
    std::vector<CPolyline> outlines3d;
    outlines3d.reserve(outlines.size());
    for (const CPolyline2d& outline : outlines) outlines3d.emplace_back(outline);
    // The 3D argument selects the other overload, so this call does not recurse.
    return BuildPocketRegions(outlines3d, skipCleaning, tolerance, progress);
}

// Adds a region for each node that is not a hole, parents before what is nested in them. For
// squares of side 30, 20 and 10 nested as outer, hole, outer, the list gets 30 with island 20,
// then 10 without islands.
void CollectPocketRegions(const ClipperZ::PolyNode& node, std::vector<pocket_region>& regions)
{
    if (!node.hole) {
        pocket_region region;
        region.outer = PathToPolyline2d(node.contour, true);
        region.islands.reserve(node.children.size());
        for (const ClipperZ::PolyNode& child : node.children)
            region.islands.push_back(PathToPolyline2d(child.contour, true));
        regions.push_back(std::move(region));
    }
    // Holes are descended into as well, because an outer ring inside an island is a pocket of its
    // own.
    for (const ClipperZ::PolyNode& child : node.children) CollectPocketRegions(child, regions);
}
