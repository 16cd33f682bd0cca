// CPolyline2d point reduction: Douglas–Peucker, then the two-point rule.
#include <cmath>

#include "Polyline/polyline_shared.h"
#include "rv/polyline2d.h"

int CPolyline2d::Reduce(double tol)
{
    if (std::isnan(tol)) return 0;
    int count = 0;
    const int n = Size();
    if (n > 2) {
        std::vector<char> removed(static_cast<std::size_t>(n), 0);
        count = rv::polyline_detail::SubdivideAndFlag(n, tol, removed, [this](int b, int c) {
            const Point2d pb = At(b), pc = At(c);
            // A chord whose ends meet (within 1e-5) is a closed outline:
            // measure from its start.
            const bool closed = pb == pc;
            return [this, pb, pc, closed](int i) {
                double t = 0.0;
                return closed ? At(i).Distance(pb) : pb.ClosestPointOnSegment(pc, At(i), nullptr, t, true);
            };
        });
        if (count > 0) rv::polyline_detail::KeepUnflagged(points_, removed);
    }
    // A two-point polyline shorter than the tolerance keeps its first point.
    if (Size() == 2 && points_[0].Distance(points_[1]) < tol) {
        points_.pop_back();
        ++count;
    }
    return count;
}
