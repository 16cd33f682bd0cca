// "cutout_toolpath" run by name over the window toolkit's UI host on a
// loaded part, its dialog driven through the controls: the layout holds
// every control, values typed in millimetre and inch display end in the
// operation and its saved defaults to the last digit shown, "EditToolpath"
// reopens the same texts, bad values are refused with their message while
// the dialog stays open, and Cancel leaves the job and config.json as they
// were.
#include "dialogs/cutout_dialog.h"

#include "support/compact_json.h"
#include "support/dialog_driving.h"
#include "support/file_text.h"
#include "support/job_state.h"
#include "support/stl_fixtures.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
#include "camlib/op_cutout.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace cutout_window_test {

namespace {

using namespace rivelto::test;

// Message boxes and the tool picker answered OK; the cut-out dialog shown
// for real.
int AnswerOthersOk(wxDialog& dialog)
{
    // Both arms are cast to int so that the conditional has one type; wxID_NONE is the answer that
    // leaves the cut-out dialog to the callbacks given to WhenShown.
    return dynamic_cast<CutoutDialog*>(&dialog) ? static_cast<int>(wxID_NONE) : static_cast<int>(wxID_OK);
}

const char* const kTextFields[] = {"idDepthPerPass", "idFeedrate", "idPlungeRate", "idRPM", "idAngle"};

// The texts of the fields and the selections of the two choices.
double Number(const json_value& object, const char* key)
{
    // Starts at -1, a number no case expects, and the check below is an EXPECT because the fatal
    // ASSERT macros cannot be used in a function that returns a value.
    double value = -1.0;
    EXPECT_TRUE(object.Get(key).GetDouble(value, false)) << key;
    return value;
}

// Gives the dialog's state in the same form as Case::typed, seven entries keyed by control id with
// selections written as decimal text, so that the two maps can be compared with ==.
std::map<std::string, std::string> Shown(CutoutDialog& dialog)
{
    std::map<std::string, std::string> shown;
    for (const char* id : kTextFields) shown[id] = TextOf(dialog, id);
    // The unchecked cast relies on both ids being wxChoice controls, which the layout test below
    // checks with dynamic_cast.
    for (const char* id : {"idPlungeType", "idMill"})
        shown[id] = std::to_string(static_cast<wxChoice*>(Child(dialog, id))->GetSelection());
    return shown;
}

class CutoutWindow : public ::testing::Test {
protected:
    // A 40 × 30 × 6 plate as the part, stock 44 × 34 × 6, a flat Ø6 #2 in
    // the tool library and the preferences saved.
    void SetUp() override
    {
        EnsureDialogLayouts();
        app = &fx.MakeApp();
        doc = app->GetDocument();
        auto part = std::make_shared<CPolygonModel2>();
        // The part spans 2 … 42 by 2 … 32, so the 44 × 34 stock leaves 2 mm on each of the four
        // sides and nothing above or below.
        part->AddObject(MakePolygonObject(0, BoxFaces(Point(2, 2, 0), Point(42, 32, 6))));
        doc->SetGeometry(part);
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(44, 34, 6)));
        SetDisplayMM(app->GetPreferences(), true);
        // Puts a config.json on disk with a known state; the refusal test reads it as its
        // baseline.
        ASSERT_TRUE(app->GetPreferences().Save());
    }

    // The qualified name is needed: inside the class, JobState alone finds this member, which
    // takes no argument.
    std::string JobState() const { return rivelto::test::JobState(*job); }

    // Declared first and so destroyed last: the job's shared pointer is released while the
    // application still exists. The raw pointers below are borrowed and must not be deleted.
    AppWithWindow fx;
    CRivelto* app = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
};

TEST_F(CutoutWindow, TheLayoutHoldsEveryControlUnderItsIdAndKind)
{
    // Built without a parent or tool services and not shown, as the test looks only at which
    // controls exist.
    CutoutDialog dialog(nullptr, ToolChoiceServices{});
    EXPECT_EQ(dialog.GetName(), "CUTOUT_DIALOG");
    enum Kind { Text, Choice, Label, Button };
    const std::map<std::string, Kind> controls = {
        {"idDepthPerPass", Text}, {"idFeedrate", Text},   {"idPlungeRate", Text},  {"idRPM", Text},
        {"idAngle", Text},        {"idPlungeType", Choice}, {"idMill", Choice},    {"idToolText", Label},
        {"idToolButton", Button}, {"idUnitsText", Label}, {"wxID_OK", Button},     {"wxID_CANCEL", Button},
    };
    for (const auto& [id, kind] : controls) {
        SCOPED_TRACE(id);
        // GetXRCID also maps the stock names "wxID_OK" and "wxID_CANCEL" to their stock ids, so
        // the two buttons are found the same way as the named controls.
        wxWindow* control = dialog.FindWindow(wxXmlResource::GetXRCID(id));
        ASSERT_NE(control, nullptr);
        switch (kind) {
        case Text: EXPECT_NE(dynamic_cast<wxTextCtrl*>(control), nullptr); break;
        case Choice:
            // Fatal, unlike the other kinds, because the next line calls through the pointer. The
            // two items are the selections 0 and 1 that the cases below use.
            ASSERT_NE(dynamic_cast<wxChoice*>(control), nullptr);
            EXPECT_EQ(static_cast<wxChoice*>(control)->GetCount(), 2u);
            break;
        case Label: EXPECT_NE(dynamic_cast<wxStaticText*>(control), nullptr); break;
        case Button: EXPECT_NE(dynamic_cast<wxButton*>(control), nullptr); break;
        }
    }
}

// Both cases run on one job, so the second finds the first one's cut-out there. The inch case
// expects its lengths and rates times 25.4: 0.0625 gives 1.5875, 25.2 gives 640.08 and 0.1 gives
// 2.54, while the angle and the RPM stay as typed.
TEST_F(CutoutWindow, ValuesTypedInEitherUnitEndInTheOperationAndDefaultsAndEditReopensThem)
{
    struct Case {
        bool displayMM;
        // Must name all seven inputs, since the reopened dialog is compared with the whole map.
        std::map<std::string, std::string> typed;  // texts and choice selections
        // What the operation's JSON must hold (mm, mm/min, degrees).
        double stepdown, feedrate, plungerate, angle;
        int rpm;
        bool rampEntry, climb;
        std::string units;
    };
    const Case cases[] = {
        {true,
         {{"idDepthPerPass", "1.234"},
          {"idFeedrate", "640.5"},
          {"idPlungeRate", "150.5"},
          {"idRPM", "14000"},
          {"idAngle", "7.5"},
          {"idPlungeType", "1"},
          {"idMill", "0"}},
         1.234, 640.5, 150.5, 7.5, 14000, true, false, "All units are mm"},
        {false,
         {{"idDepthPerPass", "0.0625"},
          {"idFeedrate", "25.2"},
          {"idPlungeRate", "0.1"},
          {"idRPM", "18000"},
          {"idAngle", "12.5"},
          {"idPlungeType", "0"},
          {"idMill", "1"}},
         1.5875, 640.08, 2.54, 12.5, 18000, false, true, "All units are in inches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "millimetres" : "inches");
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        DialogAnswers boxes(AnswerOthersOk);
        std::string units;
        // Set up before the command runs, because the command shows the dialog modally and does
        // not return until the callback has closed it.
        WhenShown<CutoutDialog>([&](CutoutDialog& dialog) {
            units = static_cast<wxStaticText*>(Child(dialog, "idUnitsText"))->GetLabel().utf8_string();
            // The map walks its ids in alphabetical order, so the angle is typed before the plunge
            // type is chosen. The inch case ends with selection 0 and still expects its angle of
            // 12.5 in the operation.
            for (const auto& [id, text] : c.typed) {
                if (id == "idPlungeType" || id == "idMill") Choose(dialog, id, std::stoi(text));
                else TypeInto(dialog, id, text);
            }
            Press(dialog, wxID_OK);
        });
        // Counted anew in each case: the new cut-out must be one more than those already there,
        // and the last in the list.
        const std::size_t before = job->GetSetup(0)->GetOperations().size();
        ASSERT_TRUE(RunUntilSettled(*app, "cutout_toolpath"));
        EXPECT_TRUE(ErrorMessages(boxes).empty());
        EXPECT_EQ(units, c.units);
        const auto ops = job->GetSetup(0)->GetOperations();
        ASSERT_EQ(ops.size(), before + 1);
        const auto op = std::dynamic_pointer_cast<rvOp2D>(ops.back());
        ASSERT_TRUE(op);

        const json_value saved = op->ToJSON();
        EXPECT_NEAR(Number(saved, "stepdown"), c.stepdown, 1e-9);
        EXPECT_NEAR(Number(saved, "feedrate"), c.feedrate, 1e-9);
        EXPECT_NEAR(Number(saved, "plungerate"), c.plungerate, 1e-9);
        // No input holds the ramp rate. The first case expects 640.5 here, not the plunge rate of
        // 150.5.
        EXPECT_NEAR(Number(saved, "ramprate"), c.feedrate, 1e-9) << "the ramp at the feed rate";
        EXPECT_NEAR(Number(saved, "rampAngle"), c.angle, 1e-12);
        EXPECT_EQ(op->GetRPM(), c.rpm);
        EXPECT_EQ(op->GetRampEntry(), c.rampEntry);
        EXPECT_EQ(op->GetClimb(), c.climb);
        // None of the seven inputs sets the arc fit, the full retracts or the tolerance: a new
        // cut-out has the first two off and takes the third from the job.
        EXPECT_FALSE(op->GetEnableArcFit());
        EXPECT_FALSE(op->GetFullRetractsOnly());
        EXPECT_NEAR(op->GetTolerance().GetMM(), job->GetTolerance(), 1e-9);
        // Compares the whole JSON, so the defaults must also match in the keys not checked one by
        // one above.
        EXPECT_EQ(Json(app->GetPreferences().MarkDirty().Get("twoDFinishDefaults")), Json(saved));

        // "EditToolpath" queues the cut-out's command, which reopens the texts.
        std::map<std::string, std::string> reopened;
        // The texts are copied before Cancel, while the controls still exist.
        WhenShown<CutoutDialog>([&](CutoutDialog& dialog) {
            reopened = Shown(dialog);
            Press(dialog, wxID_CANCEL);
        });
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(op->GetId());
        EXPECT_TRUE(app->ExecuteCommand("EditToolpath", params));
        // The command has only been queued so far, and the dialog opens when the queue is
        // processed; a count other than 1 would mean something else was waiting or nothing was.
        ASSERT_EQ(app->QueuedCount(), 1);
        // What the main window does with the queue when it is idle.
        app->ProcessCommandQueue();
        EXPECT_TRUE(PumpUntil([&] { return Settled(*app); }, std::chrono::seconds(20)));
        PumpPending();
        // An exact comparison of texts: 0.0625 in is held as 1.5875 mm and must come back as
        // "0.0625", and "25.2" must not return as "25.2000".
        EXPECT_EQ(reopened, c.typed);
    }
}

TEST_F(CutoutWindow, BadValuesAreRefusedAndCancelLeavesTheJobAndConfigAsTheyWere)
{
    // Given settings that differ from those a new cut-out gets, so that an edit which wrote to the
    // operation in spite of a refusal would replace them.
    auto existing = std::make_shared<rvOp2D>();
    existing->SetTolerance(Dimension::MM(0.2));  // unlike the job's
    existing->SetEnableArcFit(true);
    existing->SetFullRetractsOnly(true);
    existing->SetRampRate(Dimension::MM(33.0));
    job->AddOperation(existing);
    // The flags are cleared before the snapshot, so each case is compared with a job at rest.
    existing->MarkClean();
    job->ClearModified();
    const std::string jobBefore = JobState();
    const std::string configBefore = FileText(fx.DataFile("config.json"));
    // Two empty texts would be equal at the end and prove nothing.
    ASSERT_FALSE(configBefore.empty());

    struct Case {
        const char* why;
        bool edit;
        bool displayMM;
        // Null means that nothing is typed and OK is not pressed.
        const char* field;
        const char* text;
        std::wstring message;
    };
    // Each bad value lies just outside a limit, and the message gives the limits in the display
    // unit, with three decimals in millimetres and four in inches. The inch limits are not the
    // millimetre ones converted: the greatest step down is 50 mm or 2 in, so 2.5 in is refused
    // against 2.0000.
    const Case cases[] = {
        {"angle 0.4 while disabled", true, true, "idAngle", "0.4", L"Angle must be between '0.5' and '90.0'"},
        {"RPM 99", false, true, "idRPM", "99", L"RPM must be between '100' and '100000'"},
        {"depth 0 mm", false, true, "idDepthPerPass", "0", L"Step Down must be between '0.001' and '50.000'"},
        {"depth 2.5 in", true, false, "idDepthPerPass", "2.5", L"Step Down must be between '0.0010' and '2.0000'"},
        {"feed 0.05 in/min", false, false, "idFeedrate", "0.05",
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"plunge 0.5 mm/min", true, true, "idPlungeRate", "0.5",
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"nothing typed, then Cancel", true, true, nullptr, nullptr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        DialogAnswers boxes(AnswerOthersOk);
        // Both flags start false, so the checks after the command also fail if the dialog was not
        // shown at all.
        bool openAfterOk = false;
        bool focused = false;
        WhenShown<CutoutDialog>([&](CutoutDialog& dialog) {
            if (c.field) {
                // Selection 0 disables the angle field, and its value must be refused all the
                // same.
                if (std::string(c.field) == "idAngle") Choose(dialog, "idPlungeType", 0);
                TypeInto(dialog, c.field, c.text);
                Press(dialog, wxID_OK);
                // Read after OK and before Cancel: the refused dialog must still be in its modal
                // loop.
                openAfterOk = dialog.IsShown() && dialog.IsModal();
                // The disabled angle field cannot take the focus.
                focused = std::string(c.field) == "idAngle" || WaitForFocus(Child(dialog, c.field));
            } else {
                openAfterOk = true;
                focused = true;
            }
            // Ends the modal loop after a refusal too; without it the command below would not
            // return.
            Press(dialog, wxID_CANCEL);
        });
        json_value params = json_value::MakeObject();
        // With a UUID the command edits that operation; without one it would add a new cut-out.
        if (c.edit) params["UUID"].SetString(existing->GetId());
        EXPECT_FALSE(app->ExecuteCommand("cutout_toolpath", params));
        EXPECT_TRUE(openAfterOk);
        EXPECT_TRUE(focused);
        // Comparing whole lists also checks the number of messages: one for a refusal, none for a
        // plain Cancel.
        const std::vector<std::wstring> expected =
            c.message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.message};
        EXPECT_EQ(ErrorMessages(boxes), expected);
        EXPECT_EQ(JobState(), jobBefore);
    }
    // Restores the display unit SetUp saved and writes the preferences out again, so that defaults
    // changed in memory but not yet saved would show in the file as well.
    SetDisplayMM(app->GetPreferences(), true);
    ASSERT_TRUE(app->GetPreferences().Save());
    EXPECT_EQ(FileText(fx.DataFile("config.json")), configBefore) << "no defaults saved";
}

}  // namespace

}  // namespace cutout_window_test
