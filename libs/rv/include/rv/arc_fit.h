#pragma once
// Arc fitting: finds stretches of a polyline whose points lie on one circle
// in the XY plane within a tolerance, so that runs of short segments can be
// written as single arc moves. Distances and angles are measured in XY;
// z enters only through the flatness test. Lengths are model units (mm),
// angles radians unless a name says degrees. Point index ranges s..e are
// inclusive.
//
// Nothing here keeps state or throws; failures are false results with the
// outputs left unwritten (ArcFitter::Fit notes one exception). Any of these
// may run on several threads at once.
#include "rv/point2d.h"

class CPolyline;
struct Point;

// One fitted arc.
struct FittedArc {
    Point2d centre;
    Point2d start;  // XY of the polyline point at startIndex
    Point2d end;    // XY of the polyline point at endIndex
    double radius;
    // Signed sweep from start to end: positive counter-clockwise, negative
    // clockwise; magnitude in (0, 2π].
    double sweep;
    // Root mean square of the radial deviations of the arc's points.
    double rms;
    int startIndex;
    int endIndex;  // inclusive
    bool ccw;      // turns counter-clockwise seen from +z
};

// The settings of one search; stored as given, without validation.
class ArcFitter {
public:
    ArcFitter(double tolerance, double zTolerance, int minPoints, double minRadius, double maxRadius,
              double minLength, double minSweepDegrees)
        : tolerance_(tolerance),
          minPoints_(minPoints),
          minRadius_(minRadius),
          maxRadius_(maxRadius),
          minLength_(minLength),
          minSweepDegrees_(minSweepDegrees),
          zTolerance_(zTolerance)
    {
    }

    // The first acceptable arc whose first point has index start or later:
    // at least minPoints points, all within tolerance of the circle (radial
    // deviation) and within zTolerance of each other in z, a radius in
    // [minRadius, maxRadius] and not below the tolerance, an XY length of
    // at least minLength (unless minLength <= 0), not straight, turning one
    // way throughout, sweeping at least minSweepDegrees and more than a
    // chord within the tolerance would. Fills out and returns true; false
    // when none is found, for minPoints below 3 or a negative start. An
    // attempt rejected for its sweep may already have written ccw, centre,
    // radius, start, end and sweep of out.
    bool Fit(const CPolyline& polyline, int start, FittedArc& out) const;

    double Tolerance() const { return tolerance_; }
    int MinPoints() const { return minPoints_; }

private:
    double tolerance_;
    int minPoints_;
    double minRadius_;
    double maxRadius_;
    double minLength_;
    double minSweepDegrees_;
    double zTolerance_;
};

// ArcFitter (tolerance, 1e-8, minPoints, minRadius, 1000 × minRadius,
// minLength, minSweepDegrees).Fit (polyline, start, out).
bool FitArc(const CPolyline& polyline, int start, int minPoints, double tolerance, FittedArc& out,
            double minRadius, double minSweepDegrees, double minLength);

// The steps of ArcFitter::Fit. Indexes must satisfy 0 <= s <= e < Size.
namespace arcfit {

// One circle through points s..e: a three-point circle (start, middle and
// end, or two thirds along a window that closes on itself), no segment
// longer than the chord whose sagitta is the tolerance, the centre refined
// by RefineCentre, the radius midway between the nearest and farthest
// point, every point within tolerance of it. False, writing nothing, when
// z is not flat within zTolerance or any test fails.
bool FitCircle(const CPolyline& polyline, double tolerance, double zTolerance, int s, int e, Point& centre,
               double& radius);
// Largest minus smallest z of points s..e is not above zTolerance.
bool IsFlatZ(const CPolyline& polyline, int s, int e, double zTolerance);
// Every point strictly between s and e lies within tolerance of the chord
// (of the segment to the middle point when the chord closes on itself).
bool IsStraight(const CPolyline& polyline, int s, int e, double tolerance);
// Grid search of 11 × 11 centres at range / 5 spacing around centre,
// scored by RadialSpread plus 10 × the difference of the distances to the
// end points; depth levels, halving the range each time. Returns how far
// the last level moved the centre (z of the centre becomes 0).
double RefineCentre(const CPolyline& polyline, int s, int e, double range, Point& centre, int depth);
// Writes (nearest + farthest) / 2 and returns farthest − nearest of the
// distances from centre to points s..e.
double RadiusRange(const CPolyline& polyline, int s, int e, const Point& centre, double& midRadius);
// Farthest minus nearest distance from centre to points s..e.
double RadialSpread(const CPolyline& polyline, int s, int e, const Point& centre);
// Sets arc.rms over its points.
void ComputeRms(const CPolyline& polyline, FittedArc& arc);
// The circle through three points, trying the six orders in turn until one
// is fit for CircleFrom3PointsOrdered; false when none is or the points are
// collinear. Writes centre (z of a) and radius only on success.
bool CircleFrom3Points(const Point& a, const Point& b, const Point& c, Point& centre, double& radius);
// The circle through a, b, c from the slopes of a–b and b–c; false for
// collinear points and for an order whose slopes cannot be taken.
bool CircleFrom3PointsOrdered(const Point& a, const Point& b, const Point& c, Point& centre, double& radius);
// True when the order a, b, c is unfit for CircleFrom3PointsOrdered (a
// horizontal or vertical chord other than a vertical first chord followed
// by a horizontal second one).
bool HasAxisAlignedChord(const Point& a, const Point& b, const Point& c);

// Centre adjustments of an arc already found. Each judges a candidate by
// the radial spread of the arc's points against the tolerance, keeps the
// first of the smallest spreads, and returns false leaving the arc
// unchanged when no candidate passes or the arc's indexes are not indexes
// of the polyline.
// Along the perpendicular bisector of the chord, ±100 tolerances in 1001
// steps (spread below the tolerance).
bool FitCentreOnBisector(const double& tolerance, const CPolyline& polyline, FittedArc& arc);
// Where the normals at both ends meet (spread below the tolerance).
bool ArcFromEndNormals(const double& tolerance, const CPolyline& polyline, FittedArc& arc, Point2d startTangent,
                       Point2d endTangent);
// Along the normal of the tangent at the end point (or start point),
// ±50 tolerances in 201 steps around one radius away (spread at most the
// tolerance).
bool FitCentreFromEndTangent(const double& tolerance, const CPolyline& polyline, FittedArc& arc, Point2d endTangent);
bool FitCentreFromStartTangent(const double& tolerance, const CPolyline& polyline, FittedArc& arc,
                               Point2d startTangent);

}  // namespace arcfit
