#pragma once
// The flank of a tapered end mill, seen as a profile: radius against height
// above the tip. All lengths in one unit (the caller's); angles in degrees
// between the flank and the tool axis. A straight tool has the angle 0.
//
// Each function returns 0 for an angle below 0, of 90 or more, or NaN: no
// flank rises at such an angle.

// The radius of the flank at height h above the tip of a tool of tip radius
// r with a corner of radius c: r + c·sin a + (h − c·(1 − cos a))·tan a.
// An angle of 0 gives r.
double TaperRadiusAtHeight(double c, double r, double angleDeg, double h);

// The height at which the same flank reaches radius R; the exact inverse of
// TaperRadiusAtHeight: (R − r − c·sin a) / tan a + c·(1 − cos a). A straight
// flank (angle 0) never reaches another radius: the result is then 0.
double TaperHeightAtRadius(double c, double r, double angleDeg, double R);

// The height over which a flank at the angle widens from radius r0 to r1:
// (r1 − r0) / tan a; 0 for the angle 0.
double TaperLength(double r0, double angleDeg, double r1);

// Grows a cutter's radii by an allowance x (the stock to leave), in place.
// The cutter is straight when radius is within 1e-8 of top.
//   ball nose (corner within 1e-8 of radius): straight: all three become
//     top + x; tapered: top and radius grow by x, corner = the new radius;
//   flat (corner within 1e-8 of 0): straight: top and radius become top + x;
//     tapered: both grow by x; either way the corner becomes x, so a grown
//     flat end mill is a bull nose with the allowance as its corner;
//   bull nose: straight: top and radius become top + x, corner grows by x;
//     tapered: all three grow by x.
void AdjustCutterForOffset(double& top, double& radius, double& cornerRadius, double x);
