#include "rv/rigid_transform.h"

#include <cmath>

#include "rv/matrix4d.h"

void RigidTransform::SetRotation(Point axis, double angle)
{
    axis.MakeUnit();
    const double x = axis.x, y = axis.y, z = axis.z;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    matrix_ = Matrix3d(x * x + (1.0 - x * x) * c, x * y * t - z * s, x * z * t + y * s,  //
                       x * y * t + z * s, y * y + (1.0 - y * y) * c, y * z * t - x * s,  //
                       x * z * t - y * s, y * z * t + x * s, z * z + (1.0 - z * z) * c);
}

Point RigidTransform::Apply(const Point& p) const
{
    return MultiplyMatrixVector(p, matrix_) + origin_;
}

Point RigidTransform::ApplyInverse(const Point& p) const
{
    return MultiplyMatrixVector(p - origin_, matrix_.Inverse(0.0));
}

Pointf RigidTransform::Apply(const Pointf& p) const
{
    return Pointf(Apply(Point(p)));
}

Pointf RigidTransform::ApplyInverse(const Pointf& p) const
{
    const Pointf shifted = p - Pointf(origin_);
    return Pointf(MultiplyMatrixVector(Point(shifted), matrix_.Inverse(0.0)));
}

Matrix4d RigidTransform::ToMatrix4() const
{
    return Matrix4d::Translation(origin_.x, origin_.y, origin_.z) * Matrix4d::FromMatrix3d(matrix_);
}
