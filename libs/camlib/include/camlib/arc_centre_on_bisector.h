#pragma once
// Puts the centre of a fitted arc where a machine controller will accept
// the arc move. The arc fitter centres a circle among the covered points,
// so the first and last of them (where the move starts and ends) may stand
// at radii up to twice the tolerance apart; controllers refuse an arc whose
// start and end radii differ by more than a few micrometres (or 0.1 % of
// the radius), which on small radii such a fit easily exceeds.
//
// Lengths are millimetres, angles radians, measured in XY.
class CPolyline;
struct FittedArc;

// Moves arc.centre onto the perpendicular bisector of arc.start and
// arc.end (the XY of pass[arc.startIndex] and pass[arc.endIndex]), to the
// point of it that keeps the largest radial deviation of the covered points
// smallest, so that both ends lie at one radius to rounding. When the ends
// coincide (closer than 1e-12 × the radius) the centre stays where it is.
//
// True, with centre, radius (= |start − centre|), sweep and rms rewritten,
// when every covered point lies within tolerance of the new circle and the
// points still turn about it in the arc's direction (arc.ccw), never back,
// through the sweep the arc moves will draw: at most a full turn, or more
// than a half turn when the ends lie closer than tolerance (the arc is then
// cut as two half circles). False, arc unchanged, otherwise (the run is
// then better cut straight), and for indexes that are not the pass's.
bool CentreArcOnBisector(const CPolyline& pass, double tolerance, FittedArc& arc);
