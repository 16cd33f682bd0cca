#include "rv/matrix4d.h"

#include <glm/mat4x4.hpp>

#include "rv/matrix3d.h"

Matrix4d::Matrix4d(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
                   double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33)
    : m_{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
{
}

Matrix4d Matrix4d::Diagonal(double x)
{
    return {x, 0, 0, 0, 0, x, 0, 0, 0, 0, x, 0, 0, 0, 0, x};
}

Matrix4d Matrix4d::FromMatrix3d(const Matrix3d& m)
{
    return {m(0, 0), m(0, 1), m(0, 2), 0, m(1, 0), m(1, 1), m(1, 2), 0, m(2, 0), m(2, 1), m(2, 2), 0, 0, 0, 0, 1};
}

Matrix4d Matrix4d::Translation(double x, double y, double z)
{
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

Matrix4d Matrix4d::operator*(const Matrix4d& b) const
{
    Matrix4d r = Diagonal(0.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += m_[i][k] * b.m_[k][j];
            r.m_[i][j] = sum;
        }
    return r;
}

Matrix4d Matrix4d::Transposed() const
{
    Matrix4d r = *this;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m_[i][j] = m_[j][i];
    return r;
}

glm::mat4 ToFloatMatrix4(const Matrix4d& m)
{
    // glm indexes [column][row].
    glm::mat4 result(0.0f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result[c][r] = static_cast<float>(m(r, c));
    return result;
}
