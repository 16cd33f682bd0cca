/*
 * Checks triangle faces whose corners and stored normal can disagree, faces built from index
 * triples, and the bounding boxes around them. The rule behind the tests is right-handed: the
 * cross product of the edges p1 to p2 and p1 to p3 has to point to the normal's side. Tables hold
 * one face or normal per row, and the row's name goes into the failure trace. Exact comparisons
 * serve coordinates that floats hold exactly, small tolerances those that rounding can touch.
 */
#include "rv/face.h"

#include "rv/bounding_box.h"
#include "rv/rigid_transform.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace face_test {

namespace {

// The corners wind counter-clockwise seen from +Z, since (1,0,0) x (0,1,0) = (0,0,1). A caller can
// pass a normal that contradicts this winding.
CFace UnitTriangle(const Point& normal)
{
    return CFace(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), normal);
}

TEST(CFace, CheckOrderAndFixOrder)
{
    struct Case {
        const char* name;
        Point normal;
        bool ordered, swapped, orderedAfterFix;
    };
    // The sign of the normal's dot product with the winding's (0,0,1) decides. The tilted normal
    // gives 0.1, which is enough. The last two rows give 0, which counts as wrong order: FixOrder
    // swaps, but reversing the winding leaves 0, so CheckOrder stays false.
    const Case cases[] = {
        {"normal agrees", {0, 0, 1}, true, false, true},
        {"normal opposite", {0, 0, -1}, false, true, true},
        {"tilted but on the same side", {0.3, -0.2, 0.1}, true, false, true},
        {"zero normal", {0, 0, 0}, false, true, false},
        {"normal in the face's plane", {1, 0, 0}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFace f = UnitTriangle(c.normal);
        EXPECT_EQ(f.CheckOrder(), c.ordered);
        f.FixOrder();
        // A swap exchanges p1 and p2, so p1 then holds the old p2; p3 stays put either way.
        EXPECT_EQ(f.p1.IsEqualExact(Pointf(1, 0, 0)), c.swapped);
        EXPECT_TRUE(f.p3.IsEqualExact(Pointf(0, 1, 0)));
        EXPECT_EQ(f.CheckOrder(), c.orderedAfterFix);
    }
    // A degenerate face never agrees with any normal.
    const CFace flat(Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2), Point(0, 0, 1));
    EXPECT_FALSE(flat.CheckOrder());
}

TEST(CFace, RecomputeNormal)
{
    struct Case {
        const char* name;
        CFace face;
        Pointf expected;
    };
    // The stored normal matters only when the cross product is too short to normalise. The tilted
    // row crosses (1,0,1) with (0,1,0) to get (-1,0,1), and dividing by the square root of 2 gives
    // the expected 0.7071 components.
    const Case cases[] = {
        {"any stored normal gives +Z", UnitTriangle({5, 5, 5}), {0, 0, 1}},
        {"reversed winding gives -Z", CFace({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, -1}},
        {"three equal corners keep the stored normal", CFace({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 2, 0}), {0, 2, 0}},
        // Cross product of length 2e-6, not above 1e-5.
        {"tiny triangle keeps the stored normal", CFace({0, 0, 0}, {0.002, 0, 0}, {0, 0.001, 0}, {1, 0, 0}), {1, 0, 0}},
        {"tilted", CFace({0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 0, 0}), {-0.70710677f, 0, 0.70710677f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFace f = c.face;
        f.RecomputeNormal();
        EXPECT_LE(f.normal.Distance(c.expected), 1e-7) << f.normal;
    }
    // Here the face comes to agree by a change of normal, where FixOrder would swap corners.
    CFace f = UnitTriangle({0, 0, -1});
    f.RecomputeNormal();
    EXPECT_TRUE(f.CheckOrder());
}

TEST(CFace, IsValid)
{
    struct Case {
        const char* name;
        CFace face;
        bool valid;
    };
    // The two rows around 1e-5 differ only in the length of the first edge, 9e-6 against 1.01e-5.
    // The collinear row has long edges, so a check of edge lengths alone would accept it.
    const Case cases[] = {
        {"unit right triangle", UnitTriangle({0, 0, 1}), true},
        {"edge shorter than 1e-5", CFace({0, 0, 0}, {0.000009, 0, 0}, {1, 1, 0}, {0, 0, 1}), false},
        {"edge just over 1e-5", CFace({0, 0, 0}, {0.0000101, 0, 0}, {1, 1, 0}, {0, 0, 1}), true},
        {"collinear distinct corners", CFace({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 1}), false},
        {"two equal corners", CFace({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.face.IsValid(), c.valid);
    }
}

TEST(CFace, VertexAccess)
{
    CFace f = UnitTriangle({0, 0, 1});
    EXPECT_TRUE(f.Vertex(1).IsEqualExact(Pointf(1, 0, 0)));
    // Indices count from 0, so 2 is p3, and the returned reference writes straight into the face.
    f.Vertex(2) = Pointf(0, 2, 0);
    EXPECT_TRUE(f.p3.IsEqualExact(Pointf(0, 2, 0)));
    f.Normal() = Pointf(0, 0, 3);
    EXPECT_TRUE(f.normal.IsEqualExact(Pointf(0, 0, 3)));  // stored as given, not normalised
    for (int bad : {3, -1, 100}) {
        SCOPED_TRACE(bad);
        // The exception is a plain C string, caught by hand so that its text can be compared as
        // well as its type.
        try {
            f.Vertex(bad);
            ADD_FAILURE() << "no exception";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Illegal Index");
        }
    }
    const CFace& constant = f;
    // The const reference selects the const overload, which has to reject the index too.
    EXPECT_THROW(constant.Vertex(3), const char*);

    Pointf a, b, c;
    f.GetVertices(a, b, c);
    EXPECT_TRUE(a.IsEqualExact(f.p1) && b.IsEqualExact(f.p2) && c.IsEqualExact(f.p3));
}

TEST(CFace, ScaleAndBounds)
{
    // Each corner supplies one minimum and one maximum: p1 gives y = -2 and z = 3, p2 gives x = -4
    // and y = 5, p3 gives z = -6 and x = 2. Skipping a corner would therefore show.
    CFace f(Point(1, -2, 3), Point(-4, 5, 0.5), Point(2, 2, -6), Point(0, 0, 1));
    Point min, max;
    f.GetBounds(min, max);
    EXPECT_TRUE(min.IsEqualExact(Point(-4, -2, -6)));
    EXPECT_TRUE(max.IsEqualExact(Point(2, 5, 3)));
    f.Scale(0.5);
    EXPECT_TRUE(f.p2.IsEqualExact(Pointf(-2, 2.5f, 0.25f)));
    EXPECT_TRUE(f.normal.IsEqualExact(Pointf(0, 0, 1)));

    // An empty list gives an invalid box, so callers must test IsValid before using its limits.
    EXPECT_FALSE(GetBoundingBox(std::vector<CFace>()).IsValid());
    EXPECT_FALSE(GetBoundingBox(std::vector<CFace2>()).IsValid());
    // The unit triangle lies inside the bounds of the scaled f, so the expected limits are those
    // of f, halved from the ones above.
    const std::vector<CFace> faces = {f, UnitTriangle({0, 0, 1})};
    const BoundingBox box = GetBoundingBox(faces);
    EXPECT_TRUE(box.IsValid());
    EXPECT_TRUE(box.min.IsEqualExact(Point(-2, -1, -3)));
    EXPECT_TRUE(box.max.IsEqualExact(Point(1, 2.5, 1.5)));
    const std::vector<CFace2> faces2 = {CFace2(f)};
    EXPECT_TRUE(GetBoundingBox(faces2).max.IsEqualExact(Point(1, 2.5, 1.5)));
}

TEST(CFace2, TransformMovesCornersAndNormal)
{
    RigidTransform t;
    t.SetRotation(Point(1, 0, 0), std::numbers::pi);  // turned over about X
    t.SetOrigin(Point(0, 0, 10));
    CFace2 f(UnitTriangle({0, 0, 1}));
    f.Transform(t, true);
    EXPECT_LE(Point(f.p2).Distance(Point(1, 0, 10)), 1e-6);
    EXPECT_LE(Point(f.p3).Distance(Point(0, -1, 10)), 1e-6);
    EXPECT_LE(f.normal.Distance(Pointf(0, 0, -1)), 1e-6);
    EXPECT_TRUE(f.CheckOrder());
    // With false the same transform is undone: p3 goes from (0,-1,10) back to (0,1,0). The normal
    // turns with the face but never takes the offset of 10.
    f.Transform(t, false);
    EXPECT_LE(Point(f.p3).Distance(Point(0, 1, 0)), 1e-6);
    EXPECT_LE(f.normal.Distance(Pointf(0, 0, 1)), 1e-6);

    // Shrunk so far that the cross product is 5e-9 long: it is kept short.
    RigidTransform shrink;
    shrink.SetMatrix(Matrix3d::Diagonal(1e-4));
    CFace2 small(UnitTriangle({0, 0, 1}));
    small.Transform(shrink, true);
    // Two edges 1e-4 long give 1e-4 * 1e-4 = 1e-8, so the normal follows from the moved corners
    // and is not stretched to unit length.
    EXPECT_NEAR(small.normal.z, 1e-8, 1e-13);
}

TEST(CFace2Death, TransformAssertsTheWinding)
{
    CFace2 f(UnitTriangle({0, 0, -1}));
    EXPECT_DEATH(f.Transform(RigidTransform(), true), "Bad CFace order in CFace2::Transform");
}

TEST(TriangleIndices, GetFace)
{
    const std::vector<Point> corners = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    const TriangleIndices flat{0, 1, 2};
    const CFace2 f = flat.GetFace(corners);
    EXPECT_TRUE(f.p2.IsEqualExact(Pointf(2, 0, 0)));
    EXPECT_TRUE(f.normal.IsEqualExact(Pointf(0, 0, 1)));
    EXPECT_TRUE(f.CheckOrder());
    const TriangleIndices reversed{0, 2, 1}, slantedIndices{1, 2, 3};
    EXPECT_TRUE(reversed.GetNormal(corners).IsEqualExact(Pointf(0, 0, -1)));
    // The edges (-2,2,0) and (-2,0,2) cross to (4,4,4), which normalises to 1/sqrt(3) on each
    // axis.
    const Pointf slanted = slantedIndices.GetNormal(corners);
    EXPECT_LE(slanted.Distance(Pointf(0.57735026f, 0.57735026f, 0.57735026f)), 1e-7);

    // One corner used three times has no direction, and the result is a zero normal instead of a
    // division by zero.
    const TriangleIndices repeated{1, 1, 1};
    const CFace2 degenerate = repeated.GetFace(corners);
    EXPECT_TRUE(degenerate.normal.IsEqualExact(Pointf(0, 0, 0)));
}

TEST(TriangleIndicesDeath, IndexOutsideTheListAsserts)
{
    const std::vector<Point> corners = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    // With three corners, 3 is the first index past the end. A bad index stops the process here,
    // whereas CFace::Vertex throws.
    EXPECT_DEATH(TriangleIndices({0, 1, 3}).GetFace(corners), "Assertion failed");
    EXPECT_DEATH(TriangleIndices({-1, 1, 2}).GetFace(corners), "Assertion failed");
}

}  // namespace

}  // namespace face_test
