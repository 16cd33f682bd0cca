#pragma once
// Parts like the ones machinists bring, generated from a seed (the same
// triangles on every run and machine): a terrain sheet, a closed part with
// an undercut, a block with upright walls and pockets. Millimetres; each
// comes as triangles (corners rounded to floats, as the cutting surface
// keeps them) with the mesh geometry and the stock box of a FinishPart.
#include "support/parallel_finish_fixtures.h"

namespace camlib::test {

// The terrain's XY window and its mesh spacing. The height field is the
// same whatever window and spacing: a crop or a coarser mesh of the full
// sheet shows the same ridges and valleys.
struct TerrainWindow {
    double x0 = 0, y0 = 0, x1 = 60, y1 = 60;
    double cell = 60.0 / 160;  // the full sheet: 2 x 160 x 160 = 51,200 triangles
};

// An open sheet (no sides, no bottom; its boundary edges and those of
// three small holes belong to one triangle only) over rolling hills between
// z = -1 and 16: sharp-crested ridges, narrow V valleys, and single
// raised mesh corners (bumps 0.15 to 0.6 high, one cell wide) scattered
// between where stepover lines run. Stock: the window, -2 .. 18.
FinishPart TerrainSheet(unsigned seed, const TerrainWindow& window = {});

// A closed prism of T profile turned by a seeded angle: a base slab 2 high,
// a stem, and a cap 3 thick overhanging the stem by 7 on each side, 11 high
// in all; the cap's underside hangs over a gap 6 high no cutter from above
// reaches. Every edge belongs to two triangles. Stock -30 .. 30, 0 .. 14.
FinishPart OverhangPart(unsigned seed);

// A closed block 40 x 30 x 10 whose top is cut by seeded pockets,
// rectangular and round (upright walls on a 0.5 mm grid, flat floors 2 to
// 6 deep, some overlapping), watertight (walls of different heights meet
// at T-junctions). Stock 0 .. 40, 0 .. 30, 0 .. 12.
FinishPart PocketBlock(unsigned seed);

// A base slab 40 x 30 x 2 carrying walls thinner than any cutter (0.6 to
// 1.0 thick): an open tray turned by a seeded angle, a round tube (24
// facets) and two free-standing fins at seeded angles, each 5 to 9 high
// above the slab, each piece an upright prism without a bottom face set on
// the slab (its walls meet the slab top along no shared edge).
// Stock 0 .. 40, 0 .. 30, 0 .. 12.
FinishPart ThinWalledPart(unsigned seed);

// How many edges of the triangles belong to exactly one of them (corners
// compared exactly).
std::size_t OpenEdgeCount(const std::vector<Triangle>& triangles);

}  // namespace camlib::test
