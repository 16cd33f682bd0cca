#pragma once
// The cut-out of the tables of parts made of triangles, as a user's set-up
// calculates it: the part placed (turned and moved), cut out of its whole
// stock (the box round it, as thick as the part) with a flat cutter
// (tolerance kCutoutTolerance, stepdown kCutoutStepdown, plunged), written
// through the generic millimetre configuration and read back by LinuxCNC's
// rs274; the notice and the feeds read back, in the part's own frame.
// Millimetres.
#include "support/drop_fixtures.h"

#include "rv/point.h"
#include "rv/point2d.h"

#include <functional>
#include <string>
#include <vector>

namespace rivelto::test {

// rs274 prints four decimals of the program's three: each end of a move
// lies this far from where it was meant, mm.
inline constexpr double kPrinted = 0.0006;
inline constexpr double kCutoutTolerance = 0.025;
inline constexpr double kCutoutStepdown = 2.5;

// A turn by `degrees` about the origin, then a shift.
struct PartPlacement {
    double degrees = 0.0, dx = 0.0, dy = 0.0;

    Point Apply(const Point& p) const;
    Point Undo(const Point& p) const;
};

struct Cut {
    Point a, b;
};

struct Calculated {
    std::wstring notice;
    // The feeds read back, in the part's own frame.
    std::vector<Cut> cuts;
    // Every move's end, rapid or feed, in the part's own frame: the path of
    // the cutter's tip from where the program first sends it (rs274 starts
    // at the machine's origin, which the program leaves at once).
    std::vector<Point> path;
};

// The part placed, cut out of its whole stock with a flat cutter of the
// diameter, written and read back by rs274; the test fails where the set-up
// or rs274 does.
void CalculateAndReadBack(const std::vector<camlib::test::Triangle>& part, double thickness,
                          const PartPlacement& placement, double diameter, Calculated& out);

// The distance in XY from (px, py) to the cut.
double SegmentDistance(double px, double py, const Cut& s);

// The cuts at height z (both ends within what rs274 prints).
std::vector<Cut> AtLevel(const std::vector<Cut>& cuts, double z);

// The distance in XY from p to the nearest of the cuts.
double DistanceToCuts(const Point& p, const std::vector<Cut>& cuts);

// Whether (x, y) lies inside the closed polygon (crossings of a ray to +x).
bool InsidePolygon(double x, double y, const std::vector<Point2d>& loop);

// The distance from (x, y) to the closed polygon's sides.
double PolygonDistance(double x, double y, const std::vector<Point2d>& loop);

// Along the sides of the loops, every 0.05, each loop with the part on its
// left: where a disc of the radius touching the side from the free side (a
// hair off it) stands clear of the part (`clear` of its centre), how far
// beyond the radius the side lies from the cuts; the largest, and where.
double WallLeftUncut(const std::vector<std::vector<Point2d>>& loops, double radius, const std::vector<Cut>& cuts,
                     const std::function<bool(double, double)>& clear, Point2d& at);

}  // namespace rivelto::test
