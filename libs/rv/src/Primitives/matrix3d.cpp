#include "rv/matrix3d.h"

#include <cmath>

Matrix3d::Matrix3d(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
                   double m22)
    : m_{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
{
}

Matrix3d Matrix3d::Diagonal(double x)
{
    return {x, 0, 0, 0, x, 0, 0, 0, x};
}

bool Matrix3d::operator==(const Matrix3d& o) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(m_[i][j] == o.m_[i][j])) return false;
    return true;
}

Matrix3d Matrix3d::operator/(double d) const
{
    Matrix3d r = *this;
    for (auto& row : r.m_)
        for (double& e : row) e /= d;
    return r;
}

double Matrix3d::Determinant() const
{
    const auto& m = m_;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) + m[1][0] * (m[0][2] * m[2][1] - m[0][1] * m[2][2]) +
           m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

Matrix3d Matrix3d::Inverse(double det) const
{
    if (det == 0.0) det = Determinant();
    if (NearlyEqual(det, 0.0, MatrixEpsilon())) return Identity();
    const auto& m = m_;
    // The adjugate (transposed cofactors) divided by the determinant.
    const Matrix3d adjugate(m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
                            m[0][1] * m[1][2] - m[0][2] * m[1][1],  //
                            m[1][2] * m[2][0] - m[1][0] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
                            m[0][2] * m[1][0] - m[0][0] * m[1][2],  //
                            m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
                            m[0][0] * m[1][1] - m[0][1] * m[1][0]);
    return adjugate / det;
}

Point MultiplyMatrixVector(const Point& p, const Matrix3d& m)
{
    return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0), p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1),
            p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2)};
}

bool NearlyEqual(double a, double b, double eps)
{
    return eps >= std::fabs(a - b);
}
