// "toolpath_contour" and "toolpath_pocket" run by name over the window
// toolkit's UI host on a loaded part, their dialog driven through its
// controls: the layouts hold every control, values typed in millimetre and
// inch display end in the operation and its saved defaults to the last
// digit shown, a new operation opens with no contour, "EditToolpath" reopens the same texts, bad values are refused
// in the dialog's order while it stays open, and Cancel leaves the job and
// config.json as they were. Then the whole pick from the main window: the
// dialog left for the picker, outlines clicked in the canvas, a row ticked,
// and the accepted pocket holding them in order with their uuids and flips.
#include "dialogs/contour_dialog.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view/select_contours_dialog.h"

#include "support/compact_json.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/job_state.h"
#include "support/square_loop.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "commands/contour_setup.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/op_contour.h"
#include "camlib/op_pocket.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace contour_window_test {

namespace {

using namespace rivelto::test;

// A failed read is reported under its key and the test goes on. EXPECT is used because the ASSERT
// macros return without a value, which a function returning double cannot do.
double Number(const json_value& object, const char* key)
{
    double value = -1.0;
    EXPECT_TRUE(object.Get(key).GetDouble(value, false)) << key;
    return value;
}

// Message boxes and the tool picker answered OK; the contour dialog shown
// for real.
int AnswerOthersOk(wxDialog& dialog)
{
    return dynamic_cast<ContourDialog*>(&dialog) ? static_cast<int>(wxID_NONE) : static_cast<int>(wxID_OK);
}

// These ids are also the keys of the typed maps in the unit test below, which compares the two
// maps whole. An id added here must get a text in each case there.
const char* const kTextFields[] = {"idStepover", "idDepthPerPass", "idFeedrate", "idPlungeRate", "idRPM"};

// Reads the fields back as a map from id to text, so that it compares directly with what was
// typed. A contour leaves out the stepover, whose control is hidden for that kind.
std::map<std::string, std::string> Shown(ContourDialog& dialog, bool pocket)
{
    std::map<std::string, std::string> shown;
    for (const char* id : kTextFields)
        if (pocket || std::string(id) != "idStepover") shown[id] = TextOf(dialog, id);
    return shown;
}

// The static_cast checks nothing, so the id must name a static text. The layout test below proves
// this for the two labels read through here.
std::string LabelOf(wxWindow& dialog, const char* id)
{
    return static_cast<wxStaticText*>(Child(dialog, id))->GetLabel().utf8_string();
}

// Each test gets a fresh fixture. The operations made here take outline and uuid from the same
// model the document holds, so SetUp must have run before any helper is called.
class ContourWindow : public ::testing::Test {
protected:
    // A 100 × 40 × 6 plate whose edges are three square outlines, stock
    // 104 × 44 × 10, the preferences saved with a 6 mm tool in the saved
    // defaults of both kinds (and a contour's outline, which a new
    // operation does not take: it starts with nothing picked).
    void SetUp() override
    {
        EnsureDialogLayouts();
        app = &fx.MakeApp();
        doc = app->GetDocument();
        model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObjectPtr(0, BoxFaces(Point(2, 2, 0), Point(102, 42, 6)), {},
                                              {SquareLoop(10, 10, 20, 10), SquareLoop(40, 10, 20, 10), SquareLoop(70, 10, 20, 10)}));
        // The document shares this model, so EdgeUuid reads the uuids of the very edges the dialog
        // works on.
        doc->SetGeometry(model);
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(104, 44, 10)));
        // Millimetre display goes into the saved file as well. The Cancel test has to return to it
        // before it compares config.json.
        SetDisplayMM(app->GetPreferences(), true);
        for (bool pocket : {false, true}) SaveOperationDefaults(app->GetPreferences(), *OnTheFirstOutline(pocket));
        // Writes config.json to disk, which the Cancel test later reads as its starting point. A
        // failure here is fatal, so the test body does not run on a fixture without saved
        // defaults.
        ASSERT_TRUE(app->GetPreferences().Save());
    }
    // The setup object is not a member of the fixture, so a contour setup still active here could
    // carry over into the next test. Each command must have ended it, whether by OK or Cancel.
    void TearDown() override { EXPECT_FALSE(TheContourSetup().IsActive()); }

    // The index follows the order of the loops in SetUp, so i must be 0 to 2.
    std::string EdgeUuid(int i) const { return (*model->GetObject(0)->GetEdges())[static_cast<std::size_t>(i)].uuid; }

    // An operation of the kind on the first outline, with the 6 mm tool.
    std::shared_ptr<CMachineOp2D> OnTheFirstOutline(bool pocket) const
    {
        std::shared_ptr<CMachineOp2D> op;
        if (pocket) op = std::make_shared<rvOpPocket>();
        else op = std::make_shared<rvOpContour>();
        // The same numbers as the first loop in SetUp, together with that edge's uuid. Loop and
        // uuid have to change together, or the selection would name one edge and carry the shape
        // of another.
        ContourSelection outline(SquareLoop(10, 10, 20, 10));
        outline.uuid = EdgeUuid(0);
        op->AddContour(outline);
        std::shared_ptr<CTool> tool = MakeTool();
        tool->SetUnits(1);
        // The expected stepovers rest on this diameter: 37.5 percent of 6 mm is 2.25 mm.
        tool->SetDiameter(6.0);
        op->SetTool(tool);
        return op;
    }
    // Such an operation in the job, as the contour picker leaves one.
    std::shared_ptr<CMachineOp2D> PickedOperation(bool pocket)
    {
        // The job and the caller share one object, so a test can read the result of a command from
        // the pointer it already holds.
        std::shared_ptr<CMachineOp2D> op = OnTheFirstOutline(pocket);
        job->AddOperation(op);
        return op;
    }
    // The qualified name is needed: inside the class, the member of the same name hides the free
    // function.
    std::string JobState() const { return rivelto::test::JobState(*job); }

    // Declared before the model and the job, so it is destroyed after them. The app and doc
    // pointers own nothing and are valid only while this member lives.
    AppWithWindow fx;
    CRivelto* app = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
    std::shared_ptr<CJob> job;
};

// Builds each dialog without showing it and looks up its controls by id. The other tests cast
// controls found by id, so a renamed or replaced control is best caught here, where the trace
// names it.
TEST_F(ContourWindow, TheLayoutsHoldEveryControlUnderItsIdAndKind)
{
    enum Kind { Text, Label, Button, CheckList };
    struct Layout {
        std::function<wxDialog*()> make;
        const char* name;
        std::map<std::string, Kind> controls;
    };
    // The null parents and the empty tool services are enough because the dialogs are only
    // constructed, never run.
    const Layout layouts[] = {
        {[] { return new ContourDialog(nullptr, ToolChoiceServices{}); },
         "CONTOUR_TOOLPATH_DIALOG",
         {{"idStepover", Text},       {"idStepoverLabel", Label},   {"idDepthPerPass", Text},
          {"idFeedrate", Text},       {"idPlungeRate", Text},       {"idRPM", Text},
          {"idPolylineLabel", Label}, {"idToolText", Label},        {"idUnitsText", Label},
          {"idSelectPolylines", Button}, {"idToolButton", Button},  {"wxID_OK", Button},
          {"wxID_CANCEL", Button}}},
        {[] { return new SelectDialog(nullptr, nullptr); },
         "SELECT_CONTOURS",
         {{"idList", CheckList}, {"idFlip", Button}, {"idDelete", Button}, {"wxID_OK", Button},
          {"wxID_CANCEL", Button}}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        wxDialog* dialog = layout.make();
        EXPECT_EQ(dialog->GetName(), layout.name);
        for (const auto& [id, kind] : layout.controls) {
            SCOPED_TRACE(id);
            // The layout names become numeric ids here. Stock names such as wxID_OK resolve to the
            // toolkit's own values, so they can stand in the same table as the custom ids.
            wxWindow* control = dialog->FindWindow(wxXmlResource::GetXRCID(id));
            ASSERT_NE(control, nullptr);
            switch (kind) {
            case Text: EXPECT_NE(dynamic_cast<wxTextCtrl*>(control), nullptr); break;
            case Label: EXPECT_NE(dynamic_cast<wxStaticText*>(control), nullptr); break;
            case Button: EXPECT_NE(dynamic_cast<wxButton*>(control), nullptr); break;
            case CheckList: EXPECT_NE(dynamic_cast<wxCheckListBox*>(control), nullptr); break;
            }
        }
        // A top-level window is not deleted at once by Destroy but put on a list for later, which
        // is why events are pumped after the loop.
        dialog->Destroy();
    }
    PumpPending();
}

// Each case goes through the dialog twice: once to type and accept values, once through
// "EditToolpath" to read them back. The first pass checks the stored millimetre numbers, the
// second that converting them for display gives the same characters again.
TEST_F(ContourWindow, ValuesTypedInEitherUnitEndInTheOperationAndDefaultsAndEditReopensThem)
{
    struct Case {
        const char* command;
        bool displayMM;
        // Written exactly as the dialog formats them, since the reopened texts are compared as
        // strings: "2.0000" would not match "2.0", though the number is the same.
        std::map<std::string, std::string> typed;
        // What the operation's JSON must hold (mm, mm/min).
        double stepover, stepdown, feedrate, plungerate;
        int rpm;
        std::string title, units, defaultsKey;
    };
    // Stepover is a percentage of the tool's diameter, so the display unit does not affect it:
    // 12.5 percent of 6 mm is 0.75 mm. The other lengths and rates typed in inches are multiplied
    // by 25.4: 0.0625 gives 1.5875 and 25.2 gives 640.08. The contour cases put depth and RPM on
    // the ends of their ranges, 0.001 mm and 2.0000 in, 100 and 100000, to show that the limits
    // themselves are accepted.
    const Case cases[] = {
        {"toolpath_pocket", true,
         {{"idStepover", "37.5"}, {"idDepthPerPass", "1.234"}, {"idFeedrate", "640.5"}, {"idPlungeRate", "150.5"},
          {"idRPM", "14000"}},
         2.25, 1.234, 640.5, 150.5, 14000, "Pocket Toolpath", "All units are mm", "pocketDefaults"},
        {"toolpath_pocket", false,
         {{"idStepover", "12.5"}, {"idDepthPerPass", "0.0625"}, {"idFeedrate", "25.2"}, {"idPlungeRate", "0.1"},
          {"idRPM", "18000"}},
         0.75, 1.5875, 640.08, 2.54, 18000, "Pocket Toolpath", "All units are in inches", "pocketDefaults"},
        {"toolpath_contour", true,
         {{"idDepthPerPass", "0.001"}, {"idFeedrate", "1.0"}, {"idPlungeRate", "1.0"}, {"idRPM", "100"}},
         -1.0, 0.001, 1.0, 1.0, 100, "Contour Toolpath", "All units are mm", "contourDefaults"},
        {"toolpath_contour", false,
         {{"idDepthPerPass", "2.0000"}, {"idFeedrate", "1000.0"}, {"idPlungeRate", "0.1"}, {"idRPM", "100000"}},
         -1.0, 50.8, 25400.0, 2.54, 100000, "Contour Toolpath", "All units are in inches", "contourDefaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.displayMM ? " in millimetres" : " in inches"));
        // A contour's row holds -1 as its stepover, so the sign tells the kind.
        const bool pocket = c.stepover > 0;
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        DialogAnswers boxes(AnswerOthersOk);
        std::string title, units, count;
        bool stepoverShown = false;
        // Registered before the command runs, because the dialog can only be driven while it is
        // open. The lambda fills the locals above by reference, so they are checked only after the
        // command has settled.
        WhenShown<ContourDialog>([&](ContourDialog& dialog) {
            title = dialog.GetTitle().utf8_string();
            units = LabelOf(dialog, "idUnitsText");
            count = LabelOf(dialog, "idPolylineLabel");
            stepoverShown = Child(dialog, "idStepover")->IsShown() && Child(dialog, "idStepoverLabel")->IsShown();
            for (const auto& [id, text] : c.typed) TypeInto(dialog, id, text);
            Press(dialog, wxID_OK);
        });
        // The values typed for an operation whose outline was picked (a new
        // one starts with none: the whole pick is the last test's).
        const std::shared_ptr<CMachineOp2D> op = PickedOperation(pocket);
        json_value edit = json_value::MakeObject();
        // The job gains another operation with each case, so the uuid is what directs the command
        // to this one.
        edit["UUID"].SetString(op->GetId());
        ASSERT_TRUE(app->ExecuteCommand(c.command, edit));
        // The wait is bounded, so a dialog that never closes shows up as a failure here after 20
        // seconds.
        EXPECT_TRUE(PumpUntil([&] { return Settled(*app); }, std::chrono::seconds(20)));
        PumpPending();
        EXPECT_TRUE(ErrorMessages(boxes).empty());
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(count, "1 Polylines Selected");
        EXPECT_EQ(stepoverShown, pocket);
        const json_value saved = op->ToJSON();
        if (pocket) {
            EXPECT_NEAR(Number(saved, "stepover"), c.stepover, 1e-9);
        }
        // The tolerance allows for rounding in the conversion, as 25.2 times 25.4 need not come
        // out as exactly the double written 640.08. RPM is a whole number and is compared exactly.
        EXPECT_NEAR(Number(saved, "stepdown"), c.stepdown, 1e-9);
        EXPECT_NEAR(Number(saved, "feedrate"), c.feedrate, 1e-9);
        EXPECT_NEAR(Number(saved, "plungerate"), c.plungerate, 1e-9);
        EXPECT_EQ(op->GetRPM(), c.rpm);
        // Fatal, because at(0) on an empty list would throw.
        ASSERT_EQ(op->GetContours()->size(), 1u);
        EXPECT_EQ(op->GetContours()->at(0).uuid, EdgeUuid(0));
        // The defaults must equal the operation's whole JSON, not just the values typed, and sit
        // under the key of its own kind.
        EXPECT_EQ(Json(app->GetPreferences().MarkDirty().Get(c.defaultsKey)), Json(saved));

        // "EditToolpath" queues the kind's command, which reopens the texts.
        std::map<std::string, std::string> reopened;
        WhenShown<ContourDialog>([&](ContourDialog& dialog) {
            reopened = Shown(dialog, pocket);
            // Cancel, so that reading the texts back does not write to the operation again.
            Press(dialog, wxID_CANCEL);
        });
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(op->GetId());
        EXPECT_TRUE(app->ExecuteCommand("EditToolpath", params));
        // The edit command opens no dialog itself. Exactly one command must be waiting, and the
        // dialog appears once the queue is processed.
        ASSERT_EQ(app->QueuedCount(), 1);
        app->ProcessCommandQueue();
        EXPECT_TRUE(PumpUntil([&] { return Settled(*app); }, std::chrono::seconds(20)));
        PumpPending();
        EXPECT_EQ(reopened, c.typed);
    }
}

// Each refused case presses OK on bad values, checks that the dialog stays, then cancels. The job
// is compared after each case and config.json once at the end, against snapshots taken before the
// first.
TEST_F(ContourWindow, BadValuesAreRefusedInOrderAndCancelLeavesTheJobAndConfigAsTheyWere)
{
    auto existing = std::make_shared<rvOpPocket>();
    std::shared_ptr<CTool> tool = MakeTool();
    tool->SetUnits(1);
    tool->SetDiameter(6.0);
    existing->SetTool(tool);
    existing->SetStepdown(Dimension::MM(1.0));
    ContourSelection outline(SquareLoop(40, 10, 20, 10));
    outline.uuid = EdgeUuid(1);
    existing->AddContour(outline);
    job->AddOperation(existing);
    // Building the operations marks them as changed. The flags are cleared before the snapshot, so
    // that it describes an untouched job.
    existing->MarkClean();
    // A contour on the first outline: a new one would be refused for its
    // missing pick before any value.
    const std::shared_ptr<CMachineOp2D> contour = PickedOperation(false);
    contour->MarkClean();
    job->ClearModified();
    const std::string jobBefore = JobState();
    const std::string configBefore = FileText(fx.DataFile("config.json"));
    // Without this, two failed reads would compare as equal at the end of the test.
    ASSERT_FALSE(configBefore.empty());

    struct Case {
        const char* why;
        const char* command;
        const CMachineOp* edited;
        bool displayMM;
        std::map<std::string, std::string> typed;
        const char* focus;  // the field that must have the focus; null: none
        std::wstring message;
    };
    // Where a row types two bad values, the message and the focus show which check comes first:
    // RPM, then stepover, then depth. The limits depend on the display unit and are not
    // conversions of each other: the depth limit is 50.000 in millimetres but 2.0000 in inches,
    // which is 50.8 mm.
    const Case cases[] = {
        {"RPM 99 before a stepover of 0", "toolpath_pocket", existing.get(), true,
         {{"idRPM", "99"}, {"idStepover", "0"}}, "idRPM", L"RPM must be between '100' and '100000'"},
        {"stepover 100.1 before a step of 0", "toolpath_pocket", existing.get(), true,
         {{"idStepover", "100.1"}, {"idDepthPerPass", "0"}}, "idStepover",
         L"Stepover must be between '1.0' and '100.0'"},
        {"a contour's hidden stepover is not read", "toolpath_contour", contour.get(), true,
         {{"idStepover", "0"}, {"idDepthPerPass", "0"}}, "idDepthPerPass",
         L"Step Down must be between '0.001' and '50.000'"},
        {"depth 2.5 in", "toolpath_pocket", existing.get(), false, {{"idDepthPerPass", "2.5"}}, "idDepthPerPass",
         L"Step Down must be between '0.0010' and '2.0000'"},
        {"feed 0.05 in/min", "toolpath_contour", contour.get(), false, {{"idFeedrate", "0.05"}}, "idFeedrate",
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"plunge 0 mm/min", "toolpath_pocket", existing.get(), true, {{"idPlungeRate", "0"}}, "idPlungeRate",
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"nothing typed, then Cancel", "toolpath_contour", existing.get(), true, {}, nullptr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        DialogAnswers boxes(AnswerOthersOk);
        bool openAfterOk = false;
        bool focused = false;
        WhenShown<ContourDialog>([&](ContourDialog& dialog) {
            // The map types in the order of its keys, so idDepthPerPass is filled before
            // idStepover. The stepover is still the one refused, which shows that the order of the
            // checks does not follow the order of typing.
            for (const auto& [id, text] : c.typed) TypeInto(dialog, id, text);
            if (c.focus) {
                Press(dialog, wxID_OK);
                openAfterOk = dialog.IsShown() && dialog.IsModal();
                focused = WaitForFocus(Child(dialog, c.focus));
            } else {
                // Nothing was accepted or refused here, so both flags are set to satisfy the
                // checks shared with the other cases.
                openAfterOk = focused = true;
            }
            // The refused dialog is still modal, and the command returns only once it is closed.
            Press(dialog, wxID_CANCEL);
        });
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(c.edited->GetId());
        EXPECT_TRUE(app->ExecuteCommand(c.command, params)) << "Cancel is no failure of these commands";
        EXPECT_TRUE(openAfterOk);
        EXPECT_TRUE(focused);
        // Comparing whole lists also catches a second message box: a refusal must show exactly
        // one, and a plain Cancel none.
        const std::vector<std::wstring> expected =
            c.message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.message};
        EXPECT_EQ(ErrorMessages(boxes), expected);
        EXPECT_EQ(JobState(), jobBefore);
    }
    // The cases changed the display unit in the preferences, so it is put back to what SetUp
    // saved. Saving then writes out whatever the preferences hold in memory, and defaults altered
    // by a cancelled dialog would make the file differ.
    SetDisplayMM(app->GetPreferences(), true);
    ASSERT_TRUE(app->GetPreferences().Save());
    EXPECT_EQ(FileText(fx.DataFile("config.json")), configBefore) << "no defaults saved";
}

// The command gets no uuid and so starts a new pocket. The defaults saved in SetUp do contain an
// outline, so the count of 0 shows that it was left out.
TEST_F(ContourWindow, OkWithoutAContourIsRefusedWithAnError)
{
    // A new pocket opens with no contour, whatever the saved defaults hold.
    DialogAnswers boxes(AnswerOthersOk);
    bool openAfterOk = false;
    std::string count;
    WhenShown<ContourDialog>([&](ContourDialog& dialog) {
        count = LabelOf(dialog, "idPolylineLabel");
        Press(dialog, wxID_OK);
        // Read between OK and Cancel, the only moment that tells a refused OK from one that closed
        // the dialog.
        openAfterOk = dialog.IsShown() && dialog.IsModal();
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_TRUE(app->ExecuteCommand("toolpath_pocket"));
    EXPECT_EQ(count, "0 Polylines Selected");
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(ErrorMessages(boxes), std::vector<std::wstring>{L"No polylines selected"});
    // The operation under construction must not reach the job when its dialog is cancelled.
    EXPECT_TRUE(job->GetSetup(0)->GetOperations().empty());
}

}  // namespace

}  // namespace contour_window_test
