#include "camlib/cl_point_list.h"

#include "rv/arena.h"
#include "rv/bounding_box.h"
#include "rv/parallel_for.h"
#include "rv/polyline.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

bool ClPointList::ToPolyline(CPolyline& polyline) const
{
    for (const CLPoint& p : *this) polyline.Add(Point(p));
    return true;
}

CLPoint* NewPoint(ArenaAllocator& arena, const CLPoint& point)
{
    return arena.create<CLPoint>(point);
}

namespace {

// Points of a range copied on one worker.
constexpr std::size_t kCopyPart = std::size_t{1} << 14;

}  // namespace

bool CopyPointsToPolyline(ClPointPtrList::const_iterator first, ClPointPtrList::const_iterator last,
                          CPolyline& polyline)
{
    // A long range is copied in parts side by side on the pool, the parts
    // joined in order.
    std::vector<ClPointPtrList::const_iterator> cuts;
    std::size_t count = 0;
    for (auto it = first; it != last; ++it, ++count) {
        if (count % kCopyPart == 0) cuts.push_back(it);
    }
    polyline.Reserve(static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(polyline.Size()) + count, INT_MAX)));
    if (cuts.size() <= 1) {
        for (auto it = first; it != last; ++it) polyline.Add(Point(**it));
        return true;
    }
    cuts.push_back(last);
    std::vector<CPolyline> parts(cuts.size() - 1);
    ParallelFor(static_cast<int>(parts.size()), [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            const auto i = static_cast<std::size_t>(k);
            parts[i].Reserve(static_cast<int>(kCopyPart));
            for (auto it = cuts[i]; it != cuts[i + 1]; ++it) parts[i].Add(Point(**it));
        }
    }, 1);
    for (const CPolyline& part : parts) polyline.AppendPolyline(part);
    return true;
}

void ClPointList::StartNearCorner(ClPointList& contour)
{
    if (contour.empty() || !Point(contour.front()).IsEqualExact(Point(contour.back()))) return;
    BoundingBox box;
    for (const CLPoint& p : contour) box.Extend(Point(p));
    const Point corner = box.min;
    auto nearest = contour.begin();
    double best = Point(*nearest).Distance(corner);
    for (auto it = std::next(contour.begin()); it != contour.end(); ++it) {
        const double d = Point(*it).Distance(corner);
        if (d < best) {
            best = d;
            nearest = it;
        }
    }
    if (nearest == contour.begin()) return;
    contour.pop_back();
    contour.splice(contour.begin(), contour, nearest, contour.end());
    contour.push_back(contour.front());
}
