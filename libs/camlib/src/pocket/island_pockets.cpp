#include "camlib/island_pockets.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include <spdlog/spdlog.h>

#include "camlib/clean_outlines.h"
#include "camlib/simple_linker.h"
#include "pocket/offset_settings.h"
#include "rv/clipper_tree.h"
#include "rv/exception.h"
#include "rv/polyline.h"
#include "rv/progress.h"

namespace {

// Reverses the path unless it runs positive (negative clear) or negative
// (negative set).
void OrientPath(ClipperZ::Path& path, bool negative)
{
    if (ClipperZ::Orientation(path) == negative) ClipperZ::ReversePath(path);
}

// The pocket's wall (positive) followed by its holes (negative).
ClipperZ::Paths PocketPaths(const ClipperZ::PolyNode& polygon)
{
    ClipperZ::Paths out;
    out.reserve(1 + polygon.children.size());
    out.push_back(polygon.contour);
    OrientPath(out.back(), false);
    for (const ClipperZ::PolyNode& hole : polygon.children) {
        out.push_back(hole.contour);
        OrientPath(out.back(), true);
    }
    return out;
}

void CheckSettings(const IslandPockets& job)
{
    cam::pocket::CheckOffsetDistances(job.firstOffset, job.stepover);
    if (!(job.tolerance > 0.0) || !std::isfinite(job.tolerance))
        throw rv::Exception("IslandPockets: the tolerance must be greater than 0");
}

}  // namespace

IslandPockets::IslandPockets(const std::vector<CPolyline2d>& outlines) : progress(MakeProgress()), contours(outlines)
{
}

bool IslandPockets::Calculate()
{
    CheckSettings(*this);
    finished = false;
    progress->CreateChildren(4);
    const std::shared_ptr<rv::progress> cleanNode = progress->GetChild(0);
    const std::shared_ptr<rv::progress> loadNode = progress->GetChild(1);
    const std::shared_ptr<rv::progress> xorNode = progress->GetChild(2);
    const std::shared_ptr<rv::progress> pocketNode = progress->GetChild(3);

    std::vector<CPolyline> outlines;
    outlines.reserve(contours.size());
    for (const CPolyline2d& contour : contours) outlines.emplace_back(contour);
    CleanOutlines(outlines, cleanNode);
    cleanNode->Finish();
    if (progress->IsCancelled()) {
        finished = true;
        return false;
    }

    loadNode->Reset(static_cast<int>(outlines.size()));
    ClipperZ::Paths subjects;
    subjects.reserve(outlines.size());
    for (const CPolyline& outline : outlines) {
        loadNode->Step();
        // z is 0: the paths carry no Z.
        subjects.push_back(PolylineToPath(outline));
        OrientPath(subjects.back(), false);
    }
    loadNode->Finish();
    if (progress->IsCancelled()) {
        finished = true;
        return false;
    }

    // Even-odd filling: the outer polygons are the pockets, their holes the
    // islands, whatever the outlines' orientation and nesting.
    xorNode->Reset(1);
    ClipperZ::PolyTree tree = ClipperZ::XorTree(subjects);
    xorNode->Finish();

    // A pocket keeps its islands; pockets inside an island become pockets of
    // their own.
    std::vector<ClipperZ::PolyNode> work(std::make_move_iterator(tree.begin()), std::make_move_iterator(tree.end()));
    std::vector<ClipperZ::PolyNode> found;
    while (!work.empty()) {
        found.push_back(std::move(work.back()));
        work.pop_back();
        for (ClipperZ::PolyNode& hole : found.back().children) {
            if (!hole.children.empty()) {
                spdlog::info("Island with {} pockets", hole.children.size());
                for (ClipperZ::PolyNode& inner : hole.children) work.push_back(std::move(inner));
            }
            hole.children.clear();
        }
    }

    pocketNode->Reset(static_cast<int>(found.size()));
    std::vector<std::vector<CPolyline2d>> result;
    for (const ClipperZ::PolyNode& pocket : found) {
        std::vector<CPolyline2d> paths;
        OffsetPocket(PocketPaths(pocket), firstOffset, stepover, tolerance, paths, conventional);
        if (!paths.empty()) {
            cam::LinkPolylines(paths);
            result.push_back(std::move(paths));
        }
        pocketNode->Step();
        // Polled on the main node too: a Reset clears a node's own flag.
        if (pocketNode->IsCancelled() || progress->IsCancelled()) {
            finished = true;
            return false;
        }
    }
    pocketNode->Finish();
    cam::LinkPolylineGroups(result);
    for (std::vector<CPolyline2d>& entry : result) pockets.push_back(std::move(entry));
    progress->Finish();
    finished = true;
    return true;
}
