#pragma once
// MachineRegion::Polylines: the area in XY to which an operation's cutting
// is confined, as closed outer contours and islands (holes) in float
// precision, model units (millimetres). The constructors that take contours
// orient them, outer contours counter-clockwise and islands clockwise, so
// that a point lies in the region when its winding numbers about all the
// outlines add up to more than zero: inside an outer contour counts +1,
// inside an island -1. Heights play no part.
//
// A plain value, copied whole; the set-up builds one, the surface operations
// keep their own and the link methods test points against the set-up's.
#include <memory>
#include <string>
#include <vector>

#include "rv/bounding_box.h"
#include "rv/polylinef.h"

struct Point;

namespace MachineRegion {

class Polylines {
public:
    // Outer contours, each a closed outline (the last vertex joins the first).
    std::vector<CPolylinef> outers;
    // Islands: closed outlines whose inside is excluded.
    std::vector<CPolylinef> islands;

    Polylines() = default;
    // Outer contours whose orientation is not counter-clockwise (clockwise
    // or undefined) are reversed; islands that run counter-clockwise are
    // reversed, others left as they are.
    Polylines(std::vector<CPolylinef> outerContours, std::vector<CPolylinef> islandContours);
    // No islands; the outer contours oriented as above.
    explicit Polylines(std::vector<CPolylinef> outerContours);

    void Clear();
    // At least one outer contour (islands alone do not count).
    bool HasContours() const { return !outers.empty(); }
    // The point's XY, narrowed to float, lies in the region: the sum of its
    // winding numbers about every outer contour and island is positive. An
    // outline of fewer than 3 vertices adds nothing.
    bool Contains(const Point& p) const;
    // The box of every outline; invalid when there is none.
    BoundingBox GetBounds() const;
};

// The name of this kind of region: "Polyline Region".
std::string GetName();

}  // namespace MachineRegion

// A new region made by the two-list constructor.
std::shared_ptr<MachineRegion::Polylines> MakeRegionPolylines(std::vector<CPolylinef> outers,
                                                              std::vector<CPolylinef> islands);
