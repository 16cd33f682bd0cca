#pragma once
// A 3-D point or vector of doubles, in model units (millimetres). The same
// type serves as a position and as a direction; angles are radians except in
// the operations whose names end in Deg. Plain value: no invariant, any
// component may hold any double, NaN and infinities included.
//
// Equality (==, !=) is by distance with the point tolerance of 1e-5 model
// units; IsEqualExact compares the components exactly. The scalar
// comparison AlmostEqual (1e-8) comes with this header.
#include <cmath>
#include <iosfwd>

#include "rv/almost_equal.h"
#include "rv/point2d.h"
#include "rv/pointf.h"

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Point() = default;
    Point(double px, double py, double pz) : x(px), y(py), z(pz) {}
    // Reads elements 0, 1 and 2.
    explicit Point(const double* xyz) : x(xyz[0]), y(xyz[1]), z(xyz[2]) {}
    // Exact widening.
    Point(const Pointf& p) : x(p.x), y(p.y), z(p.z) {}
    // (x, y, 0).
    explicit Point(const Point2d& p) : x(p.x), y(p.y), z(0.0) {}
    Point(const Point2d& p, double pz) : x(p.x), y(p.y), z(pz) {}

    void Set(double px, double py, double pz)
    {
        x = px;
        y = py;
        z = pz;
    }

    Point& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Point& operator/=(double s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Point& operator+=(const Point& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        return *this;
    }
    Point& operator-=(const Point& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        return *this;
    }
    Point operator*(double s) const { return {x * s, y * s, z * s}; }
    Point operator/(double s) const { return {x / s, y / s, z / s}; }
    Point operator+(const Point& q) const { return {x + q.x, y + q.y, z + q.z}; }
    Point operator-(const Point& q) const { return {x - q.x, y - q.y, z - q.z}; }

    // The component by value: 1 gives y, 2 gives z, any other index x.
    double operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }

    double LengthSquared() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSquared()); }
    double DistanceSquared(const Point& q) const
    {
        const double dx = x - q.x, dy = y - q.y, dz = z - q.z;
        return dx * dx + dy * dy + dz * dz;
    }
    double Distance(const Point& q) const { return std::sqrt(DistanceSquared(q)); }
    double DistanceXYSquared(const Point& q) const
    {
        const double dx = x - q.x, dy = y - q.y;
        return dx * dx + dy * dy;
    }
    double DistanceXY(const Point& q) const { return std::sqrt(DistanceXYSquared(q)); }
    double Dot(const Point& q) const { return x * q.x + y * q.y + z * q.z; }
    Point Cross(const Point& q) const { return {y * q.z - z * q.y, z * q.x - x * q.z, x * q.y - y * q.x}; }
    // The z component of Cross: x·q.y − y·q.x.
    double CrossZ(const Point& q) const { return x * q.y - y * q.x; }
    // Twice the signed area of the triangle (this, a, b) in the XY plane,
    // positive when the three run counter-clockwise.
    double Orient2d(const Point& a, const Point& b) const { return (a.x - x) * (b.y - y) - (b.x - x) * (a.y - y); }

    // Within 1e-5 of each other (a distance of exactly 1e-5 is equal);
    // false when the distance is NaN.
    bool operator==(const Point& q) const { return Distance(q) <= 1e-5; }
    // Further apart than 1e-5; also false when the distance is NaN.
    bool operator!=(const Point& q) const { return Distance(q) > 1e-5; }
    // Every component exactly equal; a NaN component never is.
    bool IsEqualExact(const Point& q) const { return x == q.x && y == q.y && z == q.z; }

    // Divides by the length and returns true. Throws the C string
    // "ERROR: Point::MakeUnit(), Point=<0,0,0>" when the length is exactly 0
    // (the point is then unchanged); a NaN length is not 0. For vectors known
    // to be non-zero; code that may meet a zero vector calls TryMakeUnit.
    bool MakeUnit();
    // As MakeUnit, but returns false instead of throwing.
    bool TryMakeUnit();

    // Counter-clockwise seen from the tip of the axis, about the origin, by
    // a radians (degrees for the Deg forms).
    void RotateX(double a);
    void RotateY(double a);
    void RotateZ(double a);
    void RotateXDeg(double d);
    void RotateYDeg(double d);
    void RotateZDeg(double d);
};

// Rotated copies of p (radians, counter-clockwise seen from the axis tip).
Point RotatedX(const Point& p, double a);
Point RotatedY(const Point& p, double a);
Point RotatedZ(const Point& p, double a);

// Writes "<x,y,z>", fixed with three decimals and a point as decimal mark
// whatever the stream's locale: (1, 2.5, -3) gives <1.000,2.500,-3.000>.
// The stream's flags are restored afterwards; its precision is left at 3.
std::ostream& operator<<(std::ostream& os, const Point& p);

inline Point2d::Point2d(const Point& p) : x(p.x), y(p.y) {}

inline double Point2d::DistanceTo(const Point& q) const
{
    const double dx = x - q.x, dy = y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline Pointf::Pointf(const Point& p)
    : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z))
{
}
