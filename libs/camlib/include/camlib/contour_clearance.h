#pragma once
// Making a traced contour safe to cut. A contour traced on a
// cutter-location net is a chain of cutter positions a net spacing or so
// apart; the straight moves between them cut across the cutter's path
// round a convex corner, a needle or a holding tab, into the part.
// KeepContourClear turns such a contour into one the cutter can follow at
// any level without touching the part: where the cutter would touch, the
// path moves a little away from the part, or, where that does not clear
// it, rises onto the part. KeepTracedPassClear does the same for a pass cut
// at the heights it was traced at (a valley, an outline at the floor).
//
// Lengths are millimetres in the frame of the drop target; the drops ignore
// nothing (skipHidden false).
class CPolyline;
class drop_cutter;
namespace cam {
class DropCutterTarget;
}

// The spacing of drops along a path such that the cutter, moving straight
// between two positions where it touches nothing, enters nothing between
// them by more than half the tolerance: the chord of the cutter's largest
// circle (radius R = drop_cutter::MaxRadius) whose sagitta is t / 2,
// 2 sqrt(R t - t^2 / 4); the tolerance itself when that is smaller or not a
// number.
double ClearSampleStep(const drop_cutter& cutter, double tolerance);

// The contour (at least two points; a closed one repeats its first point
// at the end) with the part on the right of its travel, made safe from the
// floor up. It is cut into points no more than ClearSampleStep apart in XY
// (heights dropped), and the cutter is dropped at each from the floor:
//  - a point where it touches nothing above the floor stays, at the floor;
//  - one where it does is moved to the left of the travel (away from the
//    part) by the least distance up to maxPush (found to a tenth of the
//    tolerance) at which it touches nothing, and put at the floor;
//  - one that no such move clears but where the cutter rests lower (by
//    more than a tenth of the tolerance) moved by maxPush, as over a
//    holding tab beside the part it grazes, is moved by the least distance
//    at which it rests no more than a tenth of the tolerance above that,
//    and put at the height it rests at there;
//  - any other stays where it is, raised to the height at which the cutter
//    rests there.
// Between two such points, points placed the same way are inserted while
// they lie further apart than that step (after moves away from the part),
// and, where one of them is raised, while their heights differ or the
// point between them stands above the move by more than a tenth of the
// tolerance, down to gaps of a fifth of the tolerance in XY. Last the path
// is reduced by 0.2 of the tolerance. Raised to any level at or above the
// floor (RaiseZ), the cutter following the result enters the part by at
// most 0.7 of the tolerance. A closed contour stays closed; its XY ends
// stay in place unless moved as above.
//
// Drops in parallel (ParallelFor); the target is only read. Throws
// rv::Exception for a tolerance that is not a finite number above 0.
CPolyline KeepContourClear(const CPolyline& contour, const cam::DropCutterTarget& target, const drop_cutter& cutter,
                           double floor, double tolerance, double maxPush);

// The traced pass (at least two points at the heights the cutter rests at,
// a closed one repeating its first point at the end), its higher side on the
// right of travel, made safe to cut as it stands. It is cut into points no
// more than ClearSampleStep apart in XY, each with the pass's height there
// as its reference, and the cutter is dropped at each from the floor:
//  - where it rests no higher than the reference plus a tenth of the
//    tolerance, the point takes the height it rests at;
//  - else it is moved to the left of the travel (away from the higher side)
//    by the least distance up to maxPush (found to a tenth of the tolerance)
//    at which it does, and takes the height it rests at there;
//  - else it stays where it is, raised to the height it rests at.
// Between two such points, points settled the same way (the straight move
// between them their reference) are inserted while they lie further apart
// than that step, and while the midpoint stands above or below the move by
// more than a tenth of the tolerance, or, where the ends' heights differ by
// more than that, one of the quarter points does; down to gaps of a fifth of
// the tolerance in XY. Last the path is reduced by 0.2 of the tolerance. A
// closed pass stays closed.
//
// Every point of the result is a height the cutter rests at, so a pass over
// a ridge the tracer crossed climbs over it; the straight moves between the
// points enter the part by no more than about half the tolerance (the step's
// sagitta and the reduction). Drops skip nothing (skipHidden false); in
// parallel (ParallelFor), the target only read. Throws rv::Exception for a
// tolerance that is not a finite number above 0.
CPolyline KeepTracedPassClear(const CPolyline& pass, const cam::DropCutterTarget& target, const drop_cutter& cutter,
                              double floor, double tolerance, double maxPush);
