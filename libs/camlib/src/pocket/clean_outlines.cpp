#include "camlib/clean_outlines.h"

#include <cstddef>
#include <utility>

#include "pocket/outline_region.h"
#include "rv/bounding_box.h"
#include "rv/clipper_poly2.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/progress.h"

namespace {

// Boxes whose corners both lie this close (mm, XY) may hold copies of one
// outline; only those pairs are compared shape by shape.
constexpr double kDuplicateCornerDistance = 0.1;

bool HasArea(const CPolyline& outline)
{
    return outline.Size() > 0 && cam::pocket::EnclosesArea(clipper_poly2(outline));
}

}  // namespace

int CleanOutlines(std::vector<CPolyline>& outlines, const std::shared_ptr<rv::progress>& progress)
{
    progress->CreateChildren(6);
    int count = 0;

    // Outlines without vertices or enclosed area go.
    const std::shared_ptr<rv::progress> keepNode = progress->GetChild(0);
    keepNode->Reset(static_cast<int>(outlines.size()));
    std::vector<CPolyline> kept;
    kept.reserve(outlines.size());
    for (const CPolyline& outline : outlines) {
        keepNode->Step();
        if (progress->IsCancelled()) return 0;
        if (HasArea(outline)) kept.push_back(outline);
    }
    keepNode->Finish();
    outlines.clear();

    const std::shared_ptr<rv::progress> boxNode = progress->GetChild(1);
    boxNode->Reset(static_cast<int>(kept.size()));
    std::vector<BoundingBox> boxes;
    boxes.reserve(kept.size());
    for (const CPolyline& outline : kept) {
        boxNode->Step();
        boxes.push_back(outline.GetBoundingBox());
    }
    boxNode->Finish();

    // Duplicates: only outlines with nearly the same box are compared.
    const std::shared_ptr<rv::progress> duplicateNode = progress->GetChild(2);
    duplicateNode->Reset(static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        duplicateNode->Step();
        if (progress->IsCancelled()) return 0;
        if (kept[i].Size() == 0) continue;
        clipper_poly2 region;
        bool regionBuilt = false;
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            if (kept[j].Size() == 0) continue;
            if (boxes[i].Min().DistanceXY(boxes[j].Min()) > kDuplicateCornerDistance ||
                boxes[i].Max().DistanceXY(boxes[j].Max()) > kDuplicateCornerDistance)
                continue;
            if (!regionBuilt) {
                region = clipper_poly2(kept[i]);
                regionBuilt = true;
            }
            if (region.IsSameShape(clipper_poly2(kept[j]))) {
                kept[j].Clear();
                ++count;
            }
        }
        outlines.push_back(std::move(kept[i]));
    }
    duplicateNode->Finish();

    const std::shared_ptr<rv::progress> regionNode = progress->GetChild(3);
    regionNode->Reset(static_cast<int>(outlines.size()));
    std::vector<clipper_poly2> regions;
    regions.reserve(outlines.size());
    boxes.clear();
    for (const CPolyline& outline : outlines) {
        regionNode->Step();
        regions.emplace_back(outline);
        boxes.push_back(outline.GetBoundingBox());
    }
    regionNode->Finish();

    // Merging: a region takes in every region that overlaps it without
    // either lying inside the other, as long as their union is one polygon.
    // Region i's box grows with it, so later regions are tested against
    // what it has become.
    const std::shared_ptr<rv::progress> mergeNode = progress->GetChild(4);
    mergeNode->Reset(static_cast<int>(regions.size()));
    for (std::size_t i = 0; i < regions.size(); ++i) {
        mergeNode->Step();
        if (progress->IsCancelled()) return 0;
        if (regions[i].IsEmpty()) continue;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            if (j == i || regions[j].IsEmpty()) continue;
            if (!boxes[i].IntersectsXY(boxes[j])) continue;
            if (progress->IsCancelled()) return 0;
            clipper_poly2 merged = regions[i].Union(regions[j]);
            if (merged.Size() != 1) continue;
            if (regions[j].Contains(regions[i]) || regions[i].Contains(regions[j])) continue;
            regions[i].Swap(merged);
            boxes[i].Union(boxes[j]);
            regions[j].Clear();
            ++count;
        }
    }
    mergeNode->Finish();
    outlines.clear();

    const std::shared_ptr<rv::progress> outNode = progress->GetChild(5);
    outNode->Reset(static_cast<int>(regions.size()));
    for (const clipper_poly2& region : regions) {
        outNode->Step();
        if (progress->IsCancelled()) return 0;
        cam::pocket::AppendOuterPieces(region, outlines);
    }
    outNode->Finish();
    progress->Finish();
    return count;
}
