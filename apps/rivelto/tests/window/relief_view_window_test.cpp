// A picture opened as a relief is drawn in the program's view: a small grey
// picture (a black floor, a ramp up to a white plateau and a cliff down to
// black again, the same on every row) opened through "Open" and the image
// settings dialog (X 46 mm, Z 10, no resize, black low). Seen from above,
// what OpenGL drew under points of the middle row is read back: its colour
// (the relief's gold, lit by its slope: the flats alike, the ramp and the
// cliff darker) and its depth, turned back into the world point it shows,
// which lies at the height the picture gives there. Smoothing moves what is
// shown with the relief's new heights, and undo brings the picture's
// heights back. One test for the three states: the program's window, the
// dialog-driven open and the smoothing are what cost its few seconds.
#include "dialogs/image_settings_dialog.h"
#include "dialogs/smooth_bitmap_dialog.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "window/main_frame.h"
#include "window/relief_hooks.h"
#include "window/view_area.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/gl_pixels.h"
#include "support/picture_files.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "rivelto/document.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_operation.h"
#include "rv/json_value.h"
#include "rv/point.h"
#include "rv/pointf.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace relief_view_window_test {

namespace {

using namespace rivelto::test;

constexpr int kW = 24;
constexpr int kH = 16;
constexpr double kXSize = 46.0;  // mm: cells of 2 mm
constexpr double kZSize = 10.0;  // mm
constexpr double kCell = kXSize / (kW - 1);
constexpr double kMidY = (kH / 2) * kCell;  // a row away from the picture's top and bottom edges

// Grey of column x: black up to column 4, a ramp up to white at column 9
// (10 mm of run for 10 mm of rise), a white plateau up to column 15, then a
// cliff down to black.
int Grey(int x)
{
    if (x <= 4) return 0;
    if (x <= 9) return static_cast<int>(std::lround(255.0 * (x - 4) / 5.0));
    return x <= 15 ? 255 : 0;
}

// Sample cells of the middle row, named for the tests below. Cell 0 lies
// under the program-zero marker's Y arrow and is left out.
constexpr int kFloorCell = 2;
constexpr int kRampCell = 6;
constexpr int kPlateauCell = 12;
constexpr int kCliffCell = 15;
constexpr int kFarFloorCell = 20;

ReliefPicture RampPicture()
{
    ReliefPicture picture(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto g = static_cast<unsigned char>(Grey(x));
            picture.SetPixel(x, y, g, g, g);
        }
    return picture;
}

// The height (mm) the picture gives at world x: the greys mapped onto 0 to
// the Z size, linear between grid points.
double PictureHeight(double x)
{
    const int i = std::clamp(static_cast<int>(std::floor(x / kCell)), 0, kW - 2);
    const double t = x / kCell - i;
    return ((1 - t) * Grey(i) + t * Grey(i + 1)) * kZSize / 255.0;
}

// What OpenGL drew at one window pixel: its colour and the world point its
// depth gives.
struct Shown {
    Pixel colour;
    Point world;
    bool drawn = false;  // depth nearer than the far plane
};

class ReliefViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureDialogLayouts();
        start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] {
            const auto geometry = start.app->GetDocument()->GetGeometry();
            return geometry && !geometry->IsEmpty() && start.app->QueuedCount() == 0 && !start.app->IsBusy();
        }));
        PumpPending();
        SetDisplayMM(start.app->GetPreferences(), true);
        view = dynamic_cast<GLView*>(start.frame->GetCanvas());
        ASSERT_NE(view, nullptr);
    }

    // "Open" of the picture with the settings dialog driven from inside its
    // own loop; true when the loader made a relief of it.
    bool OpenPicture()
    {
        DialogAnswers boxes([](wxDialog& shown) {
            auto* dialog = dynamic_cast<CdlgImageSettings*>(&shown);
            if (!dialog) return static_cast<int>(wxID_OK);
            return DriveModal(*dialog, [dialog] {
                dynamic_cast<wxCheckBox*>(dialog->FindWindow(CdlgImageSettings::kAllowResizeId))->SetValue(false);
                dialog->FindWindow(CdlgImageSettings::kDensityId)->UpdateWindowUI();
                TypeInto(*FindField(*dialog, CdlgImageSettings::kXSizeId), "46");
                TypeInto(*FindField(*dialog, CdlgImageSettings::kZSizeId), "10");
                dynamic_cast<wxRadioButton*>(dialog->FindWindow(CdlgImageSettings::kBlackLowId))->SetValue(true);
                Click(*dialog, wxID_OK);
            });
        });
        json_value params;
        params["filename"].SetString(start.dir.Write("ramp.png", EncodePicture(RampPicture(), PictureKind::Png)));
        const bool queued = start.app->ExecuteCommand("Open", params);
        const bool settled = PumpUntil([&] { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); },
                                       std::chrono::seconds(60));
        PumpPending();
        return queued && settled && Relief() != nullptr;
    }

    std::shared_ptr<rvReliefModel> Relief() const
    {
        return std::dynamic_pointer_cast<rvReliefModel>(start.app->GetDocument()->GetGeometry());
    }

    void LookFromAbove()
    {
        SetViewFromAbove(view);
        FitViewNow(view);
    }

    // Sample columns: the middle of each cell of the middle row but the
    // first.
    static std::vector<double> Columns()
    {
        std::vector<double> xs;
        for (int i = 1; i + 1 < kW; ++i) xs.push_back((i + 0.5) * kCell);
        return xs;
    }
    static int Cell(std::size_t sample) { return static_cast<int>(sample) + 1; }
    static std::size_t Sample(int cell) { return static_cast<std::size_t>(cell - 1); }

    // True when the world point lies on the surface height(x) (mm) within
    // the depth's precision, anywhere within a pixel of its x: a steep face
    // changes height by several tenths of a millimetre across one pixel.
    bool OnSurface(const Point& world, const std::function<double(double)>& height)
    {
        CGLEngine& engine = *view->GetEngine();
        const double pixel = 1.0 / std::abs(engine.WorldToScreen(Pointf(1, 0, 0)).x -
                                            engine.WorldToScreen(Pointf(0, 0, 0)).x);  // mm
        const double a = height(world.x - pixel), b = height(world.x + pixel);
        return world.z > std::min(a, b) - kDepthTolerance && world.z < std::max(a, b) + kDepthTolerance;
    }

    // A fresh frame, then what it shows under each sample column of the
    // middle row.
    std::vector<Shown> ShowColumns()
    {
        EXPECT_TRUE(view->MakeCurrent());
        view->RenderFrame();
        view->RenderFrame();  // the first mirrors the geometry, whose box sets the second's depth range
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        CGLEngine& engine = *view->GetEngine();
        std::vector<Shown> shown;
        for (const double x : Columns()) {
            const Pointf s = engine.WorldToScreen(Pointf(Point(x, kMidY, 0)));
            const int px = static_cast<int>(s.x);
            const int py = static_cast<int>(s.y);
            Shown one;
            unsigned char rgb[3] = {0, 0, 0};
            glReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
            one.colour = {rgb[0], rgb[1], rgb[2]};
            float depth = 1.0f;
            glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            one.drawn = depth < 1.0f;
            gluUnProject(px + 0.5, py + 0.5, depth, engine.ModelView(), engine.Projection(), engine.Viewport(),
                         &one.world.x, &one.world.y, &one.world.z);
            shown.push_back(one);
        }
        return shown;
    }

    // Every sample shows the relief's gold at the height the relief (as it
    // is now) has under the point shown; what was shown is returned.
    std::vector<Shown> ExpectReliefShown(const char* when)
    {
        SCOPED_TRACE(when);
        const auto relief = Relief();
        EXPECT_NE(relief, nullptr);
        const std::vector<Shown> shown = ShowColumns();
        for (std::size_t i = 0; relief && i < shown.size(); ++i) {
            const Shown& s = shown[i];
            EXPECT_TRUE(s.drawn) << "column " << i;
            EXPECT_GT(s.colour.r - s.colour.b, 30) << "cell " << Cell(i) << ": the gold's hue, lit or shaded: "
                                                   << s.colour.r << " " << s.colour.g << " " << s.colour.b;
            EXPECT_TRUE(OnSurface(s.world, [&](double x) {
                double z = -1e9;
                relief->HeightAt(x, s.world.y, z);
                return z;
            })) << "cell " << Cell(i) << ": " << s.world.x << ", " << s.world.y << ", " << s.world.z;
        }
        return shown;
    }

    // Depth read back through 24 bits over the view's depth range.
    static constexpr double kDepthTolerance = 0.05;  // mm

    AppWithWindow start;
    GLView* view = nullptr;
};

int Apart(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

int Brightness(const Pixel& p)
{
    return p.r + p.g + p.b;
}

TEST_F(ReliefViewWindow, ThePictureIsShownAtItsHeightsAlsoAfterSmoothingAndUndo)
{
    ASSERT_TRUE(OpenPicture());
    LookFromAbove();

    // As opened: the heights the picture gives.
    const std::vector<Shown> opened = ExpectReliefShown("opened");
    ASSERT_EQ(opened.size(), static_cast<std::size_t>(kW - 2));
    for (std::size_t i = 0; i < opened.size(); ++i)
        EXPECT_TRUE(OnSurface(opened[i].world, PictureHeight)) << "cell " << Cell(i) << ": " << opened[i].world.z;
    // Shading: both flats alike, the ramp and the cliff darker, so the
    // surface is lit by its own slope, not drawn in one flat colour.
    const Pixel floor = opened[Sample(kFloorCell)].colour;
    const Pixel farFloor = opened[Sample(kFarFloorCell)].colour;
    const Pixel plateau = opened[Sample(kPlateauCell)].colour;
    const Pixel ramp = opened[Sample(kRampCell)].colour;
    const Pixel cliff = opened[Sample(kCliffCell)].colour;
    const auto text = [](const Pixel& p) {
        return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b);
    };
    EXPECT_LT(Apart(floor, plateau), 15) << text(floor) << " / " << text(plateau);
    EXPECT_LT(Apart(farFloor, plateau), 15) << text(farFloor) << " / " << text(plateau);
    EXPECT_GT(Apart(ramp, plateau), 30) << text(ramp) << " / " << text(plateau);
    EXPECT_LT(Brightness(ramp), Brightness(plateau)) << text(ramp) << " / " << text(plateau);
    EXPECT_LT(Brightness(cliff), Brightness(ramp)) << "steeper is darker: " << text(cliff) << " / " << text(ramp);

    // Smoothing wears the cliff down; the view follows the new heights. Its
    // 500 redraw requests, one an iteration, are left out: the frames below
    // are drawn by the test.
    ReliefHooks hooks;
    hooks.editSmoothing = [](int level) { return AskSmoothnessLevel(GetMainFrame(), level); };
    SetReliefHooks(std::move(hooks));
    DialogAnswers answers([](wxDialog& d) {
        if (!dynamic_cast<CdlgSmoothBitmap*>(&d)) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&d] {
            dynamic_cast<wxSlider*>(d.FindWindow(CdlgSmoothBitmap::kSliderId))->SetValue(100);
            Click(d, wxID_OK);
        });
    });
    const bool smoothedDone = start.app->ExecuteCommand("SmoothBitmap");
    InstallReliefHooks();  // as start-up left them
    ASSERT_TRUE(smoothedDone);
    PumpPending();
    const std::vector<Shown> smoothed = ExpectReliefShown("smoothed");
    const std::size_t top = Sample(kCliffCell - 1);  // the plateau's last cell
    EXPECT_LT(smoothed[top].world.z, opened[top].world.z - 1.0) << "the cliff's top is shown worn down";

    // Undo: the picture's heights again.
    ASSERT_TRUE(start.app->GetDocument()->Undo());
    PumpPending();
    const std::vector<Shown> undone = ExpectReliefShown("undone");
    for (std::size_t i = 0; i < undone.size(); ++i)
        EXPECT_TRUE(OnSurface(undone[i].world, PictureHeight)) << "cell " << Cell(i) << ": " << undone[i].world.z;
}

}  // namespace

}  // namespace relief_view_window_test
