// The inspection window on a real display (Xvfb, Mesa's software OpenGL):
// its layout holds the controls by name and kind; run over a job in the
// program's own main window it lists the operations with their times,
// Simulate shows the machined stock in dark grey in place of the gold part
// (read back from OpenGL), Save writes the program through the save dialog
// (answered through wxWidgets' modal hook) and Done ends the command.
#include "dialogs/inspect_dialog.h"

#include "support/build_folders.h"
#include "support/gl_pixels.h"
#include "support/inspect_job.h"
#include "support/inspect_window.h"
#include "support/dialog_driving.h"
#include "support/window_test_support.h"

#include "app/app_folders.h"
#include "camlib/cam_setup.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "commands/inspect_toolpath.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view_core/program_zero_marker.h"
#include "view_core/scene2.h"
#include "window/left_pane.h"
#include "window/startup.h"

#include "rv/str.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace inspect_dialog_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::DialogAnswers;
using rivelto::test::IsGold;
using rivelto::test::IsGrey;
using rivelto::test::Pixel;
using rivelto::test::PumpUntil;

// The layouts beside the test's program, loaded once for the whole run.
void LoadLayouts()
{
    static const int loaded = LoadDialogLayouts(
        ToWide(std::filesystem::path(rivelto::test::ProgramExecutable()).parent_path().string() + "/img/"));
    ASSERT_GE(loaded, 1);
}

template <class T>
T* Find(wxWindow& window, const char* name)
{
    return dynamic_cast<T*>(window.FindWindow(XRCID(name)));
}

void Press(wxWindow& control, wxEventType type, int row = -1)
{
    rivelto::test::SendControlEvent(control, type, row);
}

TEST(InspectDialogLayout, HoldsEveryControlByNameAndKind)
{
    LoadLayouts();
    wxDialog dialog;
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dialog, nullptr, "INSPECT_TOOLPATH"));
    EXPECT_NE(Find<wxCheckListBox>(dialog, "idList"), nullptr);
    EXPECT_NE(Find<wxChoice>(dialog, "idSetup"), nullptr);
    EXPECT_NE(Find<wxButton>(dialog, "idSimulate"), nullptr);
    EXPECT_NE(Find<wxCheckBox>(dialog, "idShowGeometry"), nullptr);
    EXPECT_NE(Find<wxCheckBox>(dialog, "idShowRapids"), nullptr);
    EXPECT_NE(Find<wxButton>(dialog, "idSave"), nullptr);
    EXPECT_NE(Find<wxButton>(dialog, "idDone"), nullptr);
}

class InspectWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadLayouts();
        folder = std::filesystem::current_path();
        frame = &start.OpenWindow();
        // The first activation loads the start-up part; the job comes after.
        ASSERT_TRUE(PumpUntil([&] {
            const auto geometry = start.app->GetDocument()->GetGeometry();
            return geometry && !geometry->IsEmpty() && start.app->QueuedCount() == 0 && !start.app->IsBusy();
        }));
        rivelto::test::PumpPending();
        base = std::make_unique<rivelto::test::ScopedBaseFolder>(start.dir.Path());
        SetDisplayMM(start.app->GetPreferences(), true);
        face = rivelto::test::SetUpFacingJob(start.app->GetDocumentPtr());
        view = dynamic_cast<GLView*>(frame->GetCanvas());
        ASSERT_NE(view, nullptr);
        frame->FitView();
    }
    void TearDown() override
    {
        base.reset();
        // The save dialog makes the chosen file's folder the current one.
        std::filesystem::current_path(folder);
    }

    static int InspectDialogs() { return rivelto::test::InspectDialogCount(); }

    // Runs "InspectToolpath"; steps runs once the window is open, then Done
    // is pressed unless the steps ended the window.
    bool Inspect(const std::function<void(InspectDialog&)>& steps)
    {
        return rivelto::test::WithInspectWindow([&] { return start.app->ExecuteCommand("InspectToolpath"); }, steps);
    }

    // The colour drawn under the world point, after a fresh frame.
    rivelto::test::Pixel At(const Point& world) { return rivelto::test::PixelAt(*view, world); }

    AppWithWindow start;
    CMainFrame* frame = nullptr;
    GLView* view = nullptr;
    std::shared_ptr<rvOpFace> face;
    std::unique_ptr<rivelto::test::ScopedBaseFolder> base;
    std::filesystem::path folder;  // the current folder before the test
};

// Points of the part's top (z 10), away from its edges; the facing cuts the
// 12 mm stock down to that height.
const Point kTop[] = {Point(20, 15, 10), Point(12, 9, 10), Point(29, 22, 10)};

TEST_F(InspectWindow, SimulateShowsTheMachinedStockInGreyInPlaceOfThePart)
{
    ASSERT_TRUE(Inspect([&](InspectDialog& dialog) {
        auto* list = Find<wxCheckListBox>(dialog, "idList");
        auto* setup = Find<wxChoice>(dialog, "idSetup");
        auto* simulate = Find<wxButton>(dialog, "idSimulate");
        auto* geometry = Find<wxCheckBox>(dialog, "idShowGeometry");
        ASSERT_EQ(setup->GetCount(), 1u);
        EXPECT_EQ(setup->GetString(0), "Top Setup");
        ASSERT_EQ(list->GetCount(), 1u);
        const std::wstring row = list->GetString(0).ToStdWstring();
        EXPECT_EQ(row, InspectRowText(L"Face", GetInspectCommand().GetMachiningTimes()[0][0]));
        EXPECT_TRUE(list->IsChecked(0));
        EXPECT_TRUE(geometry->GetValue());

        // Untick the operation: its lines leave the view (and stay out of
        // the pixels below); the operation is hidden.
        list->Check(0, false);
        Press(*list, wxEVT_CHECKLISTBOX, 0);
        EXPECT_FALSE(face->IsVisible());
        EXPECT_TRUE(GetInspectCommand().GetCuttingLines().empty());
        for (const Point& p : kTop) {
            const Pixel before = At(p);
            EXPECT_TRUE(IsGold(before)) << before.r << " " << before.g << " " << before.b;
        }

        // A hidden operation cuts nothing in the simulation: show it again
        // first, simulate, then hide its lines.
        list->Check(0, true);
        Press(*list, wxEVT_CHECKLISTBOX, 0);
        geometry->SetValue(false);
        Press(*geometry, wxEVT_CHECKBOX);
        Press(*simulate, wxEVT_BUTTON);
        EXPECT_EQ(simulate->GetLabel(), "Hide Simulation");
        EXPECT_TRUE(geometry->GetValue());  // Simulate ticks it
        EXPECT_GE(GetInspectCommand().GetSimulatedStock(), 0);
        list->Check(0, false);
        Press(*list, wxEVT_CHECKLISTBOX, 0);
        for (const Point& p : kTop) {
            const Pixel sim = At(p);
            EXPECT_TRUE(IsGrey(sim) && !IsGold(sim)) << sim.r << " " << sim.g << " " << sim.b;
        }

        // Simulate again: the stock goes and the part is back.
        Press(*simulate, wxEVT_BUTTON);
        EXPECT_EQ(simulate->GetLabel(), "Simulate Toolpath");
        EXPECT_EQ(GetInspectCommand().GetSimulatedStock(), -1);
        const Pixel after = At(kTop[0]);
        EXPECT_TRUE(IsGold(after)) << after.r << " " << after.g << " " << after.b;
    }));
    rivelto::test::PumpPending();
    EXPECT_EQ(InspectDialogs(), 0);  // Done destroyed the window
    EXPECT_TRUE(face->IsVisible());  // and showed every operation again
}

// A 1/2" stock longer in X than in Y: the simulation's square grid reaches
// 10 mm beyond it in +Y, where every cell starts cut through to a bottom
// that a float holds a hair above -12.7. Seen from above, that strip shows
// the white background once the machined stock is drawn, not a dark grey
// sheet.
TEST_F(InspectWindow, BeyondANonSquareStockTheSimulationShowsTheBackground)
{
    const std::shared_ptr<CJob> job = start.app->GetDocument()->GetJob();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12.7)));
    job->SetMaxDepth(12.7);
    frame->SetTopView();
    frame->FitView();
    // Clear of the stock's edge and of the margin's outline at y 38.
    const Point beyond[] = {Point(20, 35, 0), Point(8, 34, 0), Point(33, 36.5, 0)};
    const Point faced(20, 15, 10.7);
    const auto white = [](const Pixel& p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    ASSERT_TRUE(Inspect([&](InspectDialog& dialog) {
        auto* list = Find<wxCheckListBox>(dialog, "idList");
        Press(*Find<wxButton>(dialog, "idSimulate"), wxEVT_BUTTON);
        ASSERT_GE(GetInspectCommand().GetSimulatedStock(), 0);
        // The toolpath's lines out of the picture.
        list->Check(0, false);
        Press(*list, wxEVT_CHECKLISTBOX, 0);
        const Pixel stock = At(faced);
        EXPECT_TRUE(IsGrey(stock) && !white(stock)) << stock.r << " " << stock.g << " " << stock.b;
        for (const Point& p : beyond) {
            const Pixel after = At(p);
            EXPECT_TRUE(white(after)) << p.x << ", " << p.y << ": " << after.r << " " << after.g << " " << after.b;
        }
    }));
}

TEST_F(InspectWindow, SaveWritesTheProgramThroughTheSaveDialog)
{
    const std::string target = start.dir.File("facing");
    std::wstring filters, message;
    DialogAnswers answers([&](wxDialog& dialog) {
        auto* files = dynamic_cast<wxFileDialog*>(&dialog);
        if (!files) return static_cast<int>(wxID_CANCEL);
        filters = files->GetWildcard().ToStdWstring();
        files->SetPath(wxString::FromUTF8(target));
        files->SetFilterIndex(5);  // "LinuxCNC (mm)"
        // GTK's chooser takes the folder in its own time.
        PumpUntil([&] { return !files->GetPath().empty(); });
        message = files->GetMessage().ToStdWstring();
        return static_cast<int>(wxID_OK);
    });
    ASSERT_TRUE(Inspect([&](InspectDialog& dialog) { Press(*Find<wxButton>(dialog, "idSave"), wxEVT_BUTTON); }));
    ASSERT_EQ(answers.Dialogs().size(), 1u);
    EXPECT_EQ(message, L"Top Setup");
    // The shipped configurations by description, upper case first.
    EXPECT_EQ(filters, L"GRBL (inch)|*.nc|GRBL (mm)|*.nc|Generic RS-274 (inch)|*.nc|Generic RS-274 (mm)|*.nc|"
                       L"LinuxCNC (inch)|*.nc|LinuxCNC (mm)|*.nc|Mach3 (inch)|*.nc|Mach3 (mm)|*.nc");
    const std::string program = rv::test::ScratchDir::Read(target + ".nc");
    ASSERT_FALSE(program.empty());
    EXPECT_NE(program.find("G21"), std::string::npos);  // millimetres
    EXPECT_EQ(program.substr(program.size() - 9), "M5\r\nM30\r\n");
    int index = -1;
    start.app->GetPreferences().GetUInt("LastPostIndex", index);
    EXPECT_EQ(index, 5);
}

// The side panel ticks the toolpath (enabled) while the window's list has it
// unticked (not drawn): Save refuses, naming the window's list, not merely
// "ticked", which the panel's tick seemed to deny.
TEST_F(InspectWindow, SaveWithNothingTickedSaysWhichListHasNoTick)
{
    frame->RefreshToolpathList();
    bool panelTicked = false;
    DialogAnswers answers([](wxDialog&) { return static_cast<int>(wxID_OK); });
    ASSERT_TRUE(Inspect([&](InspectDialog& dialog) {
        auto* list = Find<wxCheckListBox>(dialog, "idList");
        ASSERT_EQ(list->GetCount(), 1u);
        list->Check(0, false);
        Press(*list, wxEVT_CHECKLISTBOX, 0);
        auto* rows = dynamic_cast<wxListCtrl*>(frame->GetLeftPane()->FindWindow(LeftPane::kToolpathListId));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetItemCount(), 1);
        panelTicked = rows->IsItemChecked(0);
        Press(*Find<wxButton>(dialog, "idSave"), wxEVT_BUTTON);
    }));
    EXPECT_TRUE(panelTicked);
    EXPECT_EQ(rivelto::test::ErrorMessages(answers),
              std::vector<std::wstring>{L"No toolpath of Top Setup is ticked in the Inspect Toolpaths list, whose "
                                        L"ticks choose the toolpaths drawn and saved: no G-code was saved for it."});
    EXPECT_EQ(answers.Dialogs().size(), 1u) << "no save dialog";
}

TEST_F(InspectWindow, TheSetUpChoiceRedrawsAndTheCloseBoxEndsTheWaitOnly)
{
    const std::shared_ptr<CJob> job = start.app->GetDocument()->GetJob();
    job->CreateTwoSidedSetups();
    // 2 mm of stock under the part as well, which the bottom set-up faces.
    job->SetStock(MakeRectStock(Point(0, 0, -2), Point(40, 30, 12)));
    job->AddOperation(face);
    scene2::scene& scene = *scene2::scene::Get();
    std::vector<int> lines;
    ASSERT_TRUE(Inspect([&](InspectDialog& dialog) {
        auto* setup = Find<wxChoice>(dialog, "idSetup");
        auto* simulate = Find<wxButton>(dialog, "idSimulate");
        auto* rapids = Find<wxCheckBox>(dialog, "idShowRapids");
        ASSERT_EQ(setup->GetCount(), 2u);
        EXPECT_EQ(setup->GetString(1), "Bottom Setup");
        Press(*simulate, wxEVT_BUTTON);
        ASSERT_EQ(simulate->GetLabel(), "Hide Simulation");

        // The bottom set-up: its lines in its own (turned) frame, the
        // simulated stock of the top gone, the button's label kept.
        setup->SetSelection(1);
        Press(*setup, wxEVT_CHOICE);
        const CCMDInspectToolpath& command = GetInspectCommand();
        EXPECT_EQ(command.GetSelectedSetup(), 1);
        EXPECT_EQ(command.GetSimulatedStock(), -1);
        EXPECT_EQ(simulate->GetLabel(), "Hide Simulation");
        EXPECT_EQ(Find<wxCheckListBox>(dialog, "idList")->GetCount(), 1u);
        ASSERT_EQ(command.GetCuttingLines().size(), 1u);
        scene2::object drawn;
        ASSERT_TRUE(scene.Inspect(command.GetCuttingLines()[0], drawn));
        EXPECT_TRUE(drawn.matrix == FrameToWorld(job->GetSetup(1)->GetFrame()));
        EXPECT_FALSE(drawn.matrix == FrameToWorld(job->GetSetup(0)->GetFrame()));

        rapids->SetValue(false);
        Press(*rapids, wxEVT_CHECKBOX);
        EXPECT_TRUE(command.GetRapidLines().empty());
        lines = command.GetCuttingLines();

        dialog.Close();
    }));
    // The lines stay in the view until the next inspection; the window went.
    scene2::object drawn;
    EXPECT_TRUE(scene.Inspect(lines.at(0), drawn));
    rivelto::test::PumpPending();
    EXPECT_EQ(InspectDialogs(), 0);
}

}  // namespace

}  // namespace inspect_dialog_test
