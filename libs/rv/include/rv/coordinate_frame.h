#pragma once
// A coordinate frame: a RigidTransform (program zero as origin, axes as
// matrix rows) that also remembers the angle, in degrees, it was made with
// (0 unless made by FromAngleX).
#include "rv/rigid_transform.h"

class CoordinateFrame {
public:
    // The identity transform, angle 0.
    CoordinateFrame() = default;

    RigidTransform GetTransform() const { return transform_; }
    Point GetOrigin() const { return transform_.GetOrigin(); }
    void SetOrigin(const Point& origin) { transform_.SetOrigin(origin); }

    // Rows 0 and 2 of the matrix.
    Point XAxis() const { return transform_.GetMatrix().Row(0); }
    Point ZAxis() const { return transform_.GetMatrix().Row(2); }
    // ZAxis × XAxis made unit length (not row 1). Throws Point::MakeUnit's C
    // string when the two are parallel.
    Point YAxis() const;

    // Always true.
    bool IsValid() const { return true; }
    // The matrix is not exactly the identity.
    bool IsRotated() const { return !transform_.IsIdentity(); }
    // Degrees.
    double Angle() const { return angle_; }

    // The rotation about (1, 0, 0) by degrees, through
    // RigidTransform::SetRotation (so clockwise seen from +X), at origin.
    static CoordinateFrame FromAngleX(double degrees, const Point& origin);
    // The identity matrix at origin.
    static CoordinateFrame FromOrigin(const Point& origin);
    // Rows x, y and x × y, each made unit length (y is not made
    // perpendicular to x). Throws Point::MakeUnit's C string for a zero or
    // parallel axis.
    static CoordinateFrame FromAxes(const Point& origin, Point x, Point y);

private:
    RigidTransform transform_;
    double angle_ = 0.0;
};
