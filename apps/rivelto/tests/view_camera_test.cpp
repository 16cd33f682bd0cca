// The view's camera without OpenGL: zoom, rotation and pan steps, fitting a
// box, the depth range, the projections between window pixels and world
// millimetres, pick rays, the view-state notice, and a viewport without area.
#include "view_core/view_camera.h"

#include "rv/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace view_camera_test {

namespace {

// A camera with a viewport, looking at a stock box, matrices built.
struct Camera : ViewCamera {
    // The viewport and stock box must be set before SetupView builds the matrices from them. By
    // the time this body runs, notices is already 0 and the override below is in force, so the
    // first notice is counted here.
    Camera(int width, int height, const BoundingBox& stock = BoundingBox())
    {
        SetViewport(width, height);
        SetStockBox(stock);
        SetupView();
    }
    // Counts the notices and keeps a copy of the latest state, so that tests can read it after the
    // call has returned.
    void OnViewStateChanged(const ViewState& state) override
    {
        ++notices;
        last = state;
    }
    int notices = 0;
    ViewState last;
};

const BoundingBox kStock(Point(10, 20, 0), Point(50, 40, 10));  // centre (30, 30, 5)

TEST(ViewCamera, ANewCameraShowsSixMillimetresAroundTheStockCentreFromTheTop)
{
    Camera camera(400, 300, kStock);
    // The zoom is half the height shown, in millimetres. At 3.0 the 300 rows show 6 mm, or 50
    // pixels a millimetre, so 3 mm above the centre lands at 150 + 150 = 300.
    EXPECT_DOUBLE_EQ(camera.GetZoom(), 3.0);
    const Pointf centre = camera.WorldToScreen(Pointf(30, 30, 5));
    EXPECT_NEAR(centre.x, 200.0, 1e-3);
    EXPECT_NEAR(centre.y, 150.0, 1e-3);
    // 3 mm above the centre is the window's top edge (OpenGL rows upwards).
    EXPECT_NEAR(camera.WorldToScreen(Pointf(30, 33, 5)).y, 300.0, 1e-3);

    Point up, right, back;
    camera.GetViewAxes(up, right, back);
    // The axes are scaled by 1/zoom rather than being of unit length, and back points from the
    // scene towards the viewer, which is +z in the top view.
    EXPECT_TRUE(up == Point(0, 1.0 / 3, 0));
    EXPECT_TRUE(right == Point(1.0 / 3, 0, 0));
    EXPECT_TRUE(back == Point(0, 0, 1.0 / 3));
}

TEST(ViewCamera, ZoomSteps)
{
    struct Case {
        const char* what;
        double start;   // reached by fitting a box of twice that height
        int steps;
        double factor;  // zoom after / zoom before; 0: the floor
    } cases[] = {
        {"ten steps out multiply by 1.1", 3.0, 10, 1.1},
        {"ten steps in divide by 1.1", 3.0, -10, 1.0 / 1.1},
        {"one step is one percent", 50.0, 1, 1.01},
        {"never below 0.1", 0.2, -200, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera camera(400, 300);
        // A box without width leaves the height to decide, so the zoom becomes half of 2 · start
        // whatever the window's aspect.
        camera.FitBox(Point(0, 0, 0), Point(0, 2 * c.start, 0));
        const double before = camera.GetZoom();
        // The box's corners go through float matrices.
        ASSERT_NEAR(before, c.start, 1e-5 * c.start);
        // The step count enters the factor once and is not compounded: ten steps give 1 + 10/100 =
        // 1.1, not 1.01 to the tenth power, about 1.105. Steps inwards divide by the same factor,
        // so −200 from 0.2 would reach 0.2 / 3 = 0.067 and is held at the floor.
        camera.Zoom(c.steps);
        if (c.factor == 0.0)
            EXPECT_DOUBLE_EQ(camera.GetZoom(), ViewCamera::kMinZoom);
        else
            EXPECT_NEAR(camera.GetZoom() / before, c.factor, 1e-12);
    }
}

TEST(ViewCamera, ZoomByNoStepsLeavesTheMatricesValid)
{
    Camera camera(400, 300);
    ASSERT_TRUE(camera.MatricesValid());
    // No steps means no change, so the matrices need no rebuilding. A real step marks them as out
    // of date until the next SetupView.
    camera.Zoom(0);
    EXPECT_TRUE(camera.MatricesValid());
    EXPECT_DOUBLE_EQ(camera.GetZoom(), 3.0);
    camera.Zoom(1);
    EXPECT_FALSE(camera.MatricesValid());
}

TEST(ViewCamera, SetRotationTakesTheAngleAboutZFirst)
{
    Camera camera(400, 300);
    // Both parameters are plain numbers, so a swapped call would compile without complaint. Two
    // different angles here, and opposite signs in the iso view, make a swap show up.
    camera.SetRotation(30, -60);
    EXPECT_DOUBLE_EQ(camera.GetAngleZ(), 30);
    EXPECT_DOUBLE_EQ(camera.GetAngleX(), -60);
    camera.SetIsoView();
    EXPECT_DOUBLE_EQ(camera.GetAngleZ(), 45);
    EXPECT_DOUBLE_EQ(camera.GetAngleX(), -45);
}

TEST(ViewCamera, FitBox)
{
    // Seen from the top; tolerance 1e-4: the corners go through float
    // matrices.
    struct Case {
        const char* what;
        int width, height;
        Point lo, hi;
        double zoom;
    } cases[] = {
        {"square window: the width decides", 500, 500, Point(0, 0, 0), Point(100, 50, 0), 50.0},
        {"aspect 2: both directions touch", 1000, 500, Point(0, 0, 0), Point(100, 50, 0), 25.0},
        {"aspect 2, a tall box: the height decides", 1000, 500, Point(0, 0, 0), Point(10, 80, 0), 40.0},
        {"a single point: zoom stays at its lowest", 500, 500, Point(5, 5, 5), Point(5, 5, 5), 0.1},
        {"no viewport yet: aspect 1", 0, 0, Point(0, 0, 0), Point(100, 50, 0), 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera camera(c.width, c.height);
        // The zoom is the larger of half the height and half the width divided by the aspect. For
        // 100 x 50 that is max(25, 50) = 50 in a square window and max(25, 25) = 25 at aspect 2;
        // for 10 x 80 at aspect 2 it is max(40, 2.5) = 40.
        camera.FitBox(c.lo, c.hi);
        EXPECT_NEAR(camera.GetZoom(), c.zoom, 1e-4);
        camera.SetupView();
        // Meant above all for the single point and the window without area, where a division by a
        // zero size would show up as infinity or NaN.
        EXPECT_TRUE(std::isfinite(camera.ModelView()[0]));
    }
}

TEST(ViewCamera, SetCenterPutsThePointInTheMiddleOfTheWindow)
{
    Camera camera(640, 480, kStock);
    camera.SetRotation(20, -30);
    camera.SetTopView();
    // The view is centred on the stock by default, so asking for the stock's own centre (30, 30,
    // 5) must leave no pan.
    camera.SetCenter(Point(30, 30, 5));
    EXPECT_TRUE(camera.GetPan() == Point(0, 0, 0));

    camera.SetRotation(35, -50);
    camera.SetCenter(Point(12, 25, 3));
    // There is no SetupView between SetCenter and this projection, so the new centre has to take
    // effect without one.
    const Pointf s = camera.WorldToScreen(Pointf(12, 25, 3));
    EXPECT_NEAR(s.x, 320.0, 1e-2);
    EXPECT_NEAR(s.y, 240.0, 1e-2);
}

TEST(ViewCamera, PanByADrag)
{
    struct Case {
        const char* what;
        int dx, dy;
        Point pan;
    } cases[] = {
        // 1200 x 800 pixels (aspect 1.5) at zoom 10: the window shows 30 x 20 mm.
        {"100 pixels right: a twelfth of 30 mm", 100, 0, Point(2.5, 0, 0)},
        {"80 pixels up: a tenth of 20 mm", 0, 80, Point(0, 2, 0)},
        {"both", -120, -40, Point(-3, -1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera camera(1200, 800);
        // A height of 20 mm gives zoom 10, and at aspect 1.5 a width of 30 mm. One pixel is then
        // 30/1200 = 20/800 = 0.025 mm in both directions, so −120 pixels become −3 mm.
        camera.FitBox(Point(0, 0, 0), Point(0, 20, 0));
        ASSERT_NEAR(camera.GetZoom(), 10.0, 1e-5);  // through float matrices
        camera.Pan(c.dx, c.dy);
        EXPECT_TRUE(camera.GetPan() == c.pan);
    }
}

TEST(ViewCamera, ARotationDragTurnsByTheSameAngleAtEveryZoom)
{
    // k = 2·zoom·atan(7°), angle = 300·atan(dx·aspect·k/width/zoom): about
    // 0.109° a pixel in a 1000-pixel-wide window of aspect 1.5, 0.091° in
    // one 1200 pixels wide.
    const double expected = 300.0 * std::atan(1.5 * 2.0 * std::atan(7.0 * M_PI / 180.0) / 1200.0);
    // The zoom is a factor in k and is divided out again, so both start values must give the same
    // angle.
    for (const double startZoom : {3.0, 60.0}) {
        SCOPED_TRACE(startZoom);
        Camera camera(1200, 800);
        camera.FitBox(Point(0, 0, 0), Point(0, 2 * startZoom, 0));
        camera.Rotate(1, 0);
        EXPECT_NEAR(camera.GetAngleZ(), expected, 1e-12);
        // The line above repeats the formula; this plain number guards against a mistake made in
        // both places.
        EXPECT_NEAR(camera.GetAngleZ(), 0.0912, 1e-4);
        // A drag along the rows turns about Z and one across them about X. Only the sign is
        // checked for the latter.
        camera.Rotate(0, 10);
        EXPECT_GT(camera.GetAngleX(), 0.0);
    }
}

TEST(ViewCamera, ZoomingInAtTheMouseKeepsThePointUnderIt)
{
    Camera camera(800, 600, kStock);
    camera.FitBox(Point(0, 0, 0), Point(100, 100, 0));
    // FitBox changes the zoom, so the matrices are rebuilt before the mouse position is turned
    // into a world point.
    camera.SetupView();
    const int mx = 600;
    const int my = 150;  // window rows downwards
    Point before, direction;
    ASSERT_TRUE(camera.ScreenToWorld(Point(mx, my, 0), before, direction));
    // The mouse is 200 pixels right of the centre and 150 above it. Ten steps in enlarge the
    // picture by 1.1, which alone would move the point to 220 and 165, so the pan has to make up
    // 20 and 15 pixels.
    camera.ZoomAt(-10, mx, my);
    camera.SetupView();
    const Pointf s = camera.WorldToScreen(Pointf(before));
    // The pan moves by whole pixels: within one pixel of the mouse.
    EXPECT_NEAR(s.x, mx, 1.0);
    // ScreenToWorld and ZoomAt count rows downwards, WorldToScreen upwards, so one of the two has
    // to be flipped by the window height.
    EXPECT_NEAR(600 - s.y, my, 1.0);
}

TEST(ViewCamera, DepthRangeSpansTheSceneBoxes)
{
    Camera camera(400, 400, kStock);
    camera.SetRotation(30, -40);
    // The first box is empty and must not widen the range; the other two decide it.
    camera.UpdateDepthRange({BoundingBox(), kStock, BoundingBox(Point(-5, -5, -2), Point(0, 0, 1))});
    const BoundingBox eye = camera.GetSceneBox();
    // The eye looks along −z, so the nearest point has the largest z and the signs turn round. The
    // far plane gets 1 mm extra.
    EXPECT_DOUBLE_EQ(camera.GetNear(), -eye.max.z);
    EXPECT_DOUBLE_EQ(camera.GetFar(), -eye.min.z + 1.0);
    EXPECT_FALSE(camera.MatricesValid());
    camera.SetupView();
    // The nearest corner lies on the near plane (depth 0), every corner
    // inside the range.
    double nearest = 1.0;
    for (const BoundingBox& box : {kStock, BoundingBox(Point(-5, -5, -2), Point(0, 0, 1))}) {
        // The three bits of i choose the minimum or maximum on each axis: i = 5 is the maximum x,
        // minimum y and maximum z.
        for (int i = 0; i < 8; ++i) {
            const Pointf corner(Point((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                      (i & 4) ? box.max.z : box.min.z));
            const double z = camera.WorldToScreen(corner).z;
            EXPECT_GE(z, -1e-5);
            // Strictly below 1, because the far plane lies 1 mm behind the farthest corner.
            EXPECT_LT(z, 1.0);
            nearest = std::min(nearest, z);
        }
    }
    EXPECT_NEAR(nearest, 0.0, 1e-5);

    // Without boxes the range falls back to 0..1, which keeps far apart from near; an orthographic
    // projection divides by their difference.
    camera.UpdateDepthRange({});
    EXPECT_DOUBLE_EQ(camera.GetNear(), 0.0);
    EXPECT_DOUBLE_EQ(camera.GetFar(), 1.0);
}

TEST(ViewCamera, ScreenToWorldAtTheWindowCentreOfTheTopView)
{
    Camera camera(640, 480, kStock);
    Point world, direction;
    ASSERT_TRUE(camera.ScreenToWorld(Point(320, 240, 0), world, direction));
    EXPECT_NEAR(world.x, 30.0, 1e-4);
    EXPECT_NEAR(world.y, 30.0, 1e-4);
    EXPECT_TRUE(direction == Point(0, 0, -1));
    // Window rows grow downwards: the upper quarter is +y.
    ASSERT_TRUE(camera.ScreenToWorld(Point(320, 120, 0), world, direction));
    // Row 120 is 120 pixels above the centre, a quarter of the 480 rows and so a quarter of the 6
    // mm shown: 1.5 mm.
    EXPECT_NEAR(world.y, 30.0 + 1.5, 1e-4);
}

TEST(ViewCamera, PickRays)
{
    const Plane floor(0, 0, 1, 0);  // z = 0
    const Plane wall(1, 0, 0, 0);   // x = 0
    struct Case {
        const char* what;
        double angleZ, angleX;
        int x, y;
        Plane plane;
        bool hits;
        Point at;  // where the ray meets the plane; (0, 0, 0): on the view line of the window centre
    } cases[] = {
        {"top view, centre", 0, 0, 320, 240, floor, true, Point(30, 30, 0)},
        {"top view, right edge", 0, 0, 640, 240, floor, true, Point(30 + 4, 30, 0)},  // 3 mm · aspect 4/3
        {"top view, bottom edge", 0, 0, 320, 480, floor, true, Point(30, 27, 0)},
        {"tilted view, centre", 25, -50, 320, 240, floor, true, Point()},
        {"top view against a wall seen edge-on: parallel", 0, 0, 320, 240, wall, false, Point()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera camera(640, 480, kStock);
        camera.SetRotation(c.angleZ, c.angleX);
        camera.SetupView();
        Point nearPoint, farPoint, hit;
        // The ray itself exists in every row of the table, also for the wall. Only its meeting
        // with the plane can fail, when the two are parallel.
        ASSERT_TRUE(camera.GetPickRay(c.x, c.y, nearPoint, farPoint));
        EXPECT_EQ(camera.PickRayHit(c.x, c.y, c.plane, hit), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.z, 0.0, 1e-4);
        // The tilted ray meets the floor away from (30, 30), because the stock's centre lies 5 mm
        // above it. The hit is therefore projected back and must land on the window's centre.
        if (c.at == Point()) {
            const Pointf s = camera.WorldToScreen(Pointf(hit));
            EXPECT_NEAR(s.x, 320.0, 1e-2);
            EXPECT_NEAR(s.y, 240.0, 1e-2);
        } else {
            EXPECT_NEAR(hit.x, c.at.x, 1e-3);
            EXPECT_NEAR(hit.y, c.at.y, 1e-3);
        }
    }
}

TEST(ViewCamera, AViewportWithoutAreaDividesByNothing)
{
    Camera camera(0, 0, kStock);
    camera.SetRotation(10, -20);
    camera.Rotate(30, 40);
    camera.Pan(50, 50);
    camera.ZoomAt(-10, 5, 5);
    // Turning and panning by pixels need the window's size, so without one both drags are ignored:
    // the angles stay as SetRotation left them and the pan stays zero.
    EXPECT_DOUBLE_EQ(camera.GetAngleZ(), 10);
    EXPECT_DOUBLE_EQ(camera.GetAngleX(), -20);
    EXPECT_TRUE(camera.GetPan() == Point());
    camera.UpdateDepthRange({kStock});
    camera.SetupView();
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isfinite(camera.ModelView()[i]));
        EXPECT_TRUE(std::isfinite(camera.Projection()[i]));
    }
    Point a, b;
    // The ways from pixels to the world report failure through their result. WorldToScreen below
    // returns a point and has no such way out, so it must at least give finite numbers.
    EXPECT_FALSE(camera.ScreenToWorld(Point(1, 1, 0), a, b));
    EXPECT_FALSE(camera.GetPickRay(1, 1, a, b));
    const Pointf s = camera.WorldToScreen(Pointf(30, 30, 5));
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
}

TEST(ViewCamera, NoPickRayBeforeTheFirstViewSetUp)
{
    // A plain ViewCamera, because the helper above already calls SetupView in its constructor.
    ViewCamera camera;
    camera.SetViewport(100, 100);
    Point a(7, 7, 7), b(8, 8, 8);
    EXPECT_FALSE(camera.GetPickRay(50, 50, a, b));
    // On failure the output points keep the values they had before the call.
    EXPECT_TRUE(a == Point(7, 7, 7));
    EXPECT_TRUE(b == Point(8, 8, 8));
}

TEST(ViewCamera, TheViewStateIsToldOncePerChangeOfZoomOrOrientation)
{
    Camera camera(400, 300, kStock);
    ASSERT_EQ(camera.notices, 1);  // the first set-up
    EXPECT_DOUBLE_EQ(camera.last.scale, 1.0 / 3.0);
    // Setting up again with nothing changed must stay silent.
    camera.SetupView();
    EXPECT_EQ(camera.notices, 1);
    camera.Pan(40, 10);
    camera.SetupView();
    EXPECT_EQ(camera.notices, 1) << "a pan changes neither the axes nor the scale";
    camera.Zoom(10);
    camera.SetupView();
    EXPECT_EQ(camera.notices, 2);
    // Ten steps out take the zoom from 3 to 3.3, and the scale told is 1/zoom.
    EXPECT_NEAR(camera.last.scale, 1.0 / 3.3, 1e-12);
    camera.Rotate(25, 0);
    camera.SetupView();
    // The second call finds the same orientation as the first, so the turn adds one notice and not
    // two.
    camera.SetupView();
    EXPECT_EQ(camera.notices, 3);
}

}  // namespace

}  // namespace view_camera_test
