#pragma once
// Triangle soups as mesh exporters write them: every triangle with its own
// copy of its corners, in single precision, normals outward. Coordinates in
// millimetres.
#include <functional>
#include <vector>

#include "rv/face.h"
#include "rv/point.h"
#include "rv/polylinef.h"

namespace rivelto::test {

// The triangle a, b, c, its corners ordered so that its winding normal
// points to the side of `outside`, with that unit normal.
CFace Oriented(const Point& a, const Point& b, const Point& c, const Point& outside);

// A through hole of a plate: centre (x, y) and radius.
struct PlateHole {
    double x;
    double y;
    double radius;
};

// A plate from z = 0 to z = thickness made of square cells of side `cell`
// in a row along X from the origin, each with one through hole at its
// centre, a regular polygon of `sides` corners (a multiple of 8) with a
// corner on the +X ray. The cells' sides carry the rays of the hole's
// corners, so the plate is one closed, consistently oriented mesh. Every
// fifth quad of the top face also writes a triangle with two equal corners,
// as some exporters do.
std::vector<CFace> PlateWithHoles(double cell, double thickness, int sides, const std::vector<double>& radii);
// The holes of that plate.
std::vector<PlateHole> PlateHoles(double cell, const std::vector<double>& radii);

// A UV sphere of `bands` latitude bands and `sectors` longitude sectors
// about centre; the triangles at the poles are written as quads with two
// equal corners.
std::vector<CFace> UvSphere(const Point& centre, double radius, int bands, int sectors);

// The closed box from lo to hi, 12 triangles.
std::vector<CFace> Box(const Point& lo, const Point& hi);

// An open sheet of nx x ny cells, two triangles each, whose corner (i, j)
// for i in 0..nx and j in 0..ny is at(i, j); normals from the winding.
std::vector<CFace> GridSheet(int nx, int ny, const std::function<Point(int, int)>& at);

// Counts of an exactly welded mesh (corners equal in every float bit).
struct MeshCounts {
    int vertices = 0;
    int edges = 0;
    int faces = 0;
    int edgesNotOfTwoFaces = 0;  // edges with one face or more than two
    int edgesSameWay = 0;        // edges that two faces run the same way
};
MeshCounts CountMesh(const std::vector<CFace>& faces);

// A float polyline of the points.
CPolylinef Line(std::initializer_list<Point> points);

// The same number of points, each within tolerance of the other's point at
// its place.
bool SamePoints(const CPolylinef& a, const CPolylinef& b, double tolerance);

}  // namespace rivelto::test
