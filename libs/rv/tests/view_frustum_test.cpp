#include "rv/exception.h"
#include "rv/view_frustum.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <functional>
#include <random>

namespace view_frustum_test {

namespace {

using rvGL::CViewFrustum;

const glm::mat4 kIdentity(1.0f);

CViewFrustum Frustum(const glm::mat4& projection, const glm::mat4& modelview)
{
    CViewFrustum f;
    EXPECT_TRUE(f.Update(glm::value_ptr(projection), glm::value_ptr(modelview)));
    return f;
}

// a·x + b·y + c·z + d for a plane stored from (a, b, c, d) by the
// four-coefficient constructor (N = (a, b, c)/L, P = N·d/L), divided by L.
double Evaluate(const Plane& plane, const Point& x)
{
    return plane.N.Dot(x) + plane.N.Dot(plane.P);
}

TEST(ViewFrustum, IdentityMatricesGiveTheUnitCube)
{
    const CViewFrustum f = Frustum(kIdentity, kIdentity);
    EXPECT_TRUE(f.IsInitialized());
    struct Case {
        const char* name;
        Plane plane;
        Plane expected;
    };
    const Case cases[] = {
        {"near", f.GetNearPlane(), Plane(0, 0, 1, 1)},      {"far", f.GetFarPlane(), Plane(0, 0, -1, 1)},
        {"left", f.GetLeftPlane(), Plane(1, 0, 0, 1)},      {"right", f.GetRightPlane(), Plane(-1, 0, 0, 1)},
        {"bottom", f.GetBottomPlane(), Plane(0, 1, 0, 1)}, {"top", f.GetTopPlane(), Plane(0, -1, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.plane.N.IsEqualExact(c.expected.N));
        EXPECT_TRUE(c.plane.P.IsEqualExact(c.expected.P));
        EXPECT_DOUBLE_EQ(Evaluate(c.plane, {0, 0, 0}), 1.0);  // the centre is inside
    }
    EXPECT_TRUE(f.GetNearPlane().N.IsEqualExact({0, 0, 1}));
}

TEST(ViewFrustum, AnOrthographicViewHasNoEyePoint)
{
    // The top edges of the volume run parallel: no point to return, so
    // false, and the output is left alone.
    struct Case {
        const char* name;
        glm::mat4 projection, modelview;
    };
    const Case cases[] = {
        {"identity matrices (the cube from -1 to 1)", kIdentity, kIdentity},
        {"box of a part", glm::ortho(-100.0f, 80.0f, -60.0f, 70.0f, -500.0f, 500.0f), kIdentity},
        {"rotated box", glm::ortho(-100.0f, 80.0f, -60.0f, 70.0f, -500.0f, 500.0f),
         glm::rotate(kIdentity, 0.7f, glm::vec3(1, 2, 3))},
        {"looking at a part", glm::ortho(-50.0f, 50.0f, -40.0f, 40.0f, 1.0f, 800.0f),
         glm::lookAt(glm::vec3(150, -220, 180), glm::vec3(50, 40, 0), glm::vec3(0, 0, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CViewFrustum f = Frustum(c.projection, c.modelview);
        Point eye(7, 8, 9);
        EXPECT_FALSE(f.GetEyePoint(eye));
        EXPECT_TRUE(eye.IsEqualExact({7, 8, 9})) << eye;
    }
}

// Points of the normalised device cube mapped back to the world lie inside
// every plane; points pushed out through one face lie outside that face's
// plane. glm's inverse of P × V is the independent oracle.
TEST(ViewFrustum, PlanesBoundTheVolumeOfKnownMatrices)
{
    struct Case {
        const char* name;
        glm::mat4 projection, modelview;
    };
    const Case cases[] = {
        {"perspective", glm::perspective(glm::radians(45.0f), 1.5f, 1.0f, 500.0f), kIdentity},
        {"perspective, camera looking at a part",
         glm::perspective(glm::radians(30.0f), 1.25f, 10.0f, 2000.0f),
         glm::lookAt(glm::vec3(150, -220, 180), glm::vec3(50, 40, 0), glm::vec3(0, 0, 1))},
        {"orthographic, rotated", glm::ortho(-100.0f, 80.0f, -60.0f, 70.0f, -500.0f, 500.0f),
         glm::rotate(kIdentity, 0.7f, glm::vec3(1, 2, 3))},
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> inside(-0.95f, 0.95f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CViewFrustum f = Frustum(c.projection, c.modelview);
        const Plane planes[6] = {f.GetNearPlane(), f.GetFarPlane(),  f.GetTopPlane(),
                                 f.GetBottomPlane(), f.GetLeftPlane(), f.GetRightPlane()};
        // The face of each plane in device coordinates: axis and side.
        const int axis[6] = {2, 2, 1, 1, 0, 0};
        const float side[6] = {-1, 1, 1, -1, -1, 1};
        const glm::mat4 inverse = glm::inverse(c.projection * c.modelview);
        const auto world = [&](glm::vec3 ndc) {
            const glm::vec4 w = inverse * glm::vec4(ndc, 1.0f);
            return Point(w.x / w.w, w.y / w.w, w.z / w.w);
        };
        for (int k = 0; k < 200; ++k) {
            const glm::vec3 ndc(inside(random), inside(random), inside(random));
            for (int p = 0; p < 6; ++p) {
                const Point in = world(ndc);
                EXPECT_GT(Evaluate(planes[p], in), 0.0) << p;
                // Through the face, a little way past it along the line from
                // the inside point (in device space, far points beyond the
                // far face would wrap behind the eye).
                glm::vec3 onFace = ndc;
                onFace[axis[p]] = side[p];
                const Point face = world(onFace);
                const Point out = face + (face - in) * 0.05;
                EXPECT_LT(Evaluate(planes[p], out), 0.0) << p;
            }
        }
    }
}

TEST(ViewFrustum, EyePointOfAPerspectiveViewIsTheCamera)
{
    struct Case {
        const char* name;
        glm::mat4 modelview;
        Point camera;
        double tolerance;  // single-precision matrices, scaled by the camera's distance
    };
    const Case cases[] = {
        {"at the origin", kIdentity, {0, 0, 0}, 1e-4},
        {"moved back", glm::translate(kIdentity, glm::vec3(0, 0, -10)), {0, 0, 10}, 1e-4},
        {"looking at a part", glm::lookAt(glm::vec3(150, -220, 180), glm::vec3(50, 40, 0), glm::vec3(0, 0, 1)),
         {150, -220, 180}, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CViewFrustum f = Frustum(glm::perspective(glm::radians(40.0f), 1.5f, 1.0f, 1000.0f), c.modelview);
        Point eye(99, 99, 99);
        EXPECT_TRUE(f.GetEyePoint(eye));
        EXPECT_LT(eye.Distance(c.camera), c.tolerance) << eye;
    }
}

TEST(ViewFrustum, EveryGetterThrowsItsOwnTextBeforeTheFirstUpdate)
{
    CViewFrustum f;
    EXPECT_FALSE(f.IsInitialized());
    Point eye;
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { f.GetNearPlane(); }, "rvGL::CViewFrustum::GetNearPlane() - Frustum not initialized"},
        {[&] { f.GetFarPlane(); }, "rvGL::CViewFrustum::GetFarPlane() - Frustum not initialized"},
        {[&] { f.GetTopPlane(); }, "rvGL::CViewFrustum::GetTopPlane() - Frustum not initialized"},
        {[&] { f.GetBottomPlane(); }, "rvGL::CViewFrustum::GetBottomPlane() - Frustum not initialized"},
        {[&] { f.GetRightPlane(); }, "rvGL::CViewFrustum::GetRightPlane() - Frustum not initialized"},
        {[&] { f.GetLeftPlane(); }, "rvGL::CViewFrustum::GetLeftPlane() - Frustum not initialized"},
        {[&] { f.GetEyePoint(eye); }, "rvGL::CViewFrustum::GetEyePoint() - Frustum not initialized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const rv::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_FALSE(f.IsInitialized());
    }
    f.Update(glm::value_ptr(kIdentity), glm::value_ptr(kIdentity));
    for (const Case& c : cases) EXPECT_NO_THROW(c.call());
}

TEST(ViewFrustum, CoincidingCornersGiveNoEyePoint)
{
    // A projection whose near and far planes are one plane (row 2 is half of
    // row 3): every corner of the volume is the apex, so each top edge
    // shrinks to a point.
    glm::mat4 flat(0.0f);  // glm indexes [column][row]
    flat[0][0] = 1.0f;
    flat[1][1] = 1.0f;
    flat[2][2] = -0.5f;
    flat[2][3] = -1.0f;
    const CViewFrustum f = Frustum(flat, kIdentity);
    Point eye(1, 2, 3);
    EXPECT_FALSE(f.GetEyePoint(eye));
    EXPECT_TRUE(eye.IsEqualExact({1, 2, 3}));
}

}  // namespace

}  // namespace view_frustum_test
