// CPolylinef point reduction: Douglas–Peucker without progress.
#include <cmath>

#include "Polyline/polyline_shared.h"
#include "rv/polylinef.h"

int CPolylinef::Reduce(double tol)
{
    const int n = Size();
    if (n < 3 || std::isnan(tol)) return 0;
    std::vector<char> removed(static_cast<std::size_t>(n), 0);
    const int count = rv::polyline_detail::SubdivideAndFlag(n, tol, removed, [this](int b, int c) {
        const Pointf pb = At(b);
        const Point wb(pb), wc(At(c));
        // A chord whose ends meet (within 1e-5) is a closed outline: measure
        // from its start, in single precision; otherwise from the chord,
        // widened to double.
        const bool closed = wb == wc;
        return [this, pb, wb, wc, closed](int i) {
            return closed ? At(i).Distance(pb) : wb.DistanceToSegment(wc, Point(At(i)));
        };
    });
    if (count > 0) rv::polyline_detail::KeepUnflagged(points_, removed);
    return count;
}
