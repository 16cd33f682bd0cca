// Picking in the view without OpenGL: the click and hover dispatch over the
// registered pickables, the window rows flipped to OpenGL's, and the hit
// distance of 10 pixels times the display scale (strict).
#include "view_core/pickable.h"

#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "view_core/view_camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace view_pick_test {

namespace {

// A top view of 256 x 256 pixels at zoom 128 around the origin: one pixel is
// one millimetre and the window centre is (0, 0). The zoom comes from a fit
// through float matrices: window distances are right to about 1e-5 pixels.
struct PixelCamera : ViewCamera {
    PixelCamera()
    {
        SetViewport(256, 256);
        FitBox(Point(0, -128, 0), Point(0, 128, 0));
        SetupView();
    }
};

// A pickable that tests its polyline and counts what it was offered.
struct LinePickable : Pickable {
    LinePickable(CPolylinef line, double tolerance) : line(std::move(line)), tolerance(tolerance) {}
    bool OnClick(int index) override
    {
        ++clicks;
        lastIndex = index;
        if (onClick) onClick();
        hit = HitPolyline(line, tolerance);
        return hit;
    }
    bool OnHover(int index) override
    {
        ++hovers;
        lastIndex = index;
        hit = HitPolyline(CPolyline(line), tolerance);
        return hit;
    }
    CPolylinef line;
    double tolerance;
    int clicks = 0;
    int hovers = 0;
    int lastIndex = -1;
    bool hit = false;
    std::function<void()> onClick;
};

// The line y = 0 across the window.
CPolylinef Horizontal()
{
    return CPolylinef(Pointf(-100, 0, 0), Pointf(100, 0, 0));
}

TEST(ViewPick, TheHitDistanceIsTenPixelsTimesTheDisplayScale)
{
    PixelCamera camera;
    ASSERT_NEAR(camera.GetZoom(), 128.0, 1e-4);
    struct Case {
        const char* what;
        double scale;
        double pixels;  // window rows above the line (y = 0 is row 128)
        bool hits;
    } cases[] = {
        {"scale 1, 9 pixels", 1.0, 9, true},
        {"scale 1, just inside 10 pixels", 1.0, 9.999, true},
        {"scale 1, just beyond 10 pixels: the test is strict", 1.0, 10.001, false},
        {"scale 1, 11 pixels", 1.0, 11, false},
        {"scale 1.5, 14 pixels", 1.5, 14, true},
        {"scale 1.5, 15.001 pixels", 1.5, 15.001, false},
        {"scale 2, 19 pixels", 2.0, 19, true},
        {"scale 2, 20.001 pixels", 2.0, 20.001, false},
        {"on the line", 1.0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinePickable pickable(Horizontal(), c.scale);
        EXPECT_EQ(PickClick(&camera, 128, 128 - c.pixels), c.hits);
        EXPECT_EQ(pickable.clicks, 1);
        EXPECT_EQ(PickHover(&camera, 128, 128 + c.pixels), c.hits);
        EXPECT_EQ(pickable.hovers, 1);
    }
}

TEST(ViewPick, WindowRowsAreFlippedToOpenGLRows)
{
    PixelCamera camera;
    // y = +50 mm is OpenGL row 178, window row 256 − 178 = 78.
    LinePickable pickable(CPolylinef(Pointf(-100, 50, 0), Pointf(100, 50, 0)), 1.0);
    EXPECT_TRUE(PickClick(&camera, 30, 78));
    EXPECT_FALSE(PickClick(&camera, 30, 178));
}

TEST(ViewPick, OnlyTheFirstRegisteredOfTwoHitsGetsTheClick)
{
    PixelCamera camera;
    LinePickable first(Horizontal(), 1.0);
    LinePickable second(Horizontal(), 1.0);
    ASSERT_EQ(GetPickableCount(), 2);
    EXPECT_EQ(GetPickable(0), &first);
    EXPECT_TRUE(PickClick(&camera, 128, 128));
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(first.lastIndex, 0);
    EXPECT_EQ(second.clicks, 0);
}

TEST(ViewPick, AMissIsOfferedToEveryPickable)
{
    PixelCamera camera;
    LinePickable first(Horizontal(), 1.0);
    LinePickable second(CPolylinef(Pointf(-100, 80, 0), Pointf(100, 80, 0)), 1.0);
    EXPECT_TRUE(PickClick(&camera, 128, 128 - 80));
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(second.clicks, 1);
    EXPECT_EQ(second.lastIndex, 1);
    EXPECT_FALSE(PickHover(&camera, 128, 5));
    EXPECT_EQ(first.hovers, 1);
    EXPECT_EQ(second.hovers, 1);
}

TEST(ViewPick, APickableMadeDuringADispatchIsOfferedTheSameClick)
{
    PixelCamera camera;
    std::unique_ptr<LinePickable> late;
    LinePickable first(CPolylinef(Pointf(-100, 100, 0), Pointf(100, 100, 0)), 1.0);
    first.onClick = [&] { late = std::make_unique<LinePickable>(Horizontal(), 1.0); };
    EXPECT_TRUE(PickClick(&camera, 128, 128));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->clicks, 1);
    EXPECT_EQ(late->lastIndex, 1);
}

TEST(ViewPick, NoPickablesNoPick)
{
    PixelCamera camera;
    ASSERT_EQ(GetPickableCount(), 0);
    EXPECT_FALSE(PickClick(&camera, 128, 128));
    EXPECT_FALSE(PickHover(&camera, 128, 128));
}

TEST(ViewPick, APickableLeavesTheListWhenDestroyed)
{
    {
        LinePickable a(Horizontal(), 1.0);
        LinePickable b(Horizontal(), 1.0);
        EXPECT_EQ(GetPickableCount(), 2);
    }
    EXPECT_EQ(GetPickableCount(), 0);
}

TEST(ViewPick, AnEmptyPolylineIsNeverHit)
{
    PixelCamera camera;
    LinePickable pickable(CPolylinef(), 1.0);
    EXPECT_FALSE(PickClick(&camera, 128, 128));
}

}  // namespace

}  // namespace view_pick_test
