#pragma once
// A plate with rectangles taken out of it, for the cut-out's tests: a
// rectangle inside the plate is an opening, one that reaches past the
// plate's side a slot or a notch open to it; islands stand in the openings.
// Its faces lie on the grid of the rectangles' sides, every corner shared
// exactly, wound outward. Millimetres, the plate standing on z 0.
#include "support/drop_fixtures.h"

#include <vector>

namespace camlib::test {

struct Rect {
    double x0, y0, x1, y1;
    bool Holds(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

// The plate's solid cells, and the cells' faces where they meet empty
// space.
struct CellPlate {
    std::vector<Rect> solid;
    std::vector<Triangle> triangles;
};

// The plate `thickness` high with the rectangles `taken` out of it and the
// `islands` standing in what they take.
CellPlate MakeCellPlate(const Rect& plate, const std::vector<Rect>& taken, double thickness,
                        const std::vector<Rect>& islands = {});

}  // namespace camlib::test
