#pragma once
// The cap of an extruded plate as one triangle mesh on shared corners in
// single precision, the precision in which the plate's facets are stored
// and written: the tessellator's triangles of the region, mended so that
// the plate built on them (its top and bottom caps and a wall on every side
// of the cap's border) is a closed 2-manifold whose every facet has an
// area and a normal that agrees with its winding as an STL reader computes
// it. Coordinates are millimetres, seen from +Z.
#include <array>
#include <utility>
#include <vector>

#include "rivelto/contour_tessellator.h"

namespace rivelto_extrude {

struct PlateCap {
    std::vector<std::pair<float, float>> corners;  // x, y, on the grid
    std::vector<std::array<int, 3>> triangles;     // corner numbers, counter-clockwise seen from +Z
    // The spacing of the grid the corners lie on: the step of single
    // precision at the largest coordinate (at 1 mm when all are smaller), so
    // that the whole plate holds one precision and no side is shorter.
    float grid = 0;
};

// The triangles, all of one winding, on corners rounded to the grid, turned
// counter-clockwise; a triangle with two corners that the grid makes one is
// left out (its other two sides are then one side run both ways), and so is
// a sliver that the rounding lays over the triangle beside it (the two run
// one side the same way; the smaller goes).
PlateCap MakePlateCap(const std::vector<ContourTessellator::Triangle>& triangles);
// The same for triangles delivered in parts (all parts of one winding once
// each part is turned counter-clockwise), taken in order as one list.
PlateCap MakePlateCap(const std::vector<std::vector<ContourTessellator::Triangle>>& parts);

// Takes out every triangle that is not sound, that is, that has no area or
// runs clockwise at the top or at the bottom as a reader of the stored
// facets finds it (admesh computes the normal partly in single precision
// and gives none below 1e-12). Such a triangle's middle corner lies on its
// longest side (or, after the rounding to single precision, just beyond
// it). The triangle across that side is split at the middle corner into
// two; with none across, the border runs through the middle corner instead,
// along the same line. The region covered stays the same, and no other
// triangle is left with a corner on its side. Where a split leaves a sliver
// over the triangle beside it (a needle whose short side is a step of the
// grid), the sliver is left out.
void MendFlatCapTriangles(PlateCap& cap);

// Where the cap's border passes through one corner more than once (outlines
// that touch at a corner or cross there, an outline that touches itself),
// the triangles about that corner fall into fans, each between two sides of
// the border. Each fan but the first gets a corner of its own, moved from
// the shared one into its fan, so that no edge of the walls is shared by two
// fans and the plate changes by a sliver no machine can cut:
// - along the middle of the fan's angle by four steps of the grid
//   (about 3e-5 mm for a plate within 100 mm of the origin), or by longer
//   steps, doubled up to half the fan's reach, where a narrow fan needs one
//   to hold a point of the grid, or by shorter ones where a small fan would
//   turn a triangle over;
// - else to the nearest point of the grid that fits, up to 64 of its steps
//   away;
// - else, when the fan is on the whole narrower than 64 such steps (its
//   area under that of a strip that wide and as long as the fan reaches
//   from the corner: a crumb or needle the tessellator left where sides
//   nearly meet), the fan is left out, and the corners are looked at again.
// True when the border then passes through every corner once; false where a
// fan fits none of those places and is no crumb, or where crumbs were still
// left out at the last of its passes: the plate built on the cap is then not
// a closed 2-manifold at that corner.
bool SeparateTouchingFans(PlateCap& cap);

// The sides of the border, each (from, to) with the cap on its left: the
// triangles' sides that no other triangle runs the other way, in the order
// of the triangles.
std::vector<std::array<int, 2>> CapBorder(const PlateCap& cap);

}  // namespace rivelto_extrude
