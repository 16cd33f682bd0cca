#pragma once
// MatSideTracer: joins loose cutter-location points into chains. The input
// is the set of tagged points the cutter-location net reports (the bends of
// its lines, or the crossings of its lines with a level), each tagged with
// the kind of line it lies on and the direction of the line there (CLPoint
// tag: 1 and 2 on x lines, 3 and 4 on y lines). The tracer takes the first
// remaining point, walks from it to near neighbours in both directions, and
// keeps the walk on one side of the line (the material side) as long as a
// candidate on that side exists. The operations turn each chain into a
// pass.
//
// Neighbours are points within the given distance in XY (model units, mm);
// the operations pass a little over the net's diagonal spacing. A point is
// used once: it joins a chain, or is skipped because the walk passed it.
//
// One tracer serves one Trace call at a time, on the calling thread.
#include <vector>

#include "camlib/cl_point_list.h"

struct Point;

class MatSideTracer {
public:
    MatSideTracer() = default;

    // Traces every input point into chains appended to `chains`, in the
    // order they are begun; the input list is emptied. Returns false when
    // some chain began with a point that had no neighbour at all (such a
    // chain of one point is still appended, and tracing goes on with the
    // points left); true otherwise, also for an empty input.
    bool Trace(ClPointList& points, std::vector<ClPointList>& chains, double distance);

    // Whether the direction v (not necessarily a unit vector; a zero vector
    // counts as true) lies on the material side of a point of this tag:
    // the z component of v × axis(tag) is not negative, with the axis
    // (1, 0, 0) for tag 1, (0, 1, 0) for 3, (0, −1, 0) for 4 and (−1, 0, 0)
    // for every other tag.
    static bool Side(int tag, const Point& v);

private:
    // Fills inRange_ with the live points within the distance of c in XY,
    // in input order; true when there is any.
    bool FindInRange(const CLPoint& c);
    void Remove(int i);
    bool TraceChain(int start, ClPointList& chain);
    // Extends the chain by one point from cur; false when no point follows.
    bool Step(CLPoint& cur, Point& dir, bool& side, ClPointList& chain);

    std::vector<int> inRange_;
    std::vector<int> setAside_;
    std::vector<double> keys_;
    std::vector<CLPoint> points_;  // the input, in order
    std::vector<char> alive_;
    int head_ = 0;                 // no live point before this one
    double distSq_ = 0.0;

    // Live points by grid cell of at least the neighbour distance, in input
    // order within each cell; unused (grid_ false) when a coordinate or the
    // distance is not finite, and every point is then scanned.
    bool grid_ = false;
    double x0_ = 0.0, y0_ = 0.0, cell_ = 1.0;
    int gx_ = 1, gy_ = 1;
    std::vector<int> cellBegin_;
    std::vector<int> cellItems_;
};
