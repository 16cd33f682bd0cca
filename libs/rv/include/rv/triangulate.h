#pragma once
// Delaunay triangulation of points in the XY plane (model units, mm) by
// incremental insertion with circumcircle tests, sweeping the points in
// increasing x inside a large enclosing triangle. z is carried along and
// never looked at. The enclosing triangle's corners count as infinitely far
// away in the circle tests, so the result covers exactly the convex hull of
// the points.
#include <cstdint>
#include <vector>

struct Point;

// One triangle: indices into the sorted point list and its circumcircle.
struct DelaunayTriangle {
    std::int32_t p1 = -1;
    std::int32_t p2 = -1;
    std::int32_t p3 = -1;
    double xc = 0.0;  // centre of the circumcircle, once computed
    double yc = 0.0;
    double r = -1.0;  // radius of the circumcircle (not squared); −1 until computed
    bool complete = false;  // no later point of the sweep can lie in the circumcircle

    DelaunayTriangle() = default;
    DelaunayTriangle(std::int32_t a, std::int32_t b, std::int32_t c) : p1(a), p2(b), p3(c) {}
};

// An edge between two point indices; −1 in both marks a cancelled edge.
struct DelaunayEdge {
    std::int32_t p1 = -1;
    std::int32_t p2 = -1;
};

// What Triangulate returns (as its int value).
enum class TriangulateResult : int {
    Done = 0,                // triangulated, outputs written
    TooFewPoints = 1,        // fewer than two points
    CoincidentPoints = 2,    // two points within 1e-5 of each other in XY
    BadCoordinate = 3,       // an x or y is NaN or infinite
    TooManyTriangles = 4,    // the open triangles reached 4 × n (or n too large for 32-bit indices)
    DegenerateTriangle = 5,  // a triangle of collinear points came up (rounding); no circle
};

// Triangulates points (only x and y used) and returns a TriangulateResult.
//
// On Done: points is sorted by increasing x (equal x by increasing y) and
// extended by the three corners of the enclosing triangle (indices n, n + 1,
// n + 2 for n input points); triangles holds exactly the result (any earlier
// content replaced), as indices into the sorted list, never referring to the
// enclosing corners; ntri is its size; when hullEdges is given it holds the
// edges of the outer boundary (the convex hull, with every input point on
// it), each once, oriented as in the removed outer triangle. A point on the
// circumcircle of a triangle does not remove it (co-circular points, as on a
// grid). Collinear points give no triangle: every boundary edge then comes
// twice, once from each side.
//
// On any other result nothing is written: points, triangles, ntri and
// *hullEdges are left as they were. Never throws for bad input (only
// std::bad_alloc).
int Triangulate(std::vector<Point>& points, std::vector<DelaunayTriangle>& triangles, int& ntri,
                std::vector<DelaunayEdge>* hullEdges);

// The circle through p1, p2 and p3 in XY: centre (xc, yc) and radius r.
// Returns false, writing nothing, when p1–p2 and p2–p3 are both level (y
// differences below 1e-8). Three collinear points on a line that is not
// level give an infinite or NaN centre and still return true.
bool BuildCircumCircle(const Point& p1, const Point& p2, const Point& p3, double& xc, double& yc, double& r);
