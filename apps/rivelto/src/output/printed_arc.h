#pragma once
// How far the arc a controller cuts from a G2/G3 block strays from the arc
// that was meant. A controller runs from where it stands (the printed start)
// to the printed end about the printed centre, turning the given way; it
// reads a start and an end at one angle as a full circle, and a start and an
// end at two radii as a spiral between them. A few thousandths of rounding
// can thus turn a short arc into a whole circle, or an arc the other way
// round: the writer compares the two and writes such an arc as chords.
#include <array>

// An arc in the XY plane, in one set of coordinates (the printed numbers).
struct PlaneArc {
    double cx = 0, cy = 0;  // centre
    double sx = 0, sy = 0;  // start
    double ex = 0, ey = 0;  // end
    bool ccw = false;       // counter-clockwise seen from +Z

    // The point at fraction t (0 to 1) of the way: its angle moves evenly
    // through the sweep (ArcSweepXY; a full turn when start and end lie at
    // one angle) and its radius evenly from the start's to the end's.
    std::array<double, 2> At(double t) const;
};

// The largest distance between the points at equal fractions of the way
// along the two arcs, taken at 64 even steps and the ends. Two arcs within d
// of each other this way are within d of each other as paths.
double ArcDeviation(const PlaneArc& a, const PlaneArc& b);

// A bound on that distance at every fraction of the way, found from the
// arcs' centres, radii, start angles and sweeps without sampling: never
// below ArcDeviation (the rounding of its sums allowed for), close above it
// where the arcs differ by a few rounded digits, far above it where their
// sweeps differ by much (a full circle for a short arc). NaN when a number is
// not finite.
double ArcDeviationBound(const PlaneArc& a, const PlaneArc& b);

// Whether ArcDeviation(a, b) <= allowed, settled by the bound where it is
// within allowed and by the samples otherwise: the same answer, most often
// without sampling.
bool ArcsWithin(const PlaneArc& a, const PlaneArc& b, double allowed);
