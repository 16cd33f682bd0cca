// The cleaning helpers of pocket_sort: contours without area, copies and
// partial overlaps, and islands that cut into contours.
#include "camlib/pocket_sort.h"

#include <cstddef>
#include <utility>

#include "pocket/outline_region.h"
#include "rv/bounding_box.h"
#include "rv/progress.h"

using cam::pocket::AppendOuterPieces;
using cam::pocket::EnclosesArea;
using cam::pocket::RegionsAndBoxes;

int pocket_sort::CleanContours(std::vector<CPolyline>& polylines, const std::shared_ptr<rv::progress>& progress)
{
    // One child per pass; the node itself is polled (a Reset would clear
    // the flag of the node it is called on).
    int count = 0;
    progress->CreateChildren(3);
    const std::shared_ptr<rv::progress> keepNode = progress->GetChild(0);
    const std::shared_ptr<rv::progress> copyNode = progress->GetChild(1);
    const std::shared_ptr<rv::progress> mergeNode = progress->GetChild(2);
    keepNode->Reset(static_cast<int>(polylines.size()));

    // Polylines without vertices or enclosed area go.
    std::vector<CPolyline> kept;
    std::vector<BoundingBox> boxes;
    kept.reserve(polylines.size());
    boxes.reserve(polylines.size());
    for (const CPolyline& polyline : polylines) {
        if (progress->IsCancelled()) return 0;
        keepNode->Step();
        if (polyline.Size() == 0 || !EnclosesArea(clipper_poly2(polyline))) continue;
        kept.push_back(polyline);
        boxes.push_back(polyline.GetBoundingBox());
    }
    polylines.clear();

    copyNode->Reset(static_cast<int>(kept.size()));
    // Copies: later polylines of the same shape within an overlapping box.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (progress->IsCancelled()) return 0;
        copyNode->Step();
        if (kept[i].Size() == 0) continue;
        const clipper_poly2 region(kept[i]);
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            if (kept[j].Size() == 0 || !boxes[i].IntersectsXY(boxes[j])) continue;
            if (region.IsSameShape(clipper_poly2(kept[j]))) {
                kept[j].Clear();
                ++count;
            }
        }
        polylines.push_back(std::move(kept[i]));
    }

    // Merging. Each polyline's set absorbs every other one that partly
    // overlaps it. The sets are kept in place, so a polyline met again
    // after it absorbed others is compared by what it has become, and
    // nothing is written out twice; a set's box grows with it.
    std::vector<clipper_poly2> sets;
    sets.reserve(polylines.size());
    boxes.clear();
    for (const CPolyline& polyline : polylines) {
        sets.emplace_back(polyline);
        boxes.push_back(polyline.GetBoundingBox());
    }
    mergeNode->Reset(static_cast<int>(sets.size()));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (progress->IsCancelled()) return 0;
        mergeNode->Step();
        if (sets[i].IsEmpty()) continue;
        for (std::size_t c = 0; c < sets.size(); ++c) {
            if (c == i || sets[c].IsEmpty() || !boxes[i].IntersectsXY(boxes[c])) continue;
            if (sets[c].IsSameShape(sets[i])) {
                sets[c].Clear();
                ++count;
                continue;
            }
            if (!sets[i].Intersects(sets[c]) || sets[c].Contains(sets[i]) || sets[i].Contains(sets[c])) continue;
            clipper_poly2 merged = sets[c].Union(sets[i]);
            sets[i].Swap(merged);
            boxes[i].Union(boxes[c]);
            sets[c].Clear();
            ++count;
        }
    }
    std::vector<CPolyline> merged;
    for (const clipper_poly2& set : sets) AppendOuterPieces(set, merged);
    progress->Finish();
    polylines.swap(merged);
    return count;
}

int pocket_sort::SubtractIslands(std::vector<CPolyline>& contours, std::vector<CPolyline>& islands,
                                 const std::shared_ptr<rv::progress>& progress)
{
    progress->CreateChildren(3);
    int count = CleanContours(contours, progress->GetChild(0));
    if (progress->IsCancelled()) return 0;
    count += CleanContours(islands, progress->GetChild(1));
    if (progress->IsCancelled()) return 0;

    std::vector<clipper_poly2> islandRegions;
    std::vector<BoundingBox> islandBoxes;
    RegionsAndBoxes(islands, islandRegions, islandBoxes);

    const std::shared_ptr<rv::progress> cutNode = progress->GetChild(2);
    cutNode->Reset(static_cast<int>(contours.size()));
    std::vector<CPolyline> cut;
    for (const CPolyline& contour : contours) {
        clipper_poly2 set(contour);
        const BoundingBox box = contour.GetBoundingBox();
        for (std::size_t k = 0; k < islandRegions.size(); ++k) {
            // The set only shrinks, so the contour's box bounds it.
            if (!box.IntersectsXY(islandBoxes[k])) continue;
            const clipper_poly2& island = islandRegions[k];
            if (!island.Intersects(set)) continue;
            if (island.IsSameShape(set)) {
                set.Clear();
                ++count;
                break;
            }
            // A pocket inside an island, or a true island: both stay.
            if (island.Contains(set) || set.Contains(island)) continue;
            clipper_poly2 rest = set.Difference(island);
            set.Swap(rest);
            ++count;
        }
        AppendOuterPieces(set, cut);
        cutNode->Step();
        if (progress->IsCancelled()) return 0;
    }
    contours.swap(cut);
    progress->Finish();
    return count;
}
