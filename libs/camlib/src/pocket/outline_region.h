#pragma once
// Small helpers on the regions of closed outlines shared by the pocket
// sorts and the outline cleaning.
#include <vector>

#include "rv/bounding_box.h"
#include "rv/clipper_poly2.h"
#include "rv/polyline.h"

namespace cam::pocket {

// The region encloses area: intersected with itself it is not empty.
inline bool EnclosesArea(const clipper_poly2& region)
{
    return !region.Intersection(region).IsEmpty();
}

// Appends the outer (non-hole) paths of the set as closed polylines.
inline void AppendOuterPieces(const clipper_poly2& set, std::vector<CPolyline>& out)
{
    CPolyline piece;
    for (int k = 0; k < set.Size(); ++k) {
        bool hole = false;
        set.GetPolyline(k, piece, hole);
        if (!hole) out.push_back(piece);
    }
}

// Replaces regions and boxes with the region and the bounding box of each
// outline, in the outlines' order.
inline void RegionsAndBoxes(const std::vector<CPolyline>& outlines, std::vector<clipper_poly2>& regions,
                            std::vector<BoundingBox>& boxes)
{
    regions.clear();
    boxes.clear();
    regions.reserve(outlines.size());
    boxes.reserve(outlines.size());
    for (const CPolyline& outline : outlines) {
        regions.emplace_back(outline);
        boxes.push_back(outline.GetBoundingBox());
    }
}

}  // namespace cam::pocket
