// The orientation dialog over the main window, driven as a user would while
// "orientgeometry" waits for it: a 10 × 20 × 30 part is first laid on its
// left side (the dialog shows 30 × 20 × 10 with "idLeft" checked), two
// flips give that back, "idTop" gives the part as loaded, OK ends the
// command; inch display shows its extents in inches; no undo step. A part
// opened from a file gets the stock and the maximum depth of its oriented
// height.
#include "dialogs/orient_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/step_fixtures.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "window/main_frame.h"
#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"

#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace orient_window_test {

namespace {

using namespace rivelto::test;

std::array<std::string, 3> Extents(wxWindow& dialog)
{
    std::array<std::string, 3> texts;
    const char* names[3] = {"idSizeX", "idSizeY", "idSizeZ"};
    for (int i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<wxStaticText*>(FindControl(dialog, names[i]));
        texts[static_cast<std::size_t>(i)] = label ? label->GetLabel().utf8_string() : "(none)";
    }
    return texts;
}

// The name of the checked face.
std::string CheckedFace(wxWindow& dialog)
{
    for (const char* name : {"idTop", "idBottom", "idFront", "idBack", "idLeft", "idRight"}) {
        auto* radio = dynamic_cast<wxRadioButton*>(FindControl(dialog, name));
        if (radio && radio->GetValue()) return name;
    }
    return "(none)";
}

void ChooseFace(wxWindow& dialog, const char* name)
{
    auto* radio = dynamic_cast<wxRadioButton*>(FindControl(dialog, name));
    ASSERT_NE(radio, nullptr) << name;
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->HandleWindowEvent(event);
}

class OrientInTheWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        start.UseOrientCommand();
        start.OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Settled(*start.app); }, std::chrono::seconds(30)));
        PumpPending();
    }

    // The part a box of size from the origin with its stock, as loaded.
    void GiveBox(const Point& size)
    {
        CRiveltoDoc* doc = start.app->GetDocument();
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(Point(0, 0, 0), size)));
        doc->SetGeometry(model);
        doc->GetJob()->SetStock(MakeRectStock(Point(0, 0, 0), size));
        doc->ClearUndo();
    }

    // Runs "orientgeometry" with the user's steps made on its dialog once
    // it shows; the steps end by pressing OK (unless pressOk is false). A
    // watchdog hides the dialog (ending the command) should the steps not
    // get there.
    bool RunWithDialog(const std::function<void(OrientDialog&)>& steps, bool pressOk = true)
    {
        bool stepsRan = false;
        bool watchdogFired = false;
        std::function<void()> attempt;
        attempt = [&] {
            OrientDialog* dialog = FindShownWindow<OrientDialog>();
            if (!dialog) {
                wxTheApp->CallAfter(attempt);
                return;
            }
            stepsRan = true;
            steps(*dialog);
            if (pressOk) Click(*dialog, "idOk");
        };
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            watchdogFired = true;
            if (OrientDialog* dialog = FindShownWindow<OrientDialog>()) dialog->Hide();
        });
        watchdog.StartOnce(30000);
        // A message box (an error) is answered, and fails the test.
        DialogAnswers boxes([](wxDialog& box) {
            ADD_FAILURE() << "a box: " << box.GetTitle().utf8_string();
            return static_cast<int>(wxID_OK);
        });
        wxTheApp->CallAfter(attempt);
        const bool done = start.app->ExecuteCommand("orientgeometry");
        watchdog.Stop();
        PumpPending();
        EXPECT_TRUE(stepsRan);
        EXPECT_FALSE(watchdogFired);
        return done;
    }

    Point PartSize() const { return start.app->GetDocument()->GetGeometry()->GetBoundsFiltered(true).Size(); }

    ProgramImageFolder images;  // the dialog layouts beside the test program
    AppWithWindow start;
};

// occt-misc's screw opened over a quick-flip job: 42.295 mm high as the file
// has it, 19.843 mm once the first guess lays it down. The stock and Max
// Depth follow the oriented part, and the job is one-sided.
TEST_F(OrientInTheWindow, AnOpenedPartsStockAndDepthFollowItsOrientation)
{
    SetDisplayMM(start.app->GetPreferences(), true);
    GiveBox(Point(90, 70, 20));
    start.app->GetDocument()->GetJob()->CreateQuickFlipSetups();
    // The loader queues "orientgeometry", which runs once the window is
    // idle: a timer, not a chain of deferred calls, waits for its dialog.
    bool stepsRan = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        OrientDialog* dialog = FindShownWindow<OrientDialog>();
        if (!dialog || stepsRan) return;
        stepsRan = true;
        Click(*dialog, "idOk");
    });
    poll.Start(50);
    DialogAnswers boxes([](wxDialog& box) {
        ADD_FAILURE() << "a box: " << box.GetTitle().utf8_string();
        return static_cast<int>(wxID_OK);
    });
    json_value params = json_value::MakeObject();
    params["filename"].SetString(std::string(kStepSamples) + "screw.step");
    ASSERT_TRUE(start.app->ExecuteCommand("open_step_file", params));
    ASSERT_TRUE(PumpUntil([&] { return stepsRan && Settled(*start.app); }, std::chrono::seconds(60)));
    poll.Stop();
    PumpPending();

    // The screw's length, from the file, lies along X once laid down.
    const CRiveltoDoc& doc = *start.app->GetDocument();
    const std::shared_ptr<CJob> job = doc.GetJob();
    const double height = PartSize().z;
    EXPECT_NEAR(height, 19.843, 5e-4) << "laid down";
    EXPECT_NEAR(job->GetStock()->GetBounds().Size().z, height, 1e-9);
    EXPECT_NEAR(job->GetMaxDepth(), height, 1e-9);
    EXPECT_TRUE(job->IsThreeAxis());
    for (const auto& setup : job->GetSetups()) EXPECT_NEAR(setup->GetMaxDepth(), height, 1e-9);
}

TEST_F(OrientInTheWindow, TheFirstGuessTwoFlipsAndBackToTheTop)
{
    SetDisplayMM(start.app->GetPreferences(), true);
    GiveBox(Point(10, 20, 30));
    struct Seen {
        std::array<std::string, 3> extents;
        std::string face;
    };
    std::vector<Seen> seen;
    const auto look = [&seen](OrientDialog& d) { seen.push_back({Extents(d), CheckedFace(d)}); };
    EXPECT_TRUE(RunWithDialog([&](OrientDialog& d) {
        look(d);
        Click(d, "idFlip");
        look(d);
        Click(d, "idFlip");
        look(d);
        ChooseFace(d, "idTop");
        look(d);
    }));
    const std::array<std::string, 3> laid = {"30.000 mm", "20.000 mm", "10.000 mm"};
    const std::array<std::string, 3> loaded = {"10.000 mm", "20.000 mm", "30.000 mm"};
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].extents, laid);
    EXPECT_EQ(seen[0].face, "idLeft");
    EXPECT_EQ(seen[1].extents, laid) << "the right side: the same extents";
    EXPECT_EQ(seen[1].face, "idRight");
    EXPECT_EQ(seen[2].extents, laid);
    EXPECT_EQ(seen[2].face, "idLeft");
    EXPECT_EQ(seen[3].extents, loaded);
    EXPECT_EQ(seen[3].face, "idTop");
    const Point size = PartSize();
    EXPECT_NEAR(size.x, 10, 1e-4);
    EXPECT_NEAR(size.z, 30, 1e-4);
    EXPECT_FALSE(start.app->GetDocument()->CanUndo());
    EXPECT_EQ(FindShownWindow<OrientDialog>(), nullptr);
}

TEST_F(OrientInTheWindow, ClosingTheMainWindowEndsTheCommandWithTheLastChoiceInPlace)
{
    SetDisplayMM(start.app->GetPreferences(), true);
    GiveBox(Point(10, 20, 30));
    EXPECT_FALSE(RunWithDialog(
        [&](OrientDialog& d) {
            ChooseFace(d, "idBack");
            start.frame->Close(true);
        },
        false));
    EXPECT_TRUE(PumpUntil([] { return GetMainFrame() == nullptr; }));
    start.frame = nullptr;
    EXPECT_EQ(FindShownWindow<OrientDialog>(), nullptr);
    const Point size = PartSize();
    EXPECT_NEAR(size.x, 10, 1e-4);
    EXPECT_NEAR(size.y, 30, 1e-4);
    EXPECT_NEAR(size.z, 20, 1e-4);
}

// OK pressed before the X server has mapped the dialog: its late map marks
// the hidden dialog shown again (the base-class Show stands for it), and the
// command still ends at once.
TEST_F(OrientInTheWindow, OkEndsTheCommandThoughALateMapMarksTheDialogShown)
{
    GiveBox(Point(10, 20, 30));
    EXPECT_TRUE(RunWithDialog(
        [](OrientDialog& d) {
            Click(d, "idOk");
            d.wxWindowBase::Show(true);
        },
        false));
}

TEST_F(OrientInTheWindow, InchDisplayShowsTheExtentsInInches)
{
    SetDisplayMM(start.app->GetPreferences(), false);
    GiveBox(Point(25.4, 50.8, 12.7));
    std::array<std::string, 3> extents;
    std::string face;
    EXPECT_TRUE(RunWithDialog([&](OrientDialog& d) {
        extents = Extents(d);
        face = CheckedFace(d);
    }));
    EXPECT_EQ(extents, (std::array<std::string, 3>{"1.0000 in", "2.0000 in", "0.5000 in"}));
    EXPECT_EQ(face, "idTop");
}

}  // namespace

}  // namespace orient_window_test
