// Centre adjustments of an arc already found.
#include "rv/arc_fit.h"
#include "rv/point.h"
#include "rv/polyline.h"

namespace arcfit {

namespace {

bool ValidIndexes(const CPolyline& polyline, const FittedArc& arc)
{
    return arc.startIndex >= 0 && arc.startIndex <= arc.endIndex && arc.endIndex < polyline.Size();
}

double Spread(const CPolyline& polyline, const FittedArc& arc, const Point& candidate)
{
    return RadialSpread(polyline, arc.startIndex, arc.endIndex, candidate);
}

// Searches base + step × i for i = -count … count; the first of the
// smallest spreads that passes (below the tolerance, or at most it when
// inclusive) goes to best.
bool Search(const CPolyline& polyline, const FittedArc& arc, const Point& base, const Point& step, int count,
            double tolerance, bool inclusive, Point& best)
{
    bool found = false;
    double bestSpread = 0;
    for (int i = -count; i <= count; ++i) {
        const Point candidate = base + step * static_cast<double>(i);
        const double spread = Spread(polyline, arc, candidate);
        const bool passes = inclusive ? !(spread > tolerance) : spread < tolerance;
        if (passes && (!found || spread < bestSpread)) {
            best = candidate;
            bestSpread = spread;
            found = true;
        }
    }
    return found;
}

bool FromTangent(double tolerance, const CPolyline& polyline, FittedArc& arc, Point2d tangent, bool atEnd)
{
    if (!ValidIndexes(polyline, arc)) return false;
    const Point2d r = Point2d(polyline[atEnd ? arc.endIndex : arc.startIndex]);
    const Point z(0, 0, arc.ccw ? -1 : 1);
    const Point normal3 = Point(tangent.x, tangent.y, 0).Cross(z);
    Point normal(normal3.x, normal3.y, 0);
    if (!normal.TryMakeUnit()) return false;
    const Point base = Point(r.x, r.y, 0) + normal * arc.radius;
    Point best;
    if (!Search(polyline, arc, base, normal * (50 * tolerance / 100), 100, tolerance, true, best)) return false;
    arc.centre = Point2d(best);
    arc.radius = r.Distance(arc.centre);
    arc.start = Point2d(polyline[arc.startIndex]);
    return true;
}

}  // namespace

bool FitCentreOnBisector(const double& tolerance, const CPolyline& polyline, FittedArc& arc)
{
    if (!ValidIndexes(polyline, arc)) return false;
    const Point& p = polyline[arc.startIndex];
    const Point& q = polyline[arc.endIndex];
    const Point m = (p + q) * 0.5;
    Point b = (q - p).Cross(Point(0, 0, arc.ccw ? -1 : 1));
    if (!b.TryMakeUnit()) return false;
    double distance = 0, t = 0;
    Point c;
    m.ClosestPointOnLine(m + b, Point(arc.centre.x, arc.centre.y, m.z), distance, &c, t, false);
    Point best;
    if (!Search(polyline, arc, c, b * (100 * tolerance / 500), 500, tolerance, false, best)) return false;
    arc.start = Point2d(p);
    arc.end = Point2d(q);
    arc.centre = Point2d(best);
    arc.radius = arc.start.Distance(arc.centre);
    return true;
}

bool ArcFromEndNormals(const double& tolerance, const CPolyline& polyline, FittedArc& arc, Point2d startTangent,
                       Point2d endTangent)
{
    if (!ValidIndexes(polyline, arc)) return false;
    const Point up(0, 0, 1);
    Point nStart = Point(startTangent.x, startTangent.y, 0).Cross(up);
    Point nEnd = Point(endTangent.x, endTangent.y, 0).Cross(up);
    if (!nStart.TryMakeUnit() || !nEnd.TryMakeUnit()) return false;
    const Point& p = polyline[arc.startIndex];
    const Point& q = polyline[arc.endIndex];
    double mua = 0, mub = 0;
    Point centre;
    if (p.IntersectLines3d(p + nStart, q, q + nEnd, mua, mub, centre) == 0) return false;
    if (!(Spread(polyline, arc, centre) < tolerance)) return false;
    arc.start = Point2d(p);
    arc.end = Point2d(q);
    arc.centre = Point2d(centre);
    arc.radius = arc.start.Distance(arc.centre);
    return true;
}

bool FitCentreFromEndTangent(const double& tolerance, const CPolyline& polyline, FittedArc& arc, Point2d endTangent)
{
    return FromTangent(tolerance, polyline, arc, endTangent, true);
}

bool FitCentreFromStartTangent(const double& tolerance, const CPolyline& polyline, FittedArc& arc,
                               Point2d startTangent)
{
    return FromTangent(tolerance, polyline, arc, startTangent, false);
}

}  // namespace arcfit
