#pragma once
// A plate with round openings, as a machinist draws one: 100 x 60 x 10 mm
// on the floor, four through holes of 8 mm centred 10 mm in from its
// corners and a blind hole of 6 mm, 5 deep, in its middle. The holes'
// walls are polygons with their corners on the circle (the mesh's own cusp,
// HolePlate::Cusp, lies between them). Millimetres; the plate's corner at
// the origin.
#include "support/drop_fixtures.h"

#include <vector>

namespace camlib::test {

struct PlateHole {
    double x = 0.0, y = 0.0, diameter = 0.0;
    // Depth from the top; the plate's thickness or more: through.
    double depth = 0.0;
};

struct HolePlate {
    double sizeX = 100.0, sizeY = 60.0, thickness = 10.0;
    std::vector<PlateHole> holes = {{10, 10, 8, 10}, {90, 10, 8, 10}, {10, 50, 8, 10}, {90, 50, 8, 10}, {50, 30, 6, 5}};
    // Corners of each hole's wall; a multiple of 8.
    int sides = 48;

    // How far the middle of a wall's side lies inside the hole's circle.
    double Cusp(const PlateHole& hole) const;
    bool Through(const PlateHole& hole) const { return hole.depth >= thickness; }
};

// The plate as triangles facing out: every hole sits in a square tile of
// the top and bottom faces (fanned between the square and the hole's
// polygon), the rest of those faces in rectangles. Holes must lie in
// separate tiles 20 mm wide that fit the plate.
std::vector<Triangle> HolePlateTriangles(const HolePlate& plate);

// The fine hole: Ø3.6 at (20, 15), through the 40 × 30 × 5 plate of
// FineHolePlate.
inline constexpr PlateHole kFineHole{20.0, 15.0, 3.6, 5.0};
// A 40 × 30 × 5 plate with kFineHole through it, its wall of `sides`
// corners.
HolePlate FineHolePlate(int sides);

}  // namespace camlib::test
