// Removal of duplicate polylines from a list.
#include "rv/polyline_duplicates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "rv/polyline.h"
#include "rv/polylinef.h"

namespace {

double CornerDistance(const Point& a, const Point& b, bool xy)
{
    return xy ? a.DistanceXY(b) : a.Distance(b);
}

// The sort key: the box's minimum x; a NaN sorts last, so that the order
// stays a strict weak order whatever the coordinates hold.
double SortKey(const BoundingBox& box)
{
    const double x = box.min.x;
    return std::isnan(x) ? std::numeric_limits<double>::infinity() : x;
}

template <class Poly>
void RemoveDuplicates(std::vector<Poly>& polylines, double tol, bool xy)
{
    const std::size_t n = polylines.size();
    std::vector<BoundingBox> boxes(n);
    for (std::size_t i = 0; i < n; ++i) boxes[i] = polylines[i].GetBoundingBox();

    // Sort by box minimum x, each box computed once.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return SortKey(boxes[a]) < SortKey(boxes[b]); });
    {
        std::vector<Poly> sorted;
        std::vector<BoundingBox> sortedBoxes;
        sorted.reserve(n);
        sortedBoxes.reserve(n);
        for (const std::size_t k : order) {
            sorted.push_back(std::move(polylines[k]));
            sortedBoxes.push_back(boxes[k]);
        }
        polylines.swap(sorted);
        boxes.swap(sortedBoxes);
    }

    const double limit = 1.5 * tol;
    bool removedAny = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (polylines[i].Size() == 0) continue;
        const BoundingBox& bi = boxes[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            Poly& pj = polylines[j];
            if (pj.Size() == 0) continue;
            const BoundingBox& bj = boxes[j];
            // Sorted by minimum x: every later polyline lies farther still.
            if (std::fabs(bj.min.x - bi.min.x) > 2.0 * tol) break;
            if (CornerDistance(bi.min, bj.min, xy) > tol || CornerDistance(bi.max, bj.max, xy) > tol) continue;
            const double m =
                xy ? pj.MaxDistanceXYLimited(polylines[i], limit) : pj.MaxDistanceLimited(polylines[i], limit);
            if (m < tol) {
                // Every later copy of i goes, not only the first.
                pj.Clear();
                removedAny = true;
            }
        }
    }
    if (removedAny)
        polylines.erase(std::remove_if(polylines.begin(), polylines.end(), [](const Poly& p) { return p.Size() == 0; }),
                        polylines.end());
}

}  // namespace

void RemoveDuplicatePolylines(std::vector<CPolyline>& polylines, double tol, bool xy)
{
    RemoveDuplicates(polylines, tol, xy);
}

void RemoveDuplicatePolylinesXY(std::vector<CPolyline>& polylines, double tol)
{
    RemoveDuplicates(polylines, tol, true);
}

void RemoveDuplicatePolylinesf(std::vector<CPolylinef>& polylines, double tol, bool xy)
{
    RemoveDuplicates(polylines, tol, xy);
}

void RemoveDuplicatePolylinesfXY(std::vector<CPolylinef>& polylines, double tol)
{
    RemoveDuplicates(polylines, tol, true);
}

void RemoveDuplicatePolylinesf3d(std::vector<CPolylinef>& polylines, double tol)
{
    RemoveDuplicates(polylines, tol, false);
}
