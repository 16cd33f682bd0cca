/*
 * Pins down the conventions that the transform classes must share: rotation sense, matrix layout,
 * order of composition and what happens on degenerate input. RigidTransform and CoordinateFrame
 * keep the axes in matrix rows and multiply points as row vectors, whereas glm and ModelTransform
 * multiply column vectors, so one and the same matrix turns opposite ways in the two families.
 * Through applies a glm matrix to a Point so that both can be compared, and ExpectRows compares a
 * matrix row by row. Exact comparisons stand where the arithmetic has no rounding, tolerances
 * where it has.
 */
#include "rv/bounding_box.h"
#include "rv/coordinate_frame.h"
#include "rv/matrix3d.h"
#include "rv/matrix4d.h"
#include "rv/model_transform.h"
#include "rv/rigid_transform.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <limits>
#include <numbers>

namespace transform_test {

namespace {

// Applies m to p as a column vector. The fourth component of 1 lets the translation in the last
// column take effect; the result's own fourth component is dropped, which suits matrices whose
// last row is (0, 0, 0, 1). Coordinates pass through float, so callers need a float tolerance.
Point Through(const glm::mat4& m, const Point& p)
{
    const glm::vec4 r = m * glm::vec4(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), 1.0f);
    return {r.x, r.y, r.z};
}

// Measures each row's distance from the expected one. A tolerance of 0.0 demands equal values,
// since a distance is never negative.
void ExpectRows(const Matrix3d& m, const Point& r0, const Point& r1, const Point& r2, double tolerance)
{
    EXPECT_LE(m.Row(0).Distance(r0), tolerance) << m.Row(0);
    EXPECT_LE(m.Row(1).Distance(r1), tolerance) << m.Row(1);
    EXPECT_LE(m.Row(2).Distance(r2), tolerance) << m.Row(2);
}

// The two rotation senses of the program: RigidTransform turns clockwise seen
// from the tip of the axis, point rotations and glm (with ModelTransform)
// counter-clockwise.
TEST(Transform, RotationSenseOfBothFamilies)
{
    enum class Family {
        Rigid,  // RigidTransform::SetRotation then Apply
        Point,  // Point::RotateXDeg / RotateYDeg / RotateZDeg
        Glm,    // glm::rotate on a column vector
        Model,  // ModelTransform rotation about a box centred at the origin
    };
    struct Case {
        const char* name;
        Family family;
        char axis;
        Point in, expected;
        double tolerance;  // float families round to about 1e-7
    };
    // The same quarter turn has opposite expected results in the two senses: about Z, +X ends at
    // -Y for the rigid family and at +Y for the other three. Because cos(pi / 2) is about 6e-17 in
    // double, even the double families need a small tolerance.
    const Case cases[] = {
        {"rigid Z: +X goes to -Y", Family::Rigid, 'z', {1, 0, 0}, {0, -1, 0}, 1e-15},
        {"rigid X: +Y goes to -Z", Family::Rigid, 'x', {0, 1, 0}, {0, 0, -1}, 1e-15},
        {"rigid Y: +Z goes to -X", Family::Rigid, 'y', {0, 0, 1}, {-1, 0, 0}, 1e-15},
        {"point Z: +X goes to +Y", Family::Point, 'z', {1, 0, 0}, {0, 1, 0}, 1e-15},
        {"point X: +Y goes to +Z", Family::Point, 'x', {0, 1, 0}, {0, 0, 1}, 1e-15},
        {"point Y: +Z goes to +X", Family::Point, 'y', {0, 0, 1}, {1, 0, 0}, 1e-15},
        {"glm Z: +X goes to +Y", Family::Glm, 'z', {1, 0, 0}, {0, 1, 0}, 1e-7},
        {"glm X: +Y goes to +Z", Family::Glm, 'x', {0, 1, 0}, {0, 0, 1}, 1e-7},
        {"model Z: +X goes to +Y", Family::Model, 'z', {1, 0, 0}, {0, 1, 0}, 1e-7},
        {"model Y: +Z goes to +X", Family::Model, 'y', {0, 0, 1}, {1, 0, 0}, 1e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparisons yield 1 or 0, so this is the unit vector of the named axis.
        const Point axis(c.axis == 'x', c.axis == 'y', c.axis == 'z');
        Point out;
        switch (c.family) {
        case Family::Rigid: {
            RigidTransform t;
            // The angle is in radians here and for glm, in degrees for Point and ModelTransform.
            t.SetRotation(axis, std::numbers::pi / 2);
            out = t.Apply(c.in);
            break;
        }
        case Family::Point:
            out = c.in;
            if (c.axis == 'x') out.RotateXDeg(90);
            if (c.axis == 'y') out.RotateYDeg(90);
            if (c.axis == 'z') out.RotateZDeg(90);
            break;
        case Family::Glm:
            out = Through(glm::rotate(glm::mat4(1.0f), static_cast<float>(std::numbers::pi / 2),
                                      glm::vec3(static_cast<float>(axis.x), static_cast<float>(axis.y),
                                                static_cast<float>(axis.z))),
                          c.in);
            break;
        case Family::Model: {
            ModelTransform m;
            m.SetRotation(c.axis == 'x' ? 90 : 0, c.axis == 'y' ? 90 : 0, c.axis == 'z' ? 90 : 0);
            // This box has its centre at the origin, so turning about the centre adds no shift to
            // the result.
            out = Through(m.GetMatrix(BoundingBox(Point(-1, -1, -1), Point(1, 1, 1))), c.in);
            break;
        }
        }
        EXPECT_LE(out.Distance(c.expected), c.tolerance) << out;
    }
}

TEST(RigidTransform, SetRotationNormalisesTheAxis)
{
    RigidTransform unit, longer;
    unit.SetRotation(Point(0, 0, 1), std::numbers::pi / 2);
    longer.SetRotation(Point(0, 0, 2), std::numbers::pi / 2);
    // Exact equality holds because (0, 0, 2) normalises to (0, 0, 1) without rounding.
    EXPECT_TRUE(unit.GetMatrix() == longer.GetMatrix());
    const Point moved = longer.Apply(Point(1, 0, 0));
    EXPECT_LE(moved.Distance(Point(0, -1, 0)), 1e-15);
    EXPECT_LE(longer.ApplyInverse(moved).Distance(Point(1, 0, 0)), 1e-15);

    // A general axis: the rotation keeps the axis fixed and lengths intact.
    RigidTransform general;
    general.SetRotation(Point(1, 2, 3), 0.9);
    // (2, 4, 6) is twice the axis (1, 2, 3), so it lies on the axis and must stay where it is.
    const Point onAxis = general.Apply(Point(2, 4, 6));
    EXPECT_LE(onAxis.Distance(Point(2, 4, 6)), 1e-14);
    EXPECT_NEAR(general.Apply(Point(3, -1, 0.5)).Length(), Point(3, -1, 0.5).Length(), 1e-14);
    // A determinant of +1 rules out scaling and mirroring, which the length check alone would not
    // do for a mirror.
    EXPECT_NEAR(general.GetMatrix().Determinant(), 1.0, 1e-15);
}

// The exception is a plain C string, so a handler for std::exception would not see it. The
// transform must still be the identity afterwards: the axis has to fail before the matrix is
// changed.
TEST(RigidTransform, ZeroAxisThrowsTheMakeUnitText)
{
    RigidTransform t;
    try {
        t.SetRotation(Point(0, 0, 0), 1.0);
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "ERROR: Point::MakeUnit(), Point=<0,0,0>");
    }
    EXPECT_TRUE(t.IsIdentity());
}

TEST(RigidTransform, OriginMovesAndMovesBack)
{
    RigidTransform t;
    t.SetOrigin(Point(10, 0, 0));
    EXPECT_TRUE(t.IsIdentity());  // the origin is not looked at
    // Apply adds the origin after the matrix, and ApplyInverse takes it off before the inverse.
    // Small whole numbers add without rounding in float and double, which permits the exact
    // comparisons.
    EXPECT_TRUE(t.Apply(Point(1, 2, 3)).IsEqualExact(Point(11, 2, 3)));
    EXPECT_TRUE(t.ApplyInverse(Point(11, 2, 3)).IsEqualExact(Point(1, 2, 3)));
    EXPECT_TRUE(t.Apply(Pointf(1, 2, 3)).IsEqualExact(Pointf(11, 2, 3)));
    EXPECT_TRUE(t.ApplyInverse(Pointf(11, 2, 3)).IsEqualExact(Pointf(1, 2, 3)));

    t.SetRotation(Point(1, 1, 0), 0.4);
    EXPECT_FALSE(t.IsIdentity());
    EXPECT_TRUE(t.GetOrigin().IsEqualExact(Point(10, 0, 0)));  // SetRotation keeps the origin
    const Point p(-3, 7.5, 2);
    EXPECT_LE(t.ApplyInverse(t.Apply(p)).Distance(p), 1e-14);
    const Pointf f(-3, 7.5f, 2);
    // Neighbouring floats between 8 and 16 are about 1e-6 apart, and adding the origin of 10 moves
    // coordinates into that range, hence the much wider tolerance than for double.
    EXPECT_LE(Point(t.ApplyInverse(t.Apply(f))).Distance(Point(f)), 2e-6);

    // Reset clears the origin too, which IsIdentity alone would not reveal.
    t.Reset();
    EXPECT_TRUE(t.IsIdentity());
    EXPECT_TRUE(t.GetOrigin().IsEqualExact(Point(0, 0, 0)));
}

// A singular matrix inverts to the identity: ApplyInverse then only
// subtracts the origin.
TEST(RigidTransform, SingularMatrixInvertsToIdentity)
{
    RigidTransform t;
    // The second row is twice the first, so the determinant is 0. What remains of the inverse is
    // (4, 5, 6) - (1, 1, 1) = (3, 4, 5).
    t.SetMatrix(Matrix3d(1, 2, 3, 2, 4, 6, 0, 0, 1));
    t.SetOrigin(Point(1, 1, 1));
    EXPECT_TRUE(t.ApplyInverse(Point(4, 5, 6)).IsEqualExact(Point(3, 4, 5)));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    RigidTransform withNaN;
    // Comparisons with NaN are false, so a test of the form "differs by more than a tolerance"
    // would take this matrix for the identity.
    withNaN.SetMatrix(Matrix3d(nan, 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_FALSE(withNaN.IsIdentity());
}

// Oracle: M × Inverse(M) is the identity, by an independent product.
TEST(Matrix3d, InverseAndDeterminant)
{
    const Matrix3d m(2, -1, 0.5, 0, 3, 1, 4, 0.25, -2);
    // Worked out, the determinant is -12.5 - 4 - 6 = -22.5, well away from the singular case.
    const double det = m.Determinant();
    // Cofactor expansion along the first row, independently.
    EXPECT_DOUBLE_EQ(det, 2 * (3 * -2 - 1 * 0.25) - (-1) * (0 * -2 - 1 * 4) + 0.5 * (0 * 0.25 - 3 * 4));
    // Passing 0.0 makes Inverse work out the determinant itself.
    const Matrix3d inv = m.Inverse(0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += m(i, k) * inv(k, j);
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-14) << i << "," << j;
        }
    // A given determinant is used as it stands.
    const Matrix3d half = m.Inverse(2 * det);
    EXPECT_DOUBLE_EQ(half(1, 2), inv(1, 2) / 2);

    // Proportional first and second rows make the matrix singular, and the result is the identity,
    // not an error.
    EXPECT_TRUE(Matrix3d(1, 2, 3, 2, 4, 6, 7, 8, 9).Inverse(0.0) == Matrix3d::Identity());
    EXPECT_TRUE(Matrix3d::Diagonal(2) == Matrix3d(2, 0, 0, 0, 2, 0, 0, 0, 2));
    EXPECT_TRUE(Matrix3d::Diagonal(2) / 2 == Matrix3d::Identity());

    // Row vector times matrix.
    EXPECT_TRUE(MultiplyMatrixVector(Point(1, 2, 3), Matrix3d(1, 2, 3, 4, 5, 6, 7, 8, 9))
                    .IsEqualExact(Point(1 + 8 + 21, 2 + 10 + 24, 3 + 12 + 27)));
}

TEST(Matrix3d, NearlyEqualIsInclusive)
{
    // 2^-52 is the gap between 1.0 and the next larger double.
    EXPECT_EQ(MatrixEpsilon(), std::ldexp(1.0, -52));
    // The difference is exactly 0.5, equal to the tolerance, and still counts as near. These
    // values are exact in binary, so rounding does not decide the outcome.
    EXPECT_TRUE(NearlyEqual(1.0, 1.5, 0.5));
    EXPECT_FALSE(NearlyEqual(1.0, 1.5000001, 0.5));
    EXPECT_TRUE(NearlyEqual(0.0, MatrixEpsilon(), MatrixEpsilon()));
    EXPECT_FALSE(NearlyEqual(0.0, 2 * MatrixEpsilon(), MatrixEpsilon()));
}

TEST(Matrix4d, ProductTransposeAndTranslation)
{
    // The arguments fill the matrix row by row: a(0, 3) is 4 and a(3, 0) is 13, which the
    // transpose swaps.
    const Matrix4d a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix4d t = a.Transposed();
    EXPECT_EQ(t(0, 3), 13);
    EXPECT_EQ(t(3, 0), 4);
    const Matrix4d p = a * Matrix4d::Translation(1, 2, 3);
    // Column 3 of the product is a applied to (1, 2, 3, 1).
    EXPECT_EQ(p(0, 3), 1 * 1 + 2 * 2 + 3 * 3 + 4);
    // The last row takes part like the others: 13 + 28 + 45 + 16 = 102.
    EXPECT_EQ(p(3, 3), 13 * 1 + 14 * 2 + 15 * 3 + 16);
    // Multiplying by a translation on the right changes column 3 alone, so this entry is still
    // a(2, 1).
    EXPECT_EQ(p(2, 1), 10);
    const auto row = Matrix4d::Diagonal(3).Row(2);
    EXPECT_EQ(row[2], 3);
    EXPECT_EQ(row[3], 0);
}

TEST(RigidTransform, ToMatrix4)
{
    RigidTransform t;
    t.SetRotation(Point(0, 0, 1), std::numbers::pi / 2);
    t.SetOrigin(Point(5, 6, 7));
    const Matrix4d m = t.ToMatrix4();
    const Matrix3d r = t.GetMatrix();
    // The 3x3 part is copied as it is, not transposed; that is why the sense of rotation flips at
    // the end of this test.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), r(i, j));
    EXPECT_EQ(m(0, 3), 5);
    EXPECT_EQ(m(1, 3), 6);
    EXPECT_EQ(m(2, 3), 7);
    EXPECT_EQ(m(3, 3), 1);
    EXPECT_EQ(m(3, 0), 0);

    const glm::mat4 f = ToFloatMatrix4(m);
    // glm stores a matrix column by column, so elements 12 to 15 are the fourth column: the origin
    // and then 1.
    const float* storage = glm::value_ptr(f);
    EXPECT_EQ(storage[12], 5.0f);
    EXPECT_EQ(storage[13], 6.0f);
    EXPECT_EQ(storage[14], 7.0f);
    EXPECT_EQ(storage[15], 1.0f);
    // As a column-vector matrix it turns the other way from Apply: M·p.
    EXPECT_LE(Through(f, Point(1, 0, 0)).Distance(Point(5, 7, 7)), 1e-6);
    // Apply turns (1, 0, 0) to (0, -1, 0) and adds the origin (5, 6, 7), giving (5, 5, 7). The
    // column product above turns it to (0, 1, 0) and ends at (5, 7, 7).
    EXPECT_LE(t.Apply(Point(1, 0, 0)).Distance(Point(5, 5, 7)), 1e-15);
}

TEST(CoordinateFrame, FromAxesAndFromAngleX)
{
    // The third axis is the cross product of x and y: (1, 0, 0) × (0, -1, 0) = (0, 0, -1). The
    // three axes become the rows of the matrix.
    const CoordinateFrame flipped = CoordinateFrame::FromAxes(Point(0, 0, 0), Point(1, 0, 0), Point(0, -1, 0));
    ExpectRows(flipped.GetTransform().GetMatrix(), {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 0.0);
    EXPECT_TRUE(flipped.YAxis().IsEqualExact(Point(0, -1, 0)));
    EXPECT_TRUE(flipped.XAxis().IsEqualExact(Point(1, 0, 0)));
    EXPECT_TRUE(flipped.ZAxis().IsEqualExact(Point(0, 0, -1)));
    EXPECT_TRUE(flipped.IsRotated());
    EXPECT_TRUE(flipped.IsValid());
    // Angle() is not derived from the axes: it reads 0 here, although the frame is half a turn
    // about X, while FromAngleX(180) below gives the same rows and reports 180.
    EXPECT_EQ(flipped.Angle(), 0.0);

    const CoordinateFrame turned = CoordinateFrame::FromAngleX(180, Point(1, 2, 3));
    // sin 180° is 1.2e-16 in double.
    ExpectRows(turned.GetTransform().GetMatrix(), {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 1e-15);
    EXPECT_EQ(turned.Angle(), 180.0);
    EXPECT_TRUE(turned.GetOrigin().IsEqualExact(Point(1, 2, 3)));

    // Axes are normalised; y is taken as given, z from the arguments.
    const CoordinateFrame scaled = CoordinateFrame::FromAxes(Point(4, 5, 6), Point(3, 0, 0), Point(0, 0, 2));
    ExpectRows(scaled.GetTransform().GetMatrix(), {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 0.0);
    EXPECT_TRUE(scaled.GetOrigin().IsEqualExact(Point(4, 5, 6)));
}

TEST(CoordinateFrame, FromOrigin)
{
    CoordinateFrame frame = CoordinateFrame::FromOrigin(Point(1, 2, 3));
    EXPECT_FALSE(frame.IsRotated());
    // A frame's own zero point maps to its origin.
    EXPECT_TRUE(frame.GetTransform().Apply(Point(0, 0, 0)).IsEqualExact(Point(1, 2, 3)));
    frame.SetOrigin(Point(-1, 0, 0));
    EXPECT_TRUE(frame.GetOrigin().IsEqualExact(Point(-1, 0, 0)));
    EXPECT_TRUE(CoordinateFrame().YAxis().IsEqualExact(Point(0, 1, 0)));
}

// Parallel axes, or an axis of length 0, have a zero cross product, so no third axis can be
// normalised from them. The exception is a C string, as for a zero rotation axis.
TEST(CoordinateFrame, ParallelAxesThrow)
{
    EXPECT_THROW(CoordinateFrame::FromAxes(Point(), Point(1, 0, 0), Point(2, 0, 0)), const char*);
    EXPECT_THROW(CoordinateFrame::FromAxes(Point(), Point(0, 0, 0), Point(0, 1, 0)), const char*);
}

TEST(ModelTransform, Composition)
{
    // A centre away from the origin makes turning or scaling about the centre differ from doing so
    // about (0, 0, 0).
    const BoundingBox aroundOne(Point(0, 0, 0), Point(2, 2, 2));  // centre (1, 1, 1)
    struct Case {
        const char* name;
        ModelTransform transform;
        Point in, expected;
    };
    ModelTransform scaled;
    scaled.SetScale(2);
    ModelTransform originScaled;
    originScaled.SetOriginScale(2);
    // The copy keeps the scale of 2. The point (2, 1, 1) scales to (3, 1, 1) and then moves to
    // (13, 1, 1); were the move scaled as well, x would be 23.
    ModelTransform scaledMoved = scaled;
    scaledMoved.Translate(Point(10, 0, 0));
    // Rx first, then Rz, about the centre: (1, 1, 2) → (1, 0, 1) → (2, 1, 1).
    ModelTransform turned;
    // With Z first, the offset (0, 0, 1) from the centre would stay put and X would then take the
    // point to (1, 0, 1), so the expected (2, 1, 1) tells the two orders apart.
    turned.SetRotation(90, 0, 90);
    ModelTransform added;
    // Repeated calls accumulate: 45 + 45 = 90 degrees about Z and a move of 1 + 1 = 2 along it.
    // The point (2, 1, 0) turns about the centre to (1, 2, 0) and ends at (1, 2, 2).
    added.Rotate(0, 0, 45);
    added.Rotate(0, 0, 45);
    added.TranslateBy(Point(0, 0, 1));
    added.Translate(0, 0, 1);
    const Case cases[] = {
        {"defaults are the identity", ModelTransform(), {3, -4, 5}, {3, -4, 5}},
        {"scale keeps the centre", scaled, {1, 1, 1}, {1, 1, 1}},
        {"scale about the centre", scaled, {2, 1, 1}, {3, 1, 1}},
        {"origin scale about (0, 0, 0)", originScaled, {1, 1, 1}, {2, 2, 2}},
        {"translation comes last", scaledMoved, {2, 1, 1}, {13, 1, 1}},
        {"X then Z about the centre", turned, {1, 1, 2}, {2, 1, 1}},
        {"Rotate and Translate add up", added, {2, 1, 0}, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Single precision throughout: a few float steps on values near 10.
        EXPECT_LE(Through(c.transform.GetMatrix(aroundOne), c.in).Distance(c.expected), 1e-5);
    }
    // With default settings the shifts to the centre and back must cancel exactly, and a
    // default-constructed box must leave no trace in the matrix either.
    EXPECT_TRUE(ModelTransform().GetMatrix(aroundOne) == glm::mat4(1.0f));
    EXPECT_TRUE(ModelTransform().GetMatrix(BoundingBox()) == glm::mat4(1.0f));
}

}  // namespace

}  // namespace transform_test
