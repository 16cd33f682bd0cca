// The smoothing dialog driven through its controls: made as the edit step
// makes it; its value label reading "000" until the dialog shows, then
// following the slider when idle; OK giving the slider's value and Cancel the
// level it opened with; the edit step installed at start-up storing 100 as
// 99. Then "SmoothBitmap" run by name in the program's window: a relief
// smoothed and undone, Cancel in the progress dialog keeping the partly
// smoothed grid with one undo step, a cancelled dialog changing nothing, a
// mesh refused with its message.
#include "dialogs/smooth_bitmap_dialog.h"

#include "support/dialog_driver.h"
#include "support/dialog_driving.h"
#include "support/setup_job.h"
#include "support/shown_progress_dialog.h"
#include "support/small_relief.h"
#include "support/window_test_support.h"

#include "rivelto/document.h"
#include "rivelto/relief_operation.h"
#include "window/main_frame.h"
#include "window/relief_hooks.h"

#include <wx/progdlg.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace smooth_bitmap_dialog_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::LabelOf;
using rivelto::test::PumpPending;
using rivelto::test::SameHeights;
using rivelto::test::ShownProgressDialog;
using Dlg = CdlgSmoothBitmap;

wxSlider* SliderOf(wxWindow& dialog)
{
    return dynamic_cast<wxSlider*>(dialog.FindWindow(Dlg::kSliderId));
}

bool IsSmoothDialog(const wxDialog& dialog)
{
    return dynamic_cast<const Dlg*>(&dialog) != nullptr;
}

// The small relief smoothed directly at level in every iteration, as a run
// left alone smooths it. The window's hooks are set aside meanwhile: they
// would draw the view on this thread after each of the iterations.
std::shared_ptr<rvReliefModel> SmoothedDirectly(int level, int iterations)
{
    SetReliefHooks({});
    auto relief = rivelto::test::MakeSmallRelief();
    rvRopSmoothRelief direct(level, iterations);
    std::shared_ptr<undo::rvUndo> ignored;
    EXPECT_EQ(direct.ApplyWithProgress(*relief, ignored, MakeProgress()), ReliefApplyResult::Done);
    InstallReliefHooks();
    return relief;
}

class SmoothBitmapDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetReliefHooks({});
        PumpPending();
    }
};

TEST_F(SmoothBitmapDialog, MadeAsTheEditStepMakesIt)
{
    auto* dialog = new Dlg(nullptr, Dlg::kDialogId, "Smooth Bitmap", wxDefaultPosition, wxSize(400, 300),
                           wxDEFAULT_DIALOG_STYLE);
    EXPECT_EQ(dialog->GetId(), 10041);
    EXPECT_EQ(dialog->GetTitle(), "Smooth Bitmap");
    EXPECT_TRUE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(dialog->HasFlag(wxSYSTEM_MENU));
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_NE(wxClassInfo::FindClass("CdlgSmoothBitmap"), nullptr) << "made by its class name too";
    wxSlider* slider = SliderOf(*dialog);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMin(), 1);
    EXPECT_EQ(slider->GetMax(), 100);
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(LabelOf(*dialog, "idLevelLabel"), "000");
    EXPECT_TRUE(dialog->FindWindow("idLevelLabel")->HasFlag(wxST_NO_AUTORESIZE));
    EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog->FindWindow(wxID_CANCEL), nullptr);
    dialog->Destroy();
}

TEST_F(SmoothBitmapDialog, TheLabelFollowsTheSliderWhenIdleAndOKGivesItsValue)
{
    std::string atShow, atHundred;
    int sliderAtShow = 0;
    DialogAnswers answers([&](wxDialog& d) {
        return DriveModal(d, [&] {
            atShow = LabelOf(d, "idLevelLabel");
            sliderAtShow = SliderOf(d)->GetValue();
            SliderOf(d)->SetValue(100);
            PumpPending();
            atHundred = LabelOf(d, "idLevelLabel");
            Click(d, wxID_OK);
        });
    });
    Dlg dialog(nullptr, Dlg::kDialogId, "Smooth Bitmap", wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE);
    dialog.SetLevel(50);
    const std::string beforeShowing = LabelOf(dialog, "idLevelLabel");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(beforeShowing, "000");
    // Showing updates the dialog's controls once (as the toolkit does when
    // a dialog starts), before any idle time.
    EXPECT_EQ(atShow, "50");
    EXPECT_EQ(sliderAtShow, 50) << "showing puts the level into the slider";
    EXPECT_EQ(atHundred, "100");
    EXPECT_EQ(dialog.GetLevel(), 100);
}

TEST_F(SmoothBitmapDialog, CancelKeepsTheLevelItOpenedWith)
{
    int sliderAtShow = 0;
    DialogAnswers answers([&](wxDialog& d) {
        return DriveModal(d, [&] {
            sliderAtShow = SliderOf(d)->GetValue();
            SliderOf(d)->SetValue(80);
            Click(d, wxID_CANCEL);
        });
    });
    Dlg dialog(nullptr, Dlg::kDialogId, "Smooth Bitmap", wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE);
    dialog.SetLevel(30);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(sliderAtShow, 30);
    EXPECT_EQ(dialog.GetLevel(), 30);
}

TEST_F(SmoothBitmapDialog, TheEditStepStoresOneHundredAsNinetyNineAndCancelChangesNothing)
{
    InstallReliefHooks();
    struct Case {
        const char* why;
        std::function<void(wxDialog&)> steps;
        bool edited;
        int level;
    };
    const Case cases[] = {
        {"100 on OK",
         [](wxDialog& d) {
             SliderOf(d)->SetValue(100);
             Click(d, wxID_OK);
         },
         true, 99},
        {"37 on OK",
         [](wxDialog& d) {
             SliderOf(d)->SetValue(37);
             Click(d, wxID_OK);
         },
         true, 37},
        {"Cancel after moving the slider",
         [](wxDialog& d) {
             SliderOf(d)->SetValue(90);
             Click(d, wxID_CANCEL);
         },
         false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DialogAnswers answers([&](wxDialog& d) { return DriveModal(d, [&] { c.steps(d); }); });
        const auto smoothing = std::make_shared<rvRopSmoothRelief>(50, 20);
        const auto relief = rivelto::test::MakeSmallRelief();
        std::shared_ptr<undo::rvUndo> undo;
        EXPECT_EQ(smoothing->Edit(*relief, undo), c.edited);
        ASSERT_EQ(answers.Dialogs().size(), 1u);
        EXPECT_EQ(answers.Dialogs()[0].title, L"Smooth Bitmap");
        EXPECT_EQ(smoothing->GetLevel(), c.level);
        EXPECT_EQ(smoothing->GetIterations(), c.edited ? 500 : 20);
        EXPECT_EQ(undo != nullptr, c.edited);
    }
}

// "SmoothBitmap" by name in the program's window, whose start-up installed
// the smoothing dialog.
class SmoothBitmapInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        start.OpenWindow();
        // The first activation loads the start-up part; the relief comes after.
        ASSERT_TRUE(rivelto::test::PumpUntil([&] {
            const auto geometry = start.app->GetDocument()->GetGeometry();
            return geometry && !geometry->IsEmpty() && start.app->QueuedCount() == 0 && !start.app->IsBusy();
        }));
        PumpPending();
        doc = start.app->GetDocument();
        doc->ClearUndo();
    }
    void TearDown() override
    {
        InstallReliefHooks();  // as start-up left them
        PumpPending();
    }

    void GiveRelief()
    {
        relief = rivelto::test::MakeSmallRelief();
        before = relief->GetGrid();
        doc->SetGeometry(relief);
    }

    rivelto::test::AppWithWindow start;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<rvReliefModel> relief;
    std::shared_ptr<ReliefGrid> before;
};

TEST_F(SmoothBitmapInWindow, TheChosenLevelSmoothsTheReliefInOneUndoStep)
{
    GiveRelief();
    DialogAnswers answers([](wxDialog& d) {
        if (!IsSmoothDialog(d)) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&d] {
            SliderOf(d)->SetValue(100);
            Click(d, wxID_OK);
        });
    });
    EXPECT_TRUE(start.app->ExecuteCommand("SmoothBitmap"));
    ASSERT_EQ(answers.Dialogs().size(), 1u) << "the smoothing dialog alone";
    EXPECT_EQ(answers.Dialogs()[0].title, L"Smooth Bitmap");

    const auto expected = SmoothedDirectly(99, 500);
    EXPECT_TRUE(SameHeights(*relief->GetGrid(), *expected->GetGrid()));

    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(SameHeights(*relief->GetGrid(), *before));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(SmoothBitmapInWindow, CancelInTheProgressDialogKeepsThePartlySmoothedGridAndOneUndo)
{
    GiveRelief();
    DialogAnswers answers([](wxDialog& d) {
        if (!IsSmoothDialog(d)) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&d] { Click(d, wxID_OK); });
    });
    // The view's redraws, which would keep the GUI thread busy, are left
    // out: at the fifth iteration the worker waits for the user to press
    // Cancel, which a timer on the GUI thread does.
    std::atomic<int> redraws{0};
    std::atomic<bool> waiting{false};
    std::atomic<bool> pressed{false};
    ReliefHooks hooks;
    hooks.editSmoothing = [](int level) { return AskSmoothnessLevel(GetMainFrame(), level); };
    hooks.refreshView = [&] {
        // After the press, each later pass waits a little, so that the main
        // thread, however late a busy machine runs it, sees the press in the
        // dialog before the run could end on its own.
        if (++redraws > 5) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (redraws != 5) return;
        waiting = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pressed && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    SetReliefHooks(std::move(hooks));
    wxTimer presser;
    presser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxGenericProgressDialog* progress = ShownProgressDialog();
        if (!progress || !waiting) return;
        if (wxWindow* button = progress->FindWindow(wxID_CANCEL)) {
            wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
            press.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(press);
            pressed = true;
            presser.Stop();
        }
    });
    presser.Start(20);
    EXPECT_FALSE(start.app->ExecuteCommand("SmoothBitmap")) << "cancelled, not done";
    presser.Stop();
    InstallReliefHooks();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(answers.Dialogs().size(), 1u) << "no message follows the cancel";

    const auto complete = SmoothedDirectly(50, 500);
    EXPECT_FALSE(SameHeights(*relief->GetGrid(), *before)) << "the partly smoothed grid is kept";
    EXPECT_FALSE(SameHeights(*relief->GetGrid(), *complete->GetGrid())) << "the run stopped early";

    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(SameHeights(*relief->GetGrid(), *before));
    EXPECT_FALSE(doc->CanUndo()) << "one undo step";
}

TEST_F(SmoothBitmapInWindow, ACancelledDialogChangesNothing)
{
    GiveRelief();
    DialogAnswers answers([](wxDialog& d) {
        if (!IsSmoothDialog(d)) return static_cast<int>(wxID_OK);
        return DriveModal(d, [&d] {
            SliderOf(d)->SetValue(5);
            Click(d, wxID_CANCEL);
        });
    });
    EXPECT_FALSE(start.app->ExecuteCommand("SmoothBitmap")) << "cancelled, not done";
    ASSERT_EQ(answers.Dialogs().size(), 1u) << "no message follows a cancel";
    EXPECT_EQ(relief->GetGrid(), before) << "the very grid object is still the relief's";
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(SmoothBitmapInWindow, AMeshIsRefusedWithTheMessage)
{
    rivelto::test::GiveSetupJob(*doc);
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    start.app->ExecuteCommand("SmoothBitmap");
    ASSERT_EQ(answers.Dialogs().size(), 1u);
    EXPECT_EQ(answers.Dialogs()[0].title, L"Error");
    EXPECT_EQ(answers.Dialogs()[0].message, L"Geometry is not bitmap or relief");
    EXPECT_FALSE(doc->CanUndo());
}

}  // namespace

}  // namespace smooth_bitmap_dialog_test
