#pragma once
// The triangles of the relief's closed solid, as grid points: a top that
// keeps only where the relief bends, and the back under its outline.
//
// The grid is cut into rectangles by halving the longer side until each
// rectangle's grid points lie within half the tolerance of one plane (or it
// is a single cell). The corners of all rectangles, with the border points
// the caller asks for, are the top's vertices; each rectangle is
// triangulated from every vertex on its sides. Neighbours therefore share
// every vertex along their common side (no T-junction), every triangle has
// positive area and turns anticlockwise seen from above, and the triangles
// tile the grid's rectangle exactly once: the top cannot fold. Its height
// lies within the tolerance of the grid's own surface (two triangles per
// cell, split from (ix, iy) to (ix + 1, iy + 1)) everywhere: a single cell
// is split the same way.
#include <cstdint>
#include <vector>

// Three grid points, index ix + iy·W, anticlockwise seen from above.
struct GridTriangle {
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
};

struct ReliefSolidMesh {
    std::vector<GridTriangle> top;
    // The top's vertices on the grid's border, anticlockwise seen from
    // above, from (0, 0) on: the outline of the walls and the back.
    std::vector<std::int32_t> outline;
    // The outline's polygon triangulated, anticlockwise seen from above.
    std::vector<GridTriangle> back;
};

// heights: w × h world heights (mm), index ix + iy·w, w and h at least 2
// (the plane test measures heights only, so the spacings do not matter).
// keep: w × h flags, the border points that must be vertices (the corners
// always are); on return the flags of all the top's vertices. tolerance: mm,
// the largest vertical distance of the top from the grid's surface.
ReliefSolidMesh BuildReliefSolidMesh(int w, int h, const std::vector<double>& heights, double tolerance,
                                     std::vector<char>& keep);
