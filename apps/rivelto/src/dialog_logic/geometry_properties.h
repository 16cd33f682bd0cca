#pragma once
// The texts of the geometry properties dialog ("Geometry Properties"): the
// part's extents and its size in the display unit, and for a polygon model
// its triangle count.
#include <array>
#include <string>

class CGeometry;

struct GeometryPropertyTexts {
    // Minimum X, Y, Z, maximum X, Y, Z, then size (maximum less minimum) X,
    // Y, Z: two decimals and " mm" in millimetres, three and " in" in
    // inches, rounded half away from zero, never "-0.00".
    std::array<std::wstring, 9> values;
    // "%ld Triangles" (translated) for a polygon model, the sum over its
    // objects; empty for any other geometry.
    std::wstring triangles;
};

// units 1 millimetres, 0 inches. Reads the geometry's cached extents.
GeometryPropertyTexts MakeGeometryPropertyTexts(CGeometry& geometry, int units);
