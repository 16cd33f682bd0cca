#pragma once
// The feature part of the whole-job tests: a plate with a dome, a pocket,
// two through holes and a blind hole, meshed finely and written as a binary
// STL. Lengths in millimetres; the plate's bottom at z = 0. Open CASCADE
// stays in the .cpp file.
#include <string>
#include <vector>

namespace rivelto::test {

struct FeatureHole {
    double x = 0, y = 0;   // the axis
    double diameter = 0;
    double bottomZ = 0;    // 0 for a hole through the plate
};

struct FeaturePart {
    // The plate: x -40..40, y -30..30, z 0..12.
    double minX = -40, maxX = 40, minY = -30, maxY = 30, thickness = 12;
    // The dome: the upper half of a sphere of radius 15 centred on the
    // plate's top at (domeX, domeY, 12).
    double domeX = -18, domeY = 0, domeRadius = 15;
    // The pocket: 20 × 12, 4 deep from the top (floor at z 8), square
    // corners, x 8..28, y 6..18.
    double pocketMinX = 8, pocketMaxX = 28, pocketMinY = 6, pocketMaxY = 18, pocketFloorZ = 8;
    // Two Ø6 through holes and a Ø3 hole 6 deep (bottom at z 6).
    std::vector<FeatureHole> holes{{12, -18, 6, 0}, {28, -18, 6, 0}, {34, 0, 3, 6}};
    double topZ() const { return thickness + domeRadius; }  // the dome's top, 27

    // Features seen from below (written with belowToo): a pocket opening in
    // the bottom, x -36..-20, y -27..-19, 5 deep (its ceiling at z 5); a Ø10
    // counterbore 4 deep from the bottom at (0, 22) under a Ø5 hole through
    // the rest; the plate's bottom edges chamfered 1.5 at 45°.
    double underMinX = -36, underMaxX = -20, underMinY = -27, underMaxY = -19, underCeilingZ = 5;
    double boreX = 0, boreY = 22, boreDiameter = 10, boreDepth = 4, boreInner = 5;
    double chamfer = 1.5;
};

// Writes the feature part as a binary STL to `path` (chord deviation
// 0.01 mm) and gives its measures; with belowToo, with its features seen
// from below.
FeaturePart WriteFeaturePartStl(const std::string& path, bool belowToo = false);

}  // namespace rivelto::test
