#pragma once
// Dropping a cutter along straight segments and polylines, and onto every
// point of a container. Coordinates are model units (mm). Every drop starts
// from the floor height, calls DropCutterTarget::Drop with skipHidden false
// and keeps the raised point.
//
// Errors: a step that is not greater than 0 (NaN included), or a segment
// without a finite length, throws rv::Exception before anything is added; a
// segment that would need more points than an int counts throws
// std::length_error (the calculation's out-of-memory case). Allocation
// failures pass through.
#include <memory>
#include <vector>

#include "camlib/cl_point_list.h"

struct Point;
class ArenaAllocator;
class CPolyline;
class drop_cutter;
namespace cam {
class DropCutterTarget;
}
namespace rv {
class progress;
}

// Appends n + 1 dropped points to the list, n = ceil(1 + d / step) with d
// the XY length of start-end: both ends included, evenly spaced in XY at
// d / n (always less than the step). The z of start and end plays no part.
// The points come from the arena with every flag bit clear, so bit 23 ends
// set only where the cutter rests on hidden geometry.
void DropAlongSegment(const cam::DropCutterTarget& target, ArenaAllocator& arena, ClPointPtrList& points,
                      const Point& start, const Point& end, double step, const drop_cutter& cutter, double floor);

// Appends int(1 + d / step) dropped points one step apart from the start
// along start-end (default flags); the last reaches the end only when d is a
// whole multiple of the step.
void DropAlongSegmentInto(const cam::DropCutterTarget& target, std::vector<CLPoint>& points, const Point& start,
                          const Point& end, double step, const drop_cutter& cutter, double floor);

// Cuts every segment of XY length d > maxStep into k = floor(0.5 + d /
// maxStep) equal parts (a gap under 1.5 steps gets no point), drops every
// point with DropPolylinePoints and replaces the polyline by the result. The
// vertices are expected at one height; new points are spaced evenly in XY
// whatever their heights. Marks the progress node done and returns true,
// also when cancelled (the caller asks the node).
bool DropAlongPolyline(const cam::DropCutterTarget& target, CPolyline& polyline, const drop_cutter& cutter,
                       double floor, double maxStep, std::shared_ptr<rv::progress> progress);

// The parallel drop of every point of a container, in place. Each returns
// true, also when cancelled: the caller asks the progress node whether to go
// on. A null node means no progress report and no cancellation.

// Chunks of 1000. Resets the node to the point count (unless it is already
// cancelled: a Cancel pressed before the call is kept), steps it per chunk
// and finishes it. A chunk that starts after cancellation drops nothing.
// Dropped points come back widened from float, x and y included.
bool DropPolylinePoints(const cam::DropCutterTarget& target, CPolyline& polyline, const drop_cutter& cutter,
                        double floor, std::shared_ptr<rv::progress> progress);
// Chunks of 1000; one step per point without a reset, a chunk stopping at
// the first step that reports cancellation; finishes the node.
bool DropPointList(const cam::DropCutterTarget& target, ClPointPtrList& points, const drop_cutter& cutter,
                   double floor, std::shared_ptr<rv::progress> progress);
// As DropPointList, with chunks of the pool's choosing.
bool DropPointVector(const cam::DropCutterTarget& target, std::vector<CLPoint>& points, const drop_cutter& cutter,
                     double floor, std::shared_ptr<rv::progress> progress);
