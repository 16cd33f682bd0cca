#pragma once
// Spans: the intervals of a horizontal line that lie inside a set of closed
// outlines, in the even-odd sense (an island inside a hole is inside again).
// The 3-D view hatches outlines with them: it scans an outline at regular
// heights and draws each span as a segment.
//
// Each outline is a CPolyline taken as closed (the edge from its last point
// back to its first belongs to it; a repeated closing point adds nothing).
// Only x and y are used, in the outlines' units. Outlines of two points or
// fewer are skipped.
//
// Crossings follow the half-open rule: a point lying exactly on the scan line
// counts as below it. An edge is crossed when one end is below (or on) the
// line and the other strictly above, at
//     x = lo.x + (hi.x - lo.x) * (y - lo.y) / (hi.y - lo.y)
// from its lower end lo (so an edge shared by two outlines gives the same x
// both ways, and a vertex on the line gives exactly its own x). Hence:
// - a vertex where the outline passes through the line counts once;
// - a vertex where the outline touches the line and turns back counts twice
//   or not at all, and gives no span;
// - an edge lying along the line adds no crossing of its own; the outline
//   counts as crossing there when its neighbours lie on opposite sides.
// Closed outlines always cross an even number of times, so the crossings
// pair up. Coordinates must be finite.
#include <algorithm>
#include <utility>
#include <vector>

#include "rv/assert.h"
#include "rv/polyline.h"

class Spans {
public:
    // x where the line enters the inside, x where it leaves.
    using Span = std::pair<double, double>;

    // Keeps a reference: the outlines must outlive this object and not change
    // while it is used. Only reads them, so several threads may scan at once.
    explicit Spans(const std::vector<CPolyline>& outlines) : outlines_(outlines) {}

    // The spans of the line at height y, ordered by x; spans of zero length
    // are left out.
    std::vector<Span> SpansAtY(double y) const
    {
        std::vector<Span> spans;
        std::vector<double> vals;
        SpansAtY(y, vals, spans);
        return spans;
    }

    // The same into the caller's vectors, so that a scan over many heights
    // reuses their storage: vals receives the sorted crossings, spans is
    // replaced.
    void SpansAtY(double y, std::vector<double>& vals, std::vector<Span>& spans) const
    {
        vals.clear();
        spans.clear();
        for (const CPolyline& outline : outlines_) {
            const int n = outline.Size();
            if (n <= 2) continue;
            for (int j = 0; j < n; ++j) {
                const Point& a = outline[j];
                const Point& b = outline[j + 1 < n ? j + 1 : 0];
                const bool aAbove = a.y > y;
                if (aAbove == (b.y > y)) continue;
                const Point& lo = aAbove ? b : a;
                const Point& hi = aAbove ? a : b;
                vals.push_back(lo.x + (hi.x - lo.x) * (y - lo.y) / (hi.y - lo.y));
            }
        }
        std::sort(vals.begin(), vals.end());
        // Every closed outline changes side an even number of times.
        RV_ASSERT(vals.size()%2 == 0);
        for (std::size_t i = 0; i + 1 < vals.size(); i += 2)
            if (vals[i] < vals[i + 1]) spans.emplace_back(vals[i], vals[i + 1]);
    }

private:
    const std::vector<CPolyline>& outlines_;
};
