// The circle fit of the arc fitter and its helpers.
#include <algorithm>
#include <cmath>

#include "rv/arc_fit.h"
#include "rv/point.h"
#include "rv/polyline.h"

namespace arcfit {

bool IsFlatZ(const CPolyline& polyline, int s, int e, double zTolerance)
{
    double lo = polyline[s].z, hi = lo;
    for (int i = s + 1; i <= e; ++i) {
        lo = std::min(lo, polyline[i].z);
        hi = std::max(hi, polyline[i].z);
    }
    return !(hi - lo > zTolerance);
}

bool IsStraight(const CPolyline& polyline, int s, int e, double tolerance)
{
    const Point2d a(polyline[s].x, polyline[s].y);
    Point2d b(polyline[e].x, polyline[e].y);
    if (a.IsEqualExact(b)) b = Point2d(polyline[(s + e) / 2].x, polyline[(s + e) / 2].y);
    for (int i = s + 1; i < e; ++i)
        if (a.DistanceToSegment(b, Point2d(polyline[i].x, polyline[i].y)) > tolerance) return false;
    return true;
}

double RadiusRange(const CPolyline& polyline, int s, int e, const Point& centre, double& midRadius)
{
    double lo = polyline[s].DistanceXY(centre), hi = lo;
    for (int i = s + 1; i <= e; ++i) {
        const double d = polyline[i].DistanceXY(centre);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    midRadius = (lo + hi) / 2;
    return hi - lo;
}

double RadialSpread(const CPolyline& polyline, int s, int e, const Point& centre)
{
    double mid = 0;
    return RadiusRange(polyline, s, e, centre, mid);
}

double RefineCentre(const CPolyline& polyline, int s, int e, double range, Point& centre, int depth)
{
    const double h = range / 5;
    const Point& a = polyline[s];
    const Point& b = polyline[e];
    const Point origin = centre;
    Point best;
    double bestScore = 0;
    bool first = true;
    for (int i = -5; i <= 5; ++i) {
        for (int j = -5; j <= 5; ++j) {
            const Point q(origin.x + j * h, origin.y + i * h, 0);
            const double score = RadialSpread(polyline, s, e, q) + 10 * std::fabs(a.DistanceXY(q) - b.DistanceXY(q));
            if (first || score < bestScore) {
                best = q;
                bestScore = score;
                first = false;
            }
        }
    }
    centre = best;
    if (depth - 1 <= 0) return centre.DistanceXY(origin);
    return RefineCentre(polyline, s, e, range / 2, centre, depth - 1);
}

bool HasAxisAlignedChord(const Point& a, const Point& b, const Point& c)
{
    const double dxA = b.x - a.x, dyA = b.y - a.y, dxB = c.x - b.x, dyB = c.y - b.y;
    if (std::fabs(dxA) <= 1e-9 && std::fabs(dyB) <= 1e-9) return false;
    return std::fabs(dyA) <= 1e-7 || std::fabs(dyB) <= 1e-7 || std::fabs(dxA) <= 1e-9 || std::fabs(dxB) <= 1e-9;
}

bool CircleFrom3PointsOrdered(const Point& a, const Point& b, const Point& c, Point& centre, double& radius)
{
    const double dxA = b.x - a.x, dyA = b.y - a.y, dxB = c.x - b.x, dyB = c.y - b.y;
    Point m;
    if (AlmostEqual(dxA, 0) && AlmostEqual(dyB, 0)) {
        m = Point(0.5 * (b.x + c.x), 0.5 * (a.y + b.y), 0);
    } else {
        // An order with a vertical chord or a horizontal first chord has no
        // usable slopes (CircleFrom3Points never passes one).
        if (dxA == 0 || dxB == 0 || dyA == 0) return false;
        const double mA = dyA / dxA, mB = dyB / dxB;
        if (AlmostEqual(mA - mB, 0)) return false;
        m.x = (mA * mB * (a.y - c.y) + mB * (a.x + b.x) - mA * (b.x + c.x)) / (2 * (mB - mA));
        m.y = -(m.x - (a.x + b.x) / 2) / mA + (a.y + b.y) / 2;
    }
    m.z = a.z;
    centre = m;
    radius = m.DistanceXY(a);
    return true;
}

bool CircleFrom3Points(const Point& p1, const Point& p2, const Point& p3, Point& centre, double& radius)
{
    const Point* orders[6][3] = {{&p1, &p2, &p3}, {&p1, &p3, &p2}, {&p2, &p1, &p3},
                                 {&p2, &p3, &p1}, {&p3, &p2, &p1}, {&p3, &p1, &p2}};
    for (const auto& o : orders)
        if (!HasAxisAlignedChord(*o[0], *o[1], *o[2])) return CircleFrom3PointsOrdered(*o[0], *o[1], *o[2], centre, radius);
    return false;
}

bool FitCircle(const CPolyline& polyline, double tolerance, double zTolerance, int s, int e, Point& centre,
               double& radius)
{
    if (!IsFlatZ(polyline, s, e, zTolerance)) return false;
    int m = e;
    if (polyline[s].IsEqualExact(polyline[e]) && e - s > 15) m = s + (2 * (e - s)) / 3;
    const int mid = (s + e) / 2;
    Point c;
    double r0 = 0;
    if (!CircleFrom3Points(polyline[s], polyline[mid], polyline[m], c, r0)) {
        if (e - s < 5) return false;
        if (!CircleFrom3Points(polyline[s], polyline[mid], polyline[m - 1], c, r0)) return false;
    }
    const double chordLimit = 2 * r0 * tolerance - tolerance * tolerance + 1e-8;
    for (int i = s + 1; i <= e; ++i)
        if (polyline[i].DistanceXYSquared(polyline[i - 1]) > chordLimit) return false;
    RefineCentre(polyline, s, e, 4 * tolerance, c, 3);
    double r1 = 0;
    RadiusRange(polyline, s, e, c, r1);
    for (int j = s; j <= e; ++j)
        if (std::fabs(polyline[j].DistanceXY(c) - r1) > tolerance) return false;
    centre = c;
    radius = r1;
    return true;
}

void ComputeRms(const CPolyline& polyline, FittedArc& arc)
{
    const Point c(arc.centre.x, arc.centre.y, 0);
    double sum = 0;
    for (int i = arc.startIndex; i <= arc.endIndex; ++i) {
        const double dev = std::fabs(polyline[i].DistanceXY(c) - arc.radius);
        sum += dev * dev;
    }
    arc.rms = std::sqrt(sum / (arc.endIndex - arc.startIndex + 1));
}

}  // namespace arcfit
