#pragma once
// A 3×3 matrix of doubles in row order: element (i, j) is row i, column j.
// Points multiply it as row vectors (see MultiplyMatrixVector).
#include "rv/point.h"

class Matrix3d {
public:
    // The nine elements in row order.
    Matrix3d(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
             double m22);

    static Matrix3d Identity() { return Diagonal(1.0); }
    // x on the diagonal, 0 elsewhere.
    static Matrix3d Diagonal(double x);

    double operator()(int i, int j) const { return m_[i][j]; }
    double& operator()(int i, int j) { return m_[i][j]; }
    // The three elements of row i (0, 1 or 2).
    Point Row(int i) const { return {m_[i][0], m_[i][1], m_[i][2]}; }

    // Every element exactly equal; false when any pair differs or is
    // unordered (NaN).
    bool operator==(const Matrix3d& o) const;
    // Every element divided by d.
    Matrix3d operator/(double d) const;

    double Determinant() const;
    // The inverse, given the determinant. A det of exactly 0 means "not
    // known": it is computed here. A matrix whose determinant is within
    // MatrixEpsilon() of 0 is singular and gives the identity.
    Matrix3d Inverse(double det) const;

private:
    double m_[3][3];
};

// p taken as a row vector: (Σi p_i·M(i,0), Σi p_i·M(i,1), Σi p_i·M(i,2)).
Point MultiplyMatrixVector(const Point& p, const Matrix3d& m);

// eps ≥ |a − b|.
bool NearlyEqual(double a, double b, double eps);

// 2⁻⁵², the singularity threshold of Matrix3d::Inverse.
constexpr double MatrixEpsilon()
{
    return 2.220446049250313e-16;
}
