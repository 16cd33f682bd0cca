#pragma once
// Lines against lines, a circle and triangles (model units). The line-line
// closest-point routines that start from a point are members of Point and
// Point2d.
#include "rv/point.h"

struct CFace;

// The segments p1–p2 and p3–p4: the closest points of their lines
// (Point::IntersectLines3d), accepted only when mua and mub both lie in
// [0, 1]. Returns 1 with pa, mua and mub written, else 0 with nothing
// written. Segments that pass each other at a distance (skew) still give 1:
// pa is then the point of the first segment nearest the second.
int IntersectSegments3d(const Point& p1, const Point& p2, const Point& p3, const Point& p4, double& mua,
                        double& mub, Point& pa);

// The shortest distance between the line through p1 and p2 and the line
// through p3 and p4 (Point::ClosestPointsOnTwoLines). False, with distance
// untouched, for a zero direction or parallel lines.
bool DistanceBetweenLines(const Point& p1, const Point& p2, const Point& p3, const Point& p4, double& distance);

// The unbounded line through p1 and p2 against the circle of radius about
// centre in the XY plane (z is ignored for the test and interpolated along
// the line for the points). Returns 2 with both crossings (t1 ≥ t2 for
// p1 ≠ p2), 1 for a tangent (disc within 1e-8 of 0; both points written and
// nearly equal), 0 with t1 = t2 = 0 and the points untouched for a miss or a
// line without XY extent. q = p1 + (p2 − p1)·t.
int IntersectLineCircle2d(Point p1, Point p2, const Point& centre, double radius, double& t1, double& t2,
                          Point& q1, Point& q2);

// The segment from a to b against a triangle. The hit is accepted within a
// margin of 1e-4 beyond the segment's ends and the triangle's edges (in
// their own parameters). The plane point is written to hit once the segment
// reaches the triangle's plane, even when the triangle itself is missed.
// False for a segment parallel to the plane (|n·(b − a)| < 1e-8) and for a
// degenerate triangle.
// IntersectSegmentFace uses the face's stored normal for the plane.
bool IntersectSegmentFace(const CFace& face, const Point& a, const Point& b, Point& hit);
bool IntersectSegmentTriangle(const Point& t0, const Point& t1, const Point& t2, const Point& a, const Point& b,
                              Point& hit);
// The same for the unbounded line through a and b.
bool IntersectLineTriangle(const Point& t0, const Point& t1, const Point& t2, const Point& a, const Point& b,
                           Point& hit);
