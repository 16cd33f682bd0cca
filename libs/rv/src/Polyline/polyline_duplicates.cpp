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

namespace {

// The corners of a closed outline: its points without a closing one.
std::size_t CornerCount(const CPolyline& outline)
{
    const std::size_t n = outline.points_.size();
    return n > 1 && outline.First() == outline.Last() ? n - 1 : n;
}

// Whether b runs through a's corners, from any corner, either way round.
bool SameCorners(const CPolyline& a, const CPolyline& b, std::size_t n, double tol)
{
    const double tol2 = tol * tol;
    const auto near = [&](std::size_t i, std::size_t j) {
        return a.points_[i].DistanceXYSquared(b.points_[j]) < tol2;
    };
    for (std::size_t start = 0; start < n; ++start) {
        if (!near(0, start)) continue;
        for (const bool reversed : {false, true}) {
            std::size_t k = 1;
            while (k < n && near(k, reversed ? (start + n - k) % n : (start + k) % n)) ++k;
            if (k == n) return true;
        }
    }
    return false;
}

// The squared XY distance from p to the closed outline of n corners.
double DistanceToOutline2(const Point& p, const CPolyline& outline, std::size_t n)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < n; ++k) {
        const Point& a = outline.points_[k];
        const Point& b = outline.points_[(k + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        const double ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
        best = std::min(best, ex * ex + ey * ey);
    }
    return best;
}

// Whether every corner of a, and the middle of every side, lies within tol
// (XY) of the outline b.
bool RunsAlong(const CPolyline& a, std::size_t na, const CPolyline& b, std::size_t nb, double tol)
{
    const double tol2 = tol * tol;
    for (std::size_t k = 0; k < na; ++k) {
        const Point& p = a.points_[k];
        const Point& q = a.points_[(k + 1) % na];
        if (DistanceToOutline2(p, b, nb) >= tol2) return false;
        if (DistanceToOutline2((p + q) * 0.5, b, nb) >= tol2) return false;
    }
    return true;
}

}  // namespace

void RemoveRepeatedOutlines(std::vector<CPolyline>& outlines, double tol)
{
    const std::size_t n = outlines.size();
    std::vector<BoundingBox> boxes(n);
    std::vector<std::size_t> corners(n);
    for (std::size_t i = 0; i < n; ++i) {
        boxes[i] = outlines[i].GetBoundingBox();
        corners[i] = CornerCount(outlines[i]);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return SortKey(boxes[a]) < SortKey(boxes[b]); });
    std::vector<char> repeated(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = order[i];
        if (repeated[a]) continue;
        for (std::size_t j = i + 1; j < n && SortKey(boxes[order[j]]) - SortKey(boxes[a]) < tol; ++j) {
            const std::size_t b = order[j];
            if (repeated[b] || corners[a] == 0 || corners[b] == 0) continue;
            if (boxes[a].min.DistanceXY(boxes[b].min) >= 2 * tol || boxes[a].max.DistanceXY(boxes[b].max) >= 2 * tol)
                continue;
            if ((corners[a] == corners[b] && SameCorners(outlines[a], outlines[b], corners[a], tol)) ||
                (RunsAlong(outlines[a], corners[a], outlines[b], corners[b], tol) &&
                 RunsAlong(outlines[b], corners[b], outlines[a], corners[a], tol)))
                repeated[std::max(a, b)] = 1;
            // The earlier one in the list stays; a later one may repeat it
            // too.
            if (repeated[a]) break;
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (repeated[i]) continue;
        if (kept != i) outlines[kept] = std::move(outlines[i]);
        ++kept;
    }
    outlines.resize(kept);
}
