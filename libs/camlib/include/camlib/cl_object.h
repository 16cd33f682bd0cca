#pragma once
// The objects of the cutter-location geometry: one per vertex, edge and
// triangle of the part, in single precision (model units), each carrying
// what the drop routines need precomputed (corners sorted by height, an
// upward unit normal, an edge's unit direction and slope) and flags that let
// a drop skip objects that cannot touch the cutter.
//
// After the geometry is built the objects are only read, by many drops on
// many threads at once.
#include <cstdint>

#include "rv/point.h"

namespace rv {

class cl_triangle;
class cl_line;
class cl_obj_point;

class cl_object {
public:
    virtual float GetMinZ() const = 0;
    virtual float GetMaxZ() const = 0;
    // The other object is of the same kind and each of its vertices lies
    // within 1e-5 of this one's at the same place in the stored order.
    // Flags and normals are not compared.
    virtual bool IsSame(const cl_object& other) const = 0;
    // Storage size of the concrete object in bytes.
    virtual int ByteSize() const = 0;
    // The object as its kind, or null.
    virtual const cl_triangle* AsTriangle() const { return nullptr; }
    virtual const cl_line* AsLine() const { return nullptr; }
    virtual const cl_obj_point* AsPoint() const { return nullptr; }
    // The object comes within radius of p in XY (radii below 1e-4 count as
    // 1e-4 for vertices and triangles, 1e-8 for edges).
    virtual bool IsWithinXY(const Point2d& p, double radius) const = 0;
    // The object meets the axis-parallel rectangle [min, max] in XY,
    // boundaries included. Conservative for triangles: one passing near a
    // corner of the rectangle may be reported as meeting it.
    virtual bool OverlapsRectXY(const Point2d& min, const Point2d& max) const = 0;
    virtual ~cl_object() = default;

    // From a mesh marked hidden; a drop may be asked to skip it.
    bool IsHidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }
    // Edge: horizontal within the direction tolerance; triangle: flat.
    bool IsHorizontal() const { return horizontal_; }
    // Edge: vertical within the direction tolerance; triangle: its normal is
    // horizontal (a degenerate triangle counts as vertical).
    bool IsVertical() const { return vertical_; }
    // Added as a marker of a vertical surface by the geometry.
    bool IsVerticalSurface() const { return verticalSurface_; }
    void SetVerticalSurface(bool marked) { verticalSurface_ = marked; }
    // The surface normal carried by the object: a triangle's own upward unit
    // normal, or the normal of the triangle an edge or vertex came from.
    const Pointf& GetNormal() const { return normal_; }
    void SetNormal(const Pointf& normal) { normal_ = normal; }

protected:
    cl_object() = default;
    explicit cl_object(const Pointf& normal) : normal_(normal) {}
    cl_object(const cl_object&) = default;
    cl_object& operator=(const cl_object&) = default;

    std::uint32_t hidden_ : 1 = 0;
    std::uint32_t horizontal_ : 1 = 0;
    std::uint32_t vertical_ : 1 = 0;
    std::uint32_t verticalSurface_ : 1 = 0;
    Pointf normal_;
};

// A vertex.
class cl_obj_point final : public cl_object {
public:
    cl_obj_point(const Point& position, const Point& normal);

    const Pointf& Position() const { return p_; }

    float GetMinZ() const override { return p_.z; }
    float GetMaxZ() const override { return p_.z; }
    bool IsSame(const cl_object& other) const override;
    int ByteSize() const override { return static_cast<int>(sizeof(*this)); }
    const cl_obj_point* AsPoint() const override { return this; }
    bool IsWithinXY(const Point2d& p, double radius) const override;
    bool OverlapsRectXY(const Point2d& min, const Point2d& max) const override;

private:
    Pointf p_;
};

// An edge, stored from its lower end to its upper end.
class cl_line final : public cl_object {
public:
    // The edge between a and b with the normal of its triangle. The direction
    // tolerance decides the flags: horizontal when it is at least |dir.z|,
    // vertical when it is at least |dir.x| and |dir.y| and the ends lie within
    // kUprightEdgeRun of each other in XY. Throws the C string
    // "rv::cl_line::cl_line() length is zero" when the ends, rounded to
    // floats, coincide.
    cl_line(const Point& a, const Point& b, const Point& normal, double directionTolerance);

    // The lower end (smaller or equal height) and the upper end.
    const Pointf& P1() const { return p1_; }
    const Pointf& P2() const { return p2_; }
    // Unit direction from P1 to P2.
    const Pointf& Direction() const { return dir_; }
    // 3-D length.
    float Length() const { return length_; }
    // Height gained per unit of XY length from P1 to P2 (never negative);
    // 100000 for a vertical edge.
    float Slope() const { return slope_; }

    float GetMinZ() const override { return p1_.z; }
    float GetMaxZ() const override { return p2_.z; }
    bool IsSame(const cl_object& other) const override;
    int ByteSize() const override { return static_cast<int>(sizeof(*this)); }
    const cl_line* AsLine() const override { return this; }
    bool IsWithinXY(const Point2d& p, double radius) const override;
    bool OverlapsRectXY(const Point2d& min, const Point2d& max) const override;

    static constexpr float kVerticalSlope = 100000.0f;
    // Largest XY run (mm) of an edge taken as vertical: far below any
    // machining tolerance, yet above the float rounding of a vertical edge
    // of a part turned about a horizontal axis.
    static constexpr double kUprightEdgeRun = 1e-4;

private:
    Pointf p1_;
    Pointf p2_;
    Pointf dir_;
    float length_ = 0.0f;
    float slope_ = kVerticalSlope;
};

// A triangle with its corners sorted by height, lowest first, and its own
// upward unit normal.
class cl_triangle final : public cl_object {
public:
    cl_triangle(const Point& a, const Point& b, const Point& c);

    // Corner i (0 lowest, 2 highest).
    const Pointf& Corner(int i) const { return i == 0 ? p0_ : (i == 1 ? p1_ : p2_); }

    float GetMinZ() const override { return p0_.z; }
    float GetMaxZ() const override { return p2_.z; }
    bool IsSame(const cl_object& other) const override;
    int ByteSize() const override { return static_cast<int>(sizeof(*this)); }
    const cl_triangle* AsTriangle() const override { return this; }
    bool IsWithinXY(const Point2d& p, double radius) const override;
    bool OverlapsRectXY(const Point2d& min, const Point2d& max) const override;

private:
    Pointf p0_;
    Pointf p1_;
    Pointf p2_;
};

}  // namespace rv
