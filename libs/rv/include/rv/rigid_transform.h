#pragma once
// A 3×3 matrix M (normally a rotation) with an origin, moving points into a
// frame and back. The rows of M are the frame's X, Y and Z axes in world
// coordinates. Points are row vectors: Apply gives p·M + origin.
//
// Rotation sense: SetRotation writes the textbook (column-vector) rotation
// matrix, so Apply turns a point by −θ: clockwise seen from the tip of the
// axis. About (0, 0, 1) by +90°, (1, 0, 0) goes to (0, −1, 0). Point
// rotations and glm turn the other way.
#include "rv/matrix3d.h"
#include "rv/point.h"

class Matrix4d;

class RigidTransform {
public:
    // The identity matrix with a zero origin.
    RigidTransform() = default;
    void Reset() { *this = RigidTransform(); }
    // The identity matrix with the origin: a frame moved, not turned.
    static RigidTransform AtOrigin(const Point& origin)
    {
        RigidTransform moved;
        moved.SetOrigin(origin);
        return moved;
    }

    // Replaces the matrix by the rotation about axis by angle (radians); the
    // origin stays. The axis is made unit length first: a zero axis throws
    // Point::MakeUnit's C string.
    void SetRotation(Point axis, double angle);

    // p·M + origin.
    Point Apply(const Point& p) const;
    // (p − origin)·M⁻¹. A singular matrix inverts to the identity, so then
    // only the origin is subtracted.
    Point ApplyInverse(const Point& p) const;
    // Apply in double, narrowed to float.
    Pointf Apply(const Pointf& p) const;
    // The origin, narrowed to float, is subtracted in float; the difference
    // is multiplied by M⁻¹ in double and narrowed.
    Pointf ApplyInverse(const Pointf& p) const;

    Matrix3d GetMatrix() const { return matrix_; }
    void SetMatrix(const Matrix3d& m) { matrix_ = m; }
    Point GetOrigin() const { return origin_; }
    void SetOrigin(const Point& origin) { origin_ = origin; }

    // The matrix is exactly the identity (a NaN element makes it false);
    // the origin is not looked at.
    bool IsIdentity() const { return matrix_ == Matrix3d::Identity(); }

    // Translation(origin) × FromMatrix3d(M): applied to a column vector it
    // gives M·p + origin, the transpose of Apply's rotation.
    Matrix4d ToMatrix4() const;

private:
    Point origin_;
    Matrix3d matrix_ = Matrix3d::Identity();
};
