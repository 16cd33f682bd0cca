#pragma once
// The planar region that the zig-zag pocketing fills (camlib/parallel_pocket.h
// and camlib/parallel_pocket2.h): closed outlines in XY, outer contours
// counter-clockwise and islands clockwise, and the paths the last fill made.
// Model units (mm); the z of the outline points is carried into the paths.
//
// Two flavours differ only in what happens to an outline that is left with
// 2 points or fewer after reduction: `PocketRegion` keeps it (it can then
// only widen the region's box), `cam::PocketRegion` drops it.
//
// A plain value; one region is filled on one thread at a time.
#include <cstddef>
#include <vector>

#include "rv/polyline.h"

// What the Add calls do with an outline of 2 points or fewer.
enum class ShortOutlines {
    Keep,  // appended as it is
    Drop,  // left out
};

template <ShortOutlines kShort>
class BasicPocketRegion {
public:
    // Outer contours (counter-clockwise) and islands (clockwise), any order.
    // Closed or not: the edge from the last point back to the first is
    // implied either way.
    std::vector<CPolyline> boundaries;
    // The paths made by the last fill; replaced by every fill.
    std::vector<CPolyline> paths;

    // Empties both lists.
    void Clear()
    {
        boundaries.clear();
        paths.clear();
    }
    std::size_t PathCount() const { return paths.size(); }
    // Path i; i must be below PathCount.
    const CPolyline& GetPath(std::size_t i) const { return paths[i]; }

    // The outline reduced (tolerance 1e-8 mm) and appended running
    // counter-clockwise (outer contour) or clockwise (island). An outline
    // without orientation (fewer than 3 points or no area) is not turned.
    void AddCounterClockwise(CPolyline polyline);
    void AddClockwise(CPolyline polyline);
    // AddClockwise when clockwise is set, else AddCounterClockwise.
    void AddOriented(CPolyline polyline, bool clockwise);
};

extern template class BasicPocketRegion<ShortOutlines::Keep>;
extern template class BasicPocketRegion<ShortOutlines::Drop>;

// The region of the scan-line pocketing along X or Y.
using PocketRegion = BasicPocketRegion<ShortOutlines::Keep>;

namespace cam {
// The region of the pocketing at any angle.
using PocketRegion = BasicPocketRegion<ShortOutlines::Drop>;
}  // namespace cam
