#pragma once
// Small helpers on the regions of closed outlines shared by the pocket
// sorts and the outline cleaning.
#include <vector>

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

}  // namespace cam::pocket
