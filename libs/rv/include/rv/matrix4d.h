#pragma once
// A 4×4 matrix of doubles in row order: element (i, j) is row i, column j.
// It acts on column vectors (x, y, z, 1): Translation puts its offset in the
// fourth column.
#include <array>

#include <glm/fwd.hpp>

class Matrix3d;

class Matrix4d {
public:
    // The sixteen elements in row order.
    Matrix4d(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
             double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33);

    // x on the diagonal, 0 elsewhere.
    static Matrix4d Diagonal(double x);
    // m in the top-left block, 0 in the rest of the fourth row and column,
    // 1 in the corner.
    static Matrix4d FromMatrix3d(const Matrix3d& m);
    // The identity with (x, y, z) in the fourth column of rows 0, 1 and 2.
    static Matrix4d Translation(double x, double y, double z);

    double operator()(int i, int j) const { return m_[i][j]; }
    double& operator()(int i, int j) { return m_[i][j]; }
    // The four elements of row i (0 to 3).
    std::array<double, 4> Row(int i) const { return {m_[i][0], m_[i][1], m_[i][2], m_[i][3]}; }

    // (A × B)(i, j) = Σk A(i, k)·B(k, j).
    Matrix4d operator*(const Matrix4d& b) const;
    Matrix4d Transposed() const;

private:
    double m_[4][4];
};

// The matrix as OpenGL and glm store it: column-major, narrowed to float.
// Element 4·c + r of the storage is m(r, c), so a translation's offset lands
// in elements 12, 13 and 14.
glm::mat4 ToFloatMatrix4(const Matrix4d& m);
