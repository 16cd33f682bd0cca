#pragma once
// A 2-D point or vector of doubles, in model units (millimetres). The same
// type serves as a position and as a direction. Plain value: no invariant,
// any component may hold any double, NaN and infinities included.
//
// Equality (==, !=) is by distance with the point tolerance of 1e-5 model
// units; IsEqualExact compares the components exactly.
#include <cmath>
#include <iosfwd>

struct Point;

struct Point2d {
    double x = 0.0;
    double y = 0.0;

    Point2d() = default;
    Point2d(double px, double py) : x(px), y(py) {}
    // Reads elements 0 and 1.
    explicit Point2d(const double* xy) : x(xy[0]), y(xy[1]) {}
    // Drops z. Defined in rv/point.h.
    inline explicit Point2d(const Point& p);

    Point2d& operator*=(double s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Point2d& operator/=(double s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    Point2d& operator+=(const Point2d& q)
    {
        x += q.x;
        y += q.y;
        return *this;
    }
    Point2d& operator-=(const Point2d& q)
    {
        x -= q.x;
        y -= q.y;
        return *this;
    }
    Point2d operator*(double s) const { return {x * s, y * s}; }
    Point2d operator/(double s) const { return {x / s, y / s}; }
    Point2d operator+(const Point2d& q) const { return {x + q.x, y + q.y}; }
    Point2d operator-(const Point2d& q) const { return {x - q.x, y - q.y}; }

    double LengthSquared() const { return x * x + y * y; }
    double Length() const { return std::sqrt(LengthSquared()); }
    double DistanceSquared(const Point2d& q) const
    {
        const double dx = x - q.x, dy = y - q.y;
        return dx * dx + dy * dy;
    }
    double Distance(const Point2d& q) const { return std::sqrt(DistanceSquared(q)); }
    // Distance between (x, y) and (q.x, q.y); q.z is ignored. Defined in
    // rv/point.h.
    inline double DistanceTo(const Point& q) const;
    double Dot(const Point2d& q) const { return x * q.x + y * q.y; }
    // The z component of the 3-D cross product: x·q.y − y·q.x.
    double Cross(const Point2d& q) const { return x * q.y - y * q.x; }

    // Within 1e-5 of each other (a distance of exactly 1e-5 is equal);
    // false when the distance is NaN.
    bool operator==(const Point2d& q) const { return Distance(q) <= 1e-5; }
    // Further apart than 1e-5; also false when the distance is NaN.
    bool operator!=(const Point2d& q) const { return Distance(q) > 1e-5; }
    // Both components exactly equal; a NaN component never is.
    bool IsEqualExact(const Point2d& q) const { return x == q.x && y == q.y; }

    // Scales to unit length and returns true. Throws the C string
    // "ERROR: Point2d::MakeUnit(), Point=<0,0>" when the length is exactly 0
    // (the point is then unchanged). For vectors known to be non-zero.
    bool MakeUnit();
    // As MakeUnit, but returns false instead of throwing.
    bool TryMakeUnit();

    // Turns counter-clockwise about the origin by a radians (degrees for
    // RotateDeg).
    void Rotate(double a);
    void RotateDeg(double d);

    // Point against the segment or line from this point (A) to b, with
    // v = b − A and t the parameter of A + v·t (0 at A, 1 at b).

    // The point of the line nearest p: t = ((p − A)·v) / (v·v), kept in
    // [0, 1] when clamp is set (t = 0 and the point A for a zero-length
    // segment). Writes t, and the point when closest is given; returns the
    // distance from p to that point.
    double ClosestPointOnSegment(const Point2d& b, const Point2d& p, Point2d* closest, double& t, bool clamp) const;
    // The projection of p on the unbounded line: writes the distance, and
    // the point and t when given. A zero-length segment projects to A with
    // t = 0.
    void ClosestPointOnLine(const Point2d& b, const Point2d& p, double& distance, Point2d* closest = nullptr,
                            double* t = nullptr) const;
    // The distance from p to the segment: the projection, or the nearer end
    // when it falls outside (t then 0 or 1). Writes the point and t when
    // given.
    double DistanceToSegment(const Point2d& b, const Point2d& p, Point2d* closest = nullptr,
                             double* t = nullptr) const;

    // The crossing of the line through this point (p1) and p2 with the line
    // through p3 and p4: writes pa, and the parameters mua (along the first
    // line) and mub (along the second) when given, unbounded; true. False,
    // writing nothing, when a direction is zero or the lines are parallel
    // (tolerance 1e-8).
    bool IntersectLines2d(const Point2d& p2, const Point2d& p3, const Point2d& p4, Point2d& pa,
                          double* mua = nullptr, double* mub = nullptr) const;
};

// Writes "<x,y>", fixed with three decimals and a point as decimal mark
// whatever the stream's locale. The stream's flags are restored afterwards;
// its precision is left at 3.
std::ostream& operator<<(std::ostream& os, const Point2d& p);
