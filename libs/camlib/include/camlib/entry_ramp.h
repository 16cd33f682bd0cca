#pragma once
// Entry ramps: two ways to bring the cutter down to a cutting level while it
// moves sideways instead of plunging straight down. MakeHelix winds down
// about a point; EntryRamp descends along the pass that is about to be cut.
// Both give a polyline that starts above the level and ends on it, cut at
// the plunge rate before the pass.
//
// Lengths are millimetres; the length of a polyline here is its XY length.
// Angles are degrees above the horizontal, turned into radians with π taken
// as 3.14159, as the rest of the shop formulas do.
//
// An empty result means "no ramp here": the caller plunges instead.
#include <utility>

#include "rv/polyline.h"

struct Point;

// Replaces the points of helix by a helix about centre that starts on the
// circle of the given diameter at or just above top (at most one step's
// climb above it), winds down at angleDeg (raised to 0.25 when smaller) and
// ends with the radial move in to centre at centre.z. Neighbouring points on
// the circle lie acos((r − 0.075) / r) radians apart, r = diameter / 2, so
// no chord strays more than 0.075 mm inside the circle. ccw: the helix turns
// counter-clockwise (seen from +Z) on the way down; clockwise otherwise.
// The helix stays empty when top is not above centre.z, when the radius is
// below 0.0375 mm (where that step is undefined), when the angle is 90
// degrees or more (no descent sideways: the caller plunges), or when an
// input is not finite.
void MakeHelix(CPolyline& helix, const Point& centre, double top, double diameter, double angleDeg, bool ccw);

// What the two ramp builders take of an EntryRamp.
struct RampSettings {
    // Degrees above the horizontal; at least 0.25 and below 90.
    double angle = 3.0;
    // A back-and-forth ramp on a closed pass that returns to its start is
    // made of an even number of legs of about this length, mm.
    double maxLeg = 25.0;
    // The ramp ends where it began: the pass's first point.
    bool returnToStart = false;
};

// A ramp along a pass. Construct with the pass, set angle, returnToStart
// (and maxLeg), then Calculate.
class EntryRamp {
public:
    explicit EntryRamp(CPolyline pass) : path(std::move(pass)) {}

    // Fills ramp and pathAtDepth for a descent from top to bottom (mm).
    // Returns false, with both results empty and done set, for a pass of
    // fewer than 2 points; true otherwise. An angle below 0.25 is stored as
    // 0.25. An angle of 90 or more gives no ramp (done stays false), as
    // does a pass without XY length or heights that are not finite, and a
    // descent that would need more than kMaxRampPoints points (a pass far
    // shorter than the descent); pathAtDepth is then the pass raised to
    // bottom. A closed pass (first point == last point) without
    // returnToStart has path replaced by the pass restarted where the ramp
    // reaches bottom.
    bool Calculate(double top, double bottom);

    // Degrees; default 3.
    double angle = 3.0;
    // mm; default 25.
    double maxLeg = 25.0;
    bool returnToStart = false;
    // The pass to enter.
    CPolyline path;
    // Result: the descent from above the level down to it, ending at the
    // point where pathAtDepth starts.
    CPolyline ramp;
    // Result: the pass with every point raised to at least bottom.
    CPolyline pathAtDepth;
    // Result: the pass was ramped as an open path.
    bool openPath = false;
    // Result: a ramp was made or the pass was too short.
    bool done = false;
};

// The largest number of points a ramp may hold; a longer one is not made.
inline constexpr int kMaxRampPoints = 1000000;

// The ramp along an open pass: the first L = H / tan(angle) of the pass,
// walked backward to its start (back and forth over the pass when it is
// shorter than L), with H the descent (halved, and the ramp going out and
// back, for returnToStart). Heights climb from bottom at the pass's start.
// atDepth = the pass raised to bottom. The pass must have XY length.
void RampAlongOpenPath(const CPolyline& pass, CPolyline& atDepth, CPolyline& ramp, double top, double bottom,
                       const RampSettings& settings);

// The ramp along a closed pass: without returnToStart the first L of the
// pass (whole turns first when the pass is shorter), descending from top,
// and the pass restarted where the ramp ends; with returnToStart an even
// number of legs back and forth from the pass's first point, pass
// unchanged. atDepth = the (restarted) pass raised to bottom. The pass must
// have XY length.
void RampAlongClosedPath(CPolyline& pass, CPolyline& atDepth, CPolyline& ramp, double top, double bottom,
                         const RampSettings& settings);

// The closed pass restarted at the point that lies s mm along it (XY),
// closed again by repeating that point at the end. A pass of fewer than 2
// points, or an s not less than the pass's length, comes back unchanged.
CPolyline StartAtLength(const CPolyline& pass, double s);
