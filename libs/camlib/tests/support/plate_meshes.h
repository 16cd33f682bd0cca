#pragma once
// The plates of hole_plate.h with through holes only, meshed the ways other
// programs mesh them rather than the way HolePlateTriangles does: a
// Delaunay triangulation of the top and bottom faces with extra points
// inside, and square tiles each fanned from a corner with the holes in
// strips. The same plate meshed several ways has the same shape, so
// whatever is calculated from it must come out alike. Millimetres; the
// plate's corner at the origin, its bottom on z = 0; closed meshes whose
// faces meet corner to corner. Both throw std::invalid_argument for a
// blind hole.
#include "support/hole_plate.h"

#include <cstddef>
#include <vector>

namespace camlib::test {

// Top and bottom faces: the Delaunay triangulation of the hole polygons'
// corners, the plate's edges split at about `spacing` and, when `inside`,
// a grid of points about `spacing` apart between (moved off the grid a
// little each, kept clear of the holes), less the triangles inside the
// holes. The walls of the holes in quads, or when `wallSpacing` is above 0
// the Delaunay triangulation of each wall rolled out flat, with points
// about that far apart along it in a few rows, laid back on the polygon's
// sides (a triangle that reaches over several sides cuts across the
// corners between, by up to wallSpacing² / 8 radii). Throws
// std::runtime_error when a triangulation fails its own check (every
// triangle counter-clockwise, the areas adding up).
std::vector<Triangle> DelaunayPlateTriangles(const HolePlate& plate, double spacing, double wallSpacing = 0.0,
                                             bool inside = true);

// Top and bottom faces in square tiles of side `tile` whose corners fall
// on every hole's centre; the sides of the tiles split at about
// `spacing`; every tile fanned from its lower left corner over the points
// round it (the triangles along the two sides from that corner have no
// area), but the 2 x 2 tiles round a hole, which are a strip between their
// border's points and the hole's polygon. Holes must be narrower than a
// tile and lie two tiles apart. Throws std::runtime_error when the faces
// fail their own check (no triangle turned over, the areas adding up).
std::vector<Triangle> TileFanPlateTriangles(const HolePlate& plate, double tile, double spacing);

// Top and bottom faces fanned from the plate's four corners, as a mesher
// that keeps no point but the corners does: each corner fans over the
// quarter of every hole's polygon that faces it (the slivers from one
// point to its hole), with one triangle to the next corner; the walls in
// quads. One hole, in the plate's middle, its sides a multiple of 4.
// Throws std::invalid_argument otherwise.
std::vector<Triangle> CornerFanPlateTriangles(const HolePlate& plate);

// The plate of CornerFanPlateTriangles whose faces are then split at random
// inner points (each triangle picked into three at a point rounded to
// floats, every triangle keeping an area), as a mesher that refines by
// splitting does, until the plate has about `triangles` triangles (top and
// bottom alike split, walls included): the slivers stay as long as the
// fan's, only thinner. The same seed gives the same mesh.
std::vector<Triangle> SplitCornerFanPlateTriangles(const HolePlate& plate, std::size_t triangles, unsigned seed = 10);

// Top and bottom faces in square tiles of side `tile`, each fanned from
// plate.sides points round its square, the rays from its centre at equal
// angles: a tile with a hole in its middle in a strip between those points
// and the hole's polygon of as many sides, the others fanned from their
// centre (about 54 × plate.sides triangles for the plate of hole_plate.h
// without its blind hole, tiles 20 wide); walls in quads. The tiles must
// cover the plate, the holes stand in tiles' middles, and the sides be a
// multiple of 8 (so that the tiles' corners are among the points). Throws
// std::invalid_argument otherwise.
std::vector<Triangle> RadialTilePlateTriangles(const HolePlate& plate, double tile);

// The triangles as the STL command opens a file that holds them: each
// corner written as a float, then the corners welded on a grid of 0.0025 mm
// and every triangle two of whose corners fall into one cell dropped (the
// others keep their float corners). A curve meshed finer than the grid
// loses slivers: its faces are left with cracks and its walls with gaps.
std::vector<Triangle> AsTheStlCommandOpensThem(const std::vector<Triangle>& triangles);

// The triangles as a program writes them in floats in a frame whose
// origin lies `offset` mm away along x and y (a part placed in an
// assembly), read back in this one: every corner rounded alike, by up to
// half the spacing of floats that far out.
std::vector<Triangle> WrittenAsFloats(std::vector<Triangle> triangles, double offset);

// One way of meshing a plate, named for a test's trace.
struct PlateMesher {
    const char* name;
    std::vector<Triangle> (*mesh)(const HolePlate&);
};
// The ways other programs mesh a plate with one hole in its middle (the
// plate of FineHolePlate or MiddleHolePlate) that put the same corners on
// its outline as CornerFanPlateTriangles: two Delaunay meshes (points
// inside, or the faces' borders alone), 10 mm tiles fanned with the hole
// in a strip, the corner fan split at random points (8,000 and 30,000
// triangles, two seeds) and the corner fan opened from an STL file
// (slivers dropped, cracks left). Whatever is calculated from the plate
// must come out the same from each.
std::vector<PlateMesher> SameCornerMeshers();

}  // namespace camlib::test
