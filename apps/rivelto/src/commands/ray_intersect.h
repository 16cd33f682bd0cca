#pragma once
// Pick-ray tests of the 3-D view: a ray cast under the cursor (origin and
// direction from the view's unprojection, model millimetres) against an
// object's bounding box or a plane. The direction need not be unit length:
// a hit is origin + direction x t for the t found.
//
// Both are line tests: a hit behind the origin (negative t) counts. Neither
// ever answers true with a non-finite point; on false, hit is left unchanged.
struct Point;

// Slab test of the ray against the axis-aligned box boxMin..boxMax (faces
// included). On true, hit is the entry point: the smallest t at which the
// line is inside the box, which lies behind the origin when the origin is
// inside the box or the box wholly behind it. A ray that only grazes an edge
// or corner (entry and exit at the same t) misses. A ray parallel to an axis
// misses when its origin is outside that axis's slab; one lying in a face
// hits that face. A zero direction, or a NaN or infinite input, misses.
bool RayIntersectBox(const Point& origin, const Point& direction, const Point& boxMin, const Point& boxMax,
                     Point& hit);

// The ray against the plane through pointOnPlane with the given normal (of
// any non-zero length). t = normal.(pointOnPlane - origin) / normal.direction
// is rounded to single precision before it is applied, so a hit may lie off
// the plane by that rounding (about 6e-8 of |t|) times |direction|. False when
// t rounds to 0 (the origin on the plane), and when the ray is parallel to the
// plane, lies in it, or t or the hit is not finite.
bool RayIntersectPlane(const Point& origin, const Point& direction, const Point& normal, const Point& pointOnPlane,
                       Point& hit);
