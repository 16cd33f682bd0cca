#include "camlib/arc_centre_on_bisector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rv/arc_fit.h"
#include "rv/point.h"
#include "rv/polyline.h"

namespace {

// Largest | |p − centre| − radius | over the covered points.
double MaxDeviation(const CPolyline& pass, const FittedArc& arc, const Point2d& centre, double radius)
{
    double worst = 0;
    for (int i = arc.startIndex; i <= arc.endIndex; ++i)
        worst = std::max(worst, std::fabs(Point2d(pass[i]).Distance(centre) - radius));
    return worst;
}

// The centres m + b·t keep start and end at one radius; this is the
// largest deviation of the covered points from the circle through start.
double DeviationAt(const CPolyline& pass, const FittedArc& arc, const Point2d& m, const Point2d& b, double t)
{
    const Point2d centre = m + b * t;
    return MaxDeviation(pass, arc, centre, arc.start.Distance(centre));
}

// The t in [lo, hi] of least DeviationAt, by golden-section search. The
// deviation of each point is zero on one circle of the pencil through
// start and end and grows away from it, so their maximum has one valley.
double GoldenMinimum(const CPolyline& pass, const FittedArc& arc, const Point2d& m, const Point2d& b, double lo,
                     double hi, double resolution)
{
    const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = hi - ratio * (hi - lo);
    double x2 = lo + ratio * (hi - lo);
    double f1 = DeviationAt(pass, arc, m, b, x1);
    double f2 = DeviationAt(pass, arc, m, b, x2);
    for (int iteration = 0; iteration < 200 && hi - lo > resolution; ++iteration) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - ratio * (hi - lo);
            f1 = DeviationAt(pass, arc, m, b, x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + ratio * (hi - lo);
            f2 = DeviationAt(pass, arc, m, b, x2);
        }
    }
    return f1 <= f2 ? x1 : x2;
}

// The centre on the bisector (m + b·t, b a unit normal of the chord) with
// the least largest deviation, starting from the nearest point to the
// fitted centre. Linearised there, the deviations are f_i + g_i·u; none
// of their largest can drop below the one at u = 0 once
// |u| > 2 max|f| / max|g|, which bounds the search (doubled for the
// curvature of the true deviations, and kept within one radius).
Point2d CentreOnBisector(const CPolyline& pass, const FittedArc& arc, const Point2d& m, const Point2d& b)
{
    const double t0 = (arc.centre - m).Dot(b);
    const Point2d c0 = m + b * t0;
    const double r0 = arc.start.Distance(c0);
    if (!(r0 > 0)) return c0;
    double maxF = 0, maxG = 0;
    Point2d toStart = c0 - arc.start;
    toStart /= r0;
    for (int i = arc.startIndex; i <= arc.endIndex; ++i) {
        Point2d toPoint = c0 - Point2d(pass[i]);
        const double d = toPoint.Length();
        if (d <= 0) continue;
        toPoint /= d;
        maxF = std::max(maxF, std::fabs(d - r0));
        maxG = std::max(maxG, std::fabs((toPoint - toStart).Dot(b)));
    }
    if (maxF <= 0 || maxG <= 0) return c0;
    const double reach = std::min(arc.radius, 4 * maxF / maxG);
    const double t = GoldenMinimum(pass, arc, m, b, t0 - reach, t0 + reach, 1e-12 * std::max(1.0, arc.radius));
    return DeviationAt(pass, arc, m, b, t) < DeviationAt(pass, arc, m, b, t0) ? m + b * t : c0;
}

// Signed angle the covered points turn through about centre (positive
// counter-clockwise); NaN when any step turns against the direction.
double TurnAbout(const CPolyline& pass, const FittedArc& arc, const Point2d& centre)
{
    double total = 0;
    Point2d previous = Point2d(pass[arc.startIndex]) - centre;
    for (int i = arc.startIndex + 1; i <= arc.endIndex; ++i) {
        const Point2d next = Point2d(pass[i]) - centre;
        const double step = std::atan2(previous.Cross(next), previous.Dot(next));
        if (arc.ccw ? step < 0 : step > 0) return std::nan("");
        total += step;
        previous = next;
    }
    return total;
}

}  // namespace

bool CentreArcOnBisector(const CPolyline& pass, double tolerance, FittedArc& arc)
{
    if (arc.startIndex < 0 || arc.startIndex >= arc.endIndex || arc.endIndex >= pass.Size()) return false;
    const Point2d start = Point2d(pass[arc.startIndex]);
    const Point2d end = Point2d(pass[arc.endIndex]);
    const Point2d chord = end - start;
    const double length = chord.Length();

    FittedArc moved = arc;
    moved.start = start;
    moved.end = end;
    if (length > 1e-12 * arc.radius) {
        const Point2d m = (start + end) * 0.5;
        const Point2d b = Point2d(-chord.y, chord.x) / length;
        moved.centre = CentreOnBisector(pass, moved, m, b);
    }
    moved.radius = start.Distance(moved.centre);
    if (!(moved.radius > 0) || MaxDeviation(pass, moved, moved.centre, moved.radius) > tolerance) return false;

    // The moves go from start to end about the centre in the arc's
    // direction: one arc of at most a full turn, or, for ends closer than
    // the tolerance, two half circles and so more than a half turn.
    const double turn = TurnAbout(pass, moved, moved.centre);
    if (std::isnan(turn)) return false;
    const double sweep = std::fabs(turn);
    if (length < tolerance ? sweep <= std::numbers::pi
                           : (sweep <= 0 || sweep > 2 * std::numbers::pi * (1 + 1e-12)))
        return false;
    moved.sweep = turn;
    arcfit::ComputeRms(pass, moved);
    arc = moved;
    return true;
}
