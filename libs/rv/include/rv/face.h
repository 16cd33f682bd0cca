#pragma once
// The triangle of the program's meshes: three corners and a normal in single
// precision, in model units (millimetres).
//
// Winding and normal agree when (p1 − p3) × (p2 − p3) points the way of
// `normal` (see CheckOrder): seen from the side the normal points to, the
// corners then run counter-clockwise.
#include <cstdint>
#include <vector>

#include "rv/point.h"

class RigidTransform;
struct BoundingBox;

struct CFace {
    Pointf p1;
    Pointf p2;
    Pointf p3;
    Pointf normal;  // unit length when computed here, as stored otherwise

    CFace() = default;
    // The corners a, b, c and the normal n, each rounded to float; the normal
    // is stored as given.
    CFace(const Point& a, const Point& b, const Point& c, const Point& n);

    // Corner i (0, 1 or 2); any other index throws the C string
    // "Illegal Index".
    Pointf& Vertex(int i);
    const Pointf& Vertex(int i) const;
    Pointf& Normal() { return normal; }
    const Pointf& Normal() const { return normal; }
    void GetVertices(Pointf& a, Pointf& b, Pointf& c) const
    {
        a = p1;
        b = p2;
        c = p3;
    }

    // True when the winding agrees with the stored normal (the cosine of the
    // angle between them is positive). False for a degenerate face or a zero
    // normal.
    bool CheckOrder() const;
    // Swaps p1 and p2 when CheckOrder is false; nothing else.
    void FixOrder();
    // Sets the normal from the winding, unit length. A face whose winding
    // cross product is not longer than 1e-5 keeps its old normal.
    void RecomputeNormal();
    // False when an edge is shorter than 1e-5 (an edge of exactly 1e-5
    // passes) or the winding cross product is exactly zero.
    bool IsValid() const;
    // Multiplies the corners by f (rounded to float); the normal is kept.
    void Scale(double f);
    // Per-component minimum and maximum of the three corners.
    void GetBounds(Point& min, Point& max) const;
};

// A face that is moved through transforms; every CFace operation applies.
struct CFace2 : CFace {
    CFace2() = default;
    explicit CFace2(const CFace& face) : CFace(face) {}

    // Moves the corners by t.Apply (forward) or t.ApplyInverse and sets the
    // normal to the winding cross product, made unit length when it is
    // longer than 1e-5 (left short otherwise). Precondition, asserted:
    // CheckOrder() holds.
    void Transform(const RigidTransform& t, bool forward);
};

// The box of every corner of the faces; invalid for an empty list.
BoundingBox GetBoundingBox(const std::vector<CFace>& faces);
BoundingBox GetBoundingBox(const std::vector<CFace2>& faces);

// One triangle of an indexed corner list.
struct TriangleIndices {
    std::int32_t i0 = 0;
    std::int32_t i1 = 0;
    std::int32_t i2 = 0;

    // The face with corners a = corners[i0], b = corners[i1],
    // c = corners[i2] and the normal (a − c) × (b − c) made unit length; a
    // degenerate triangle keeps the zero normal. The indices must lie in the
    // list (asserted).
    CFace2 GetFace(const std::vector<Point>& corners) const;
    // That normal alone.
    Pointf GetNormal(const std::vector<Point>& corners) const;
};
