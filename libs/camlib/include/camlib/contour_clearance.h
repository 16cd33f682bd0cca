#pragma once
// The heights a 2-D path is cut at where the cutter meets something on its
// way. A cut-out's path, an exact offset of the part's outline at the floor,
// rides what the outline leaves out (a holding tab): it is raised to the
// height the cutter rests at and keeps its shape (RaiseWhereCutterRests).
// A pass traced on a cutter-location net and cut at the heights it was
// traced at (a valley, an outline at the floor) is made safe to cut by
// KeepTracedPassClear: where the cutter would rest higher than the pass, the
// pass moves a little away from the higher side, or climbs.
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

// The path (at least two points; a closed one repeats its first point at
// the end) at the floor, raised where the cutter rests on something. It is
// cut into points no more than ClearSampleStep apart in XY, each at the
// height at which the cutter, dropped there from the floor, comes to rest
// (the floor where it touches nothing). Between two points of which one is
// raised, points placed the same way on the straight line between them are
// inserted while their heights differ, or the point between them stands
// above the move, by more than a tenth of the tolerance, down to gaps of a
// fifth of the tolerance in XY. Last the path is reduced by 0.2 of the
// tolerance. Every point stays on the path's XY line: a holding tab raises
// the path and never moves it, and the points grow with the path's length
// and the heights' changes along it, not with how a tab meets a corner.
// Raised to any level at or above the floor (RaiseZ), the cutter following
// the result enters what it rides by at most 0.7 of the tolerance (half of
// it between drops, a fifth where it climbs, the reduction's share).
//
// Drops in parallel (ParallelFor); the target is only read. Throws
// rv::Exception for a tolerance that is not a finite number above 0.
CPolyline RaiseWhereCutterRests(const CPolyline& path, const cam::DropCutterTarget& target,
                                const drop_cutter& cutter, double floor, double tolerance);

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
