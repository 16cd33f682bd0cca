#pragma once
// cam::SimpleLinker: puts passes in an order that shortens the rapid travel
// between them. Each pass is a segment from its first to its last point in
// XY; the linker only chooses the order in which the segments are visited,
// it never joins, splits or reverses them.
//
// Travel cost of a move from a to b: (xWeight · (b.x − a.x))² + (b.y − a.y)²,
// a squared distance in which x differences count 0.9 times. The cost of an
// order is the sum of the costs from each segment's end to the next
// segment's start; its travel length the same sum of plain XY distances.
// Lengths are millimetres.
//
// Runs on the calling thread and shares nothing; from 65 segments on,
// calculate makes its candidate orders on the calculation's thread pool.
#include <vector>

#include "rv/point2d.h"

struct Point;
class CPolyline2d;

namespace cam {

struct LinkSegment {
    Point2d start;  // the pass's first point
    Point2d end;    // the pass's last point
    int index = 0;  // the pass's position in the caller's list
};

// The travel cost of a move from a to b.
inline double LinkCost(const Point2d& a, const Point2d& b, double xWeight)
{
    const double dx = xWeight * (b.x - a.x);
    const double dy = b.y - a.y;
    return dx * dx + dy * dy;
}

class SimpleLinker {
public:
    // The segments in their current order.
    std::vector<LinkSegment> segments;
    // Weight of x differences in the travel cost.
    double xWeight = 0.9;

    void AddSegment(const Point2d& start, const Point2d& end, int index);
    // x and y of the points are taken.
    void AddSegment(const Point& start, const Point& end, int index);

    // Orders the segments. Up to 2000 segments: the cheapest of the order
    // given and the greedy nearest-start orders from every segment but the
    // first (equal costs keep the earlier candidate, the order given first).
    // Above 2000: the greedy order from the first segment, even when it
    // costs more than the order given. With 3 or more segments logs the
    // travel kept and saved at info level.
    void calculate();

    // The travel cost and the travel length of the current order.
    double TravelCost() const;
    double TravelLength() const;

private:
    void Solve();
};

// The largest number of segments for which every greedy start is tried.
inline constexpr int kSimpleLinkerFullSearchLimit = 2000;

// Reorders the polylines (each a pass from its first to its last point).
// Empty polylines carry no pass and are removed. Returns the travel length
// after ordering over the travel length before, or 0 when the length before
// is 0.
double LinkPolylines(std::vector<CPolyline2d>& polylines);

// Reorders whole groups of passes, each travelling from the first point of
// its first polyline to the last point of its last one (empty polylines do
// not count). Groups without any point are removed first. Returns the same
// ratio as LinkPolylines over the remaining groups.
double LinkPolylineGroups(std::vector<std::vector<CPolyline2d>>& groups);

}  // namespace cam
