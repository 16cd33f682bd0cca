#pragma once
// Straight feeds between kept drop points that pass under the surface. The
// points of a dropped path rest on the part, but the feed from one to the
// next is a chord: where the surface between them bulges above it (a slope
// crossed by a rounded crest, a ridge, a bump between two drops) the
// cutter would cut into the part by the bulge. Lengths in mm.
class CPolyline;
class drop_cutter;
namespace cam {
class DropCutterTarget;
}

// Whether the cutter-location surface can stand more than `limit` above
// the chord of a gap of XY length `lengthXY` and rise `rise`: the vertical
// sagitta of an arc of the cutter's radius over the gap's 3-D length
// (where the surface is no rounder than the cutter, that is its most).
bool ChordCanHideBulge(const drop_cutter& cutter, double lengthXY, double rise, double limit);

// Splits every feed of `path` (dropped points in order, from the floor)
// where the surface can rise above it by more than the tolerance
// (ChordCanHideBulge) and the XY length exceeds the resolution: a drop at
// the XY midpoint of the feed is kept when it stands more than half the
// tolerance above the chord, or when a drop at a quarter point does (a
// flank bending into a crest on one side of the middle, a bulge beside a
// dip); each half is then looked at in turn, down to the resolution. Kept
// points are lowered to `ceiling` (no point of the path lies higher). The
// feeds are looked at and split on the thread pool in chunks of a fixed
// length: the path does not depend on the number of threads. Returns the
// number of points added. Throws rv::Exception for a tolerance or
// resolution that is not greater than 0.
int SplitFeedsUnderSurface(const cam::DropCutterTarget& target, CPolyline& path, const drop_cutter& cutter,
                           double floor, double tolerance, double resolution, double ceiling);
