#include "camlib/pocket_region.h"

#include <utility>

template <ShortOutlines kShort>
void BasicPocketRegion<kShort>::AddCounterClockwise(CPolyline polyline)
{
    AddOriented(std::move(polyline), false);
}

template <ShortOutlines kShort>
void BasicPocketRegion<kShort>::AddClockwise(CPolyline polyline)
{
    AddOriented(std::move(polyline), true);
}

template <ShortOutlines kShort>
void BasicPocketRegion<kShort>::AddOriented(CPolyline polyline, bool clockwise)
{
    polyline.Reduce(1e-8);
    if (kShort == ShortOutlines::Drop && polyline.Size() <= 2) return;
    if (polyline.Orientation() == (clockwise ? 1 : -1)) polyline.Reverse();
    boundaries.push_back(std::move(polyline));
}

template class BasicPocketRegion<ShortOutlines::Keep>;
template class BasicPocketRegion<ShortOutlines::Drop>;
