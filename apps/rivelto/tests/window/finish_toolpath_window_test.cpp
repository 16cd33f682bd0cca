// The finish toolpath commands ("parallel_finish_toolpath",
// "waterline_finish_toolpath", "pencil_finish_toolpath",
// "finishing3d_toolpath") over the window
// toolkit's UI host on the typical job's hemisphere: the dialog's fields
// typed in millimetre and in inch display end in the operation's JSON (and
// in the saved defaults) to the last digit shown, "EditToolpath" reopens
// the same texts, and Cancel leaves the job and the defaults as they were.
// Then a whole job from the window: the finish made through its dialog,
// calculated in the inspection window and saved through LinuxCNC (mm);
// rs274 reads the program, its cuts stay in the stock grown by the margin
// and the tool's radius, and the brute-force gouge oracle finds no cut into
// the part.
#include "dialogs/finish_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/parallel_dialog.h"
#include "dialogs/pencil_dialog.h"
#include "dialogs/waterline_dialog.h"
#include "support/compact_json.h"
#include "support/dialog_driving.h"
#include "support/inspect_job.h"
#include "support/inspect_window.h"
#include "support/job_state.h"
#include "support/path_gouge_oracle.h"
#include "support/rs274_runner.h"
#include "support/tool_picker_driver.h"
#include "support/typical_job.h"
#include "support/window_test_support.h"

#include "app/preferences.h"
#include "dialog_logic/field_text.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
#include "camlib/op_face.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/json_value.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace finish_toolpath_window_test {

namespace {

using namespace rivelto::test;
using camlib::test::ContactOracle;
using camlib::test::FollowMoves;
using camlib::test::SinkReport;

// The value starts as NaN, which equals nothing, so if the read leaves it untouched the caller's
// EXPECT_EQ fails as well as the check here, which names the key. EXPECT is used because gtest's
// ASSERT macros only compile in functions that return void.
double Number(const json_value& object, const char* key)
{
    double value = std::nan("");
    EXPECT_TRUE(object.Get(key).GetDouble(value, true)) << key;
    return value;
}

// Works like Number, except that a failed read has no bool that stands for "missing": the recorded
// failure with the key's name is what tells a missing flag from a false one.
bool Flag(const json_value& object, const char* key)
{
    bool value = false;
    EXPECT_TRUE(object.Get(key).GetBool(value, false)) << key;
    return value;
}

// Ticks or clears the check box named name as a click does.
void Tick(wxWindow& dialog, const std::string& name, bool on)
{
    // A control of another class gives null here too. The ASSERT below then returns from Tick
    // alone; the calling test goes on with its failure recorded.
    auto* box = dynamic_cast<wxCheckBox*>(Child(dialog, name));
    ASSERT_NE(box, nullptr) << name;
    box->SetValue(on);
    // In wxWidgets SetValue changes the tick without sending an event, so the event is sent by
    // hand. Without it the dialog's handler would not run, and idAngle, for example, would not
    // follow idEnableAngle.
    SendControlEvent(*box, wxEVT_CHECKBOX, on ? 1 : 0);
}

// What the user sees in a dialog: the texts of its fields, the choice's
// item and the boxes' ticks.
using Shown = std::map<std::string, std::string>;

// Each test builds on the same pattern: a DialogAnswers object routes dialogs to Answer, WhenShown
// queues what the user does in the finish dialog, and only then is the command run. The lambdas
// capture locals of the test by reference, so the command has to finish before those locals go out
// of scope.
class FinishToolpathWindow : public ::testing::Test {
protected:
    // The typical job's hemisphere and stock without its operations, its
    // flat Ø10 in the tool library.
    void SetUp() override
    {
        EnsureDialogLayouts();
        frame = &fx.OpenWindow();
        app = fx.app.get();
        // The document is touched only once the window has settled; if that takes more than 30
        // seconds the ASSERT ends the set-up and gtest skips the test's body.
        ASSERT_TRUE(PumpUntil([&] { return Settled(*app); }, std::chrono::seconds(30)));
        PumpPending();
        typical = SetUpTypicalJob(app->GetDocumentPtr());
        doc = app->GetDocument();
        job = doc->GetJob();
        // With both operations gone the set-up's list is empty. The tests depend on this: back()
        // is then the operation just made, and a cancelled dialog can be checked with empty().
        job->RemoveOperation(typical.rough);
        job->RemoveOperation(typical.face);
        CToolLibrary& tools = doc->GetToolLibrary();
        ASSERT_TRUE(tools.Add(typical.tool));
        // The row is looked up by UUID rather than taken as the last one, so it does not depend on
        // where the library puts a new tool. If the tool is not found, toolRow keeps its -1 and
        // the ASSERT below stops the set-up.
        for (int i = 0; i < tools.Count(); ++i)
            if (tools.GetTool(i)->GetUuid() == typical.tool->GetUuid()) toolRow = i;
        ASSERT_GE(toolRow, 0);
        // Millimetres are the starting unit for every test. Those that never set the display
        // themselves rely on it, such as the waterline job that types a step down of "2".
        SetDisplayMM(app->GetPreferences(), true);
    }

    // The qualified name is needed: the member hides the free function of the same name, so an
    // unqualified call would find only this method, which takes no argument.
    std::string JobState() const { return rivelto::test::JobState(*job); }
    // Gives the saved defaults as one text, so a test can compare them with an operation's whole
    // JSON, or with an earlier snapshot, in a single EXPECT_EQ.
    std::string DefaultsText(const char* key) { return Json(app->GetPreferences().MarkDirty().Get(key)); }
    // The whole job as its file holds it.
    std::string JobJson() const { return Json(job->ToJSON()); }

    // Runs "EditToolpath" on op as the side panel does: it queues the
    // kind's command, which the window's idle processing runs. The texts
    // its dialog shows, then Cancel.
    template <class D>
    Shown ReopenAndCancel(const std::shared_ptr<CMachineOp>& op, const std::vector<std::string>& fields)
    {
        Shown shown;
        // Registered before the command is executed, because the dialog opens inside the pumping
        // below and the code here gets control back only after it has closed. The fields are read
        // before Cancel, while the controls still exist.
        WhenShown<D>([&](D& dialog) {
            shown = Read(dialog, fields);
            Press(dialog, wxID_CANCEL);
        });
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(op->GetId());
        EXPECT_TRUE(app->ExecuteCommand("EditToolpath", params));
        // ExecuteCommand has only queued the kind's own command at this point; no dialog has been
        // open yet. Exactly one entry shows that "EditToolpath" found the operation's kind and did
        // not queue twice.
        EXPECT_EQ(app->QueuedCount(), 1);
        // Being settled would not prove that a dialog came up, so the wait also asks for texts
        // that were read. This means the list of fields must not be empty, or the wait would run
        // its full 30 seconds and fail.
        EXPECT_TRUE(PumpUntil([&] { return Settled(*app) && !shown.empty(); }, std::chrono::seconds(30)));
        PumpPending();
        return shown;
    }

    // The set-up's last operation as an Op, with the library's tool (the
    // test fails otherwise and null is returned).
    template <class Op>
    std::shared_ptr<Op> LastOperationWithTheTool()
    {
        // back() needs a list that is not empty, so call this only after the command has been seen
        // to succeed. An operation of another type makes the cast give null, which the next check
        // reports.
        const auto op = std::dynamic_pointer_cast<Op>(job->GetSetup(0)->GetOperations().back());
        EXPECT_TRUE(op && op->CopyTool());
        // The condition is tested again because EXPECT records a failure but does not stop;
        // without this return the next line would go through a null pointer.
        if (!op || !op->CopyTool()) return nullptr;
        EXPECT_TRUE(op->CopyTool()->IsSame(*typical.tool));
        return op;
    }

    // "EditToolpath" on op shows the texts typed when it was made; Cancel
    // leaves the job's file text, the operations' state and the kind's
    // saved defaults as they were.
    template <class D>
    void ExpectEditShowsAndCancelKeeps(const std::shared_ptr<CMachineOp>& op, const std::vector<std::string>& fields,
                                       const Shown& typed, const char* defaultsKey)
    {
        // Both marks are cleared before the snapshots are taken, so the comparison starts from a
        // clean operation and job and not from the marks left by making or changing the operation.
        op->MarkClean();
        job->ClearModified();
        const std::string before = JobJson();
        const std::string state = JobState();
        const std::string defaults = DefaultsText(defaultsKey);
        // This holds only while the display unit is the one the texts were typed in, since the
        // same stored value reads differently in millimetres and in inches.
        EXPECT_EQ(ReopenAndCancel<D>(op, fields), typed);
        EXPECT_EQ(JobJson(), before);
        EXPECT_EQ(JobState(), state);
        EXPECT_EQ(DefaultsText(defaultsKey), defaults);
    }

    // Turns every control into text so that a whole dialog can be compared as one map. A box
    // becomes "ticked" or "clear", a choice the index of its item (the second item gives "1"), a
    // label its caption; whatever is none of these is read as a text field. A control of a new
    // kind needs its own branch before that last one.
    static Shown Read(wxWindow& dialog, const std::vector<std::string>& fields)
    {
        Shown shown;
        for (const std::string& name : fields) {
            wxWindow* control = Child(dialog, name);
            if (auto* box = dynamic_cast<wxCheckBox*>(control)) shown[name] = box->GetValue() ? "ticked" : "clear";
            else if (auto* choice = dynamic_cast<wxChoice*>(control))
                shown[name] = std::to_string(choice->GetSelection());
            else if (auto* label = dynamic_cast<wxStaticText*>(control))
                shown[name] = label->GetLabel().utf8_string();
            else shown[name] = TextOf(dialog, name);
        }
        return shown;
    }

    // Message boxes answered OK, the picker given the library's row, the
    // finish dialogs shown for real; file dialogs get nextFile and nextKind.
    int Answer(wxDialog& dialog)
    {
        // wxID_NONE leaves the dialog to the code given to WhenShown. These types are tested first
        // because the last line answers wxID_OK to anything not recognised, which would take the
        // dialog out of the test's hands.
        if (dynamic_cast<ParallelDialog*>(&dialog) || dynamic_cast<WaterlineDialog*>(&dialog) ||
            dynamic_cast<PencilDialog*>(&dialog) || dynamic_cast<FinishDialog*>(&dialog))
            return wxID_NONE;
        // The members are read when the file dialog appears, so they have to be set before the
        // button that opens it is pressed.
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) return AnswerFileDialog(*files, nextFile, nextKind);
        // toolRow was found in SetUp. The call itself tells whether the dialog is the picker; when
        // it is not, the checks below go on.
        if (PickRowInPicker(dialog, toolRow)) return wxID_NONE;
        if (dynamic_cast<wxMessageDialog*>(&dialog)) return wxID_YES;  // the margin question
        return wxID_OK;
    }

    // Calculates the job in the inspection window and saves its program
    // through LinuxCNC (mm) under path (without extension); rs274's run.
    Rs274Run CalculateAndSave(const std::string& path)
    {
        EXPECT_TRUE(WithInspectWindow([&] { return app->ExecuteCommand("InspectToolpath"); },
                                      [&](InspectDialog& dialog) {
                                          // Both answers are in place before the Save event is
                                          // sent, because its handler brings up the file dialog
                                          // that Answer fills in. nextKind is emptied again
                                          // afterwards so that it does not carry over to a later
                                          // file dialog.
                                          nextFile = path;
                                          nextKind = "LinuxCNC (mm)";
                                          auto* save = dynamic_cast<wxButton*>(Child(dialog, "idSave"));
                                          if (save) SendControlEvent(*save, wxEVT_BUTTON);
                                          nextKind.clear();
                                      }));
        // The path was given without an extension, so ".nc" is added to find the file that was
        // saved. If the file is missing the stream yields no text, and the check for an empty text
        // below reports it.
        std::ifstream in(path + ".nc", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty());
        Rs274Options options;
        // rs274 is told about the one tool the job uses, by the number it has in the library's
        // copy.
        options.tools = {typical.tool->GetToolNumber()};
        return RunRs274(text.str(), options);
    }

    // The program's checks: rs274 reads it; rapids at the safe height, feeds
    // with the operation's rates, every cut inside the stock grown by the
    // margin and the tool's radius and above its bottom; the gouge oracle
    // finds no cut deeper than the tolerance into the part.
    void CheckProgram(const Rs274Run& run, const CMachineOp& op)
    {
        // The later checks walk the moves of the run, so a program that did not run cleanly ends
        // the checks here. The ASSERT leaves only this method, not the test that called it.
        ASSERT_TRUE(RunsCleanly(run));
        // Slack added to the position limits and to the allowed gouge depth below, so that a
        // coordinate rounded when the program was printed does not fail a check by itself.
        constexpr double kPrinted = 0.0006;
        const double safeZ = 2.54;
        EXPECT_TRUE(TraversesInXYAtSafeHeight(run, safeZ, kPrinted));
        EXPECT_TRUE(NothingBelow(run, -27.0, kPrinted));
        EXPECT_TRUE(FeedsCarryRates(run, {op.GetFeedrate().GetMM(), op.GetPlungerate().GetMM()}, 0.5));
        // The 5.0 is the radius of the Ø10 tool. With the margin of 10 that the job tests expect,
        // grow is 10 + 5 + 0.0006 = 15.0006, so tool centres may reach 50.0006 in X and 45.0006 in
        // Y. Another tool or stock means changing this number and the limits in the loop.
        const double grow = job->GetMachineMargin() + 5.0 + kPrinted;
        std::vector<camlib::test::Triangle> triangles;
        for (const CFace& face : HemispherePlateFaces())
            triangles.push_back({Point(face.p1.x, face.p1.y, face.p1.z), Point(face.p2.x, face.p2.y, face.p2.z),
                                 Point(face.p3.x, face.p3.y, face.p3.z)});
        const double tolerance = job->GetTolerance();
        // The oracle works from the part's triangles and the tool's own cutter shape, not from
        // anything the operation calculated, so an error in the toolpath cannot hide itself in the
        // check.
        const ContactOracle oracle(triangles, typical.tool->MakeDropCutter(1, 0.0), tolerance, -1.0);
        const Point zero = job->GetProgramZero();
        std::size_t cuts = 0;
        SinkReport worst;
        for (const Rs274Call& move : run.Moves()) {
            // Rapids are left out here because their height has already been checked above; only
            // moves that may cut are counted and followed.
            if (move.kind == Rs274Call::Kind::Traverse) continue;
            ++cuts;
            // Checking the two ends is enough for a straight cut: the allowed region is a box, and
            // a line between two points of a box stays inside it.
            for (const Point& p : {move.start, move.end}) {
                ASSERT_LE(std::abs(p.x), 35.0 + grow) << move.name << " " << move.args;
                ASSERT_LE(std::abs(p.y), 30.0 + grow) << move.name << " " << move.args;
                ASSERT_GE(p.z, -27.0 - kPrinted) << move.name << " " << move.args;
            }
            // The program's coordinates are relative to the program zero while the triangles are
            // in the job's coordinates, so zero is added to both ends before the move is compared
            // with the part.
            const SinkReport r = FollowMoves({move.start + zero, move.end + zero}, oracle, 0.25, tolerance);
            if (r.depth > worst.depth) worst = r;
        }
        // Without a minimum number of cuts, a program that hardly cuts would pass, since the loop
        // would find nothing outside the stock and no gouge.
        EXPECT_GT(cuts, 50u);
        EXPECT_LE(worst.depth, tolerance + kPrinted)
            << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ")";
    }

    // Declared first and therefore destroyed last: frame, app and doc below are plain pointers to
    // things reached through it, and job is released before it goes.
    AppWithWindow fx;
    BuiltImageFolder images;  // the program's folders: layouts and posts
    CMainFrame* frame = nullptr;
    CRivelto* app = nullptr;
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    TypicalJob typical;
    // Stays -1 until SetUp has found the tool, so a search that fails cannot be mistaken for row
    // 0.
    int toolRow = -1;
    // Path and format for the next file dialog; CalculateAndSave fills them in and Answer uses
    // them.
    std::string nextFile;
    std::string nextKind;
};

// The list serves for reading both the dialog as typed and the dialog as reopened. It includes the
// tool's text, so an operation that came back with another tool's description would fail the same
// comparison.
const std::vector<std::string> kParallelFields = {"idStepover", "idFeedrate",    "idPlungeRate",     "idRPM",
                                                  "idAngle",    "idDirection",   "idDontMachineTop", "idEnableAngle",
                                                  "idToolText"};

// Both passes work on the same job, so the inch pass adds a second operation and back() has to be
// the newest one. What is compared is the stored value formatted to the decimals the field shows,
// not the raw double, because converting from inches need not give an exact number.
TEST_F(FinishToolpathWindow, ParallelFinishFieldsEndInTheOperationAndItsDefaultsInBothUnits)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    struct Case {
        bool displayMM;
        const char* feed;
        const char* plunge;
    };
    // The inch case shows the conversion: 31.9 is stored as 31.9 * 25.4 = 810.26 and 9.7 as
    // 246.38, and dividing by 25.4 gives the typed text back at one decimal.
    const Case cases[] = {{true, "812.3", "245.6"}, {false, "31.9", "9.7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "mm" : "inches");
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        Shown typed;
        WhenShown<ParallelDialog>([&](ParallelDialog& dialog) {
            // The tool comes first, so anything its choice writes into the dialog is replaced by
            // the values typed after it and not the other way round.
            Press(dialog, "idToolButton");
            TypeInto(dialog, "idStepover", "23.4");
            TypeInto(dialog, "idFeedrate", c.feed);
            TypeInto(dialog, "idPlungeRate", c.plunge);
            TypeInto(dialog, "idRPM", "14321");
            Tick(dialog, "idEnableAngle", true);
            // Ticking the box has to enable the field before an angle can be typed, as it would
            // for a user.
            EXPECT_TRUE(Child(dialog, "idAngle")->IsEnabled());
            TypeInto(dialog, "idAngle", "55.125");
            Choose(dialog, "idDirection", 1);
            Tick(dialog, "idDontMachineTop", true);
            // Read after the last change and before OK, so typed holds exactly what the dialog
            // showed when it was accepted.
            typed = Read(dialog, kParallelFields);
            Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(RunUntilSettled(*app, "parallel_finish_toolpath"));
        const auto op = std::dynamic_pointer_cast<rvOpParallelFinish>(job->GetSetup(0)->GetOperations().back());
        ASSERT_TRUE(op);
        const json_value json = op->ToJSON();
        const double unit = c.displayMM ? 1.0 : 25.4;
        EXPECT_EQ(FormatFixed(Number(json, "feedrate") / unit, 1), c.feed);
        EXPECT_EQ(FormatFixed(Number(json, "plungerate") / unit, 1), c.plunge);
        EXPECT_EQ(Number(json, "rpm"), 14321.0);
        // The field is a percentage of the tool's diameter while the JSON holds a length: 23.4 %
        // of 10 mm is 2.34, and 2.34 / 10 * 100 gives 23.4 again. Both lengths are in millimetres,
        // so the display unit plays no part.
        EXPECT_EQ(FormatFixed(Number(json, "stepover") / typical.tool->GetDiameterMM() * 100.0, 1), "23.4");
        EXPECT_EQ(FormatFixed(Number(json, "maxAngle"), 3), "55.125");
        EXPECT_TRUE(Flag(json, "limitSurfaceAngle"));
        EXPECT_TRUE(Flag(json, "dontMachineTop"));
        // The stored direction is not the index of the choice: the second item, index 1, was
        // selected above and is stored as 0.
        EXPECT_EQ(Number(json, "direction"), 0.0);
        // Compares the complete texts, so a value that reached the operation but not the defaults,
        // or the reverse, fails even if no line above looks at it.
        EXPECT_EQ(DefaultsText("parallelFinishDefaults"), Json(json));

        // Reopened: the same texts; cancelled: nothing changes.
        op->MarkClean();
        job->ClearModified();
        const std::string before = JobState();
        const std::string defaults = DefaultsText("parallelFinishDefaults");
        EXPECT_EQ(ReopenAndCancel<ParallelDialog>(op, kParallelFields), typed);
        EXPECT_EQ(JobState(), before);
        EXPECT_EQ(DefaultsText("parallelFinishDefaults"), defaults);
    }
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

// Presses OK twice in one dialog. The first time the angle is enabled and still -1, so OK is
// refused and the dialog stays; the second time the box is cleared, the same -1 is no longer
// checked and the operation is made.
TEST_F(FinishToolpathWindow, ParallelFinishRefusesAnAngleOnlyWhileItIsEnabled)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    // Both flags start at the opposite of what is expected below, so the test fails if the code
    // inside the dialog never runs.
    bool openAfterOk = false;
    bool angleEnabled = true;
    WhenShown<ParallelDialog>([&](ParallelDialog& dialog) {
        Press(dialog, "idToolButton");
        angleEnabled = Child(dialog, "idAngle")->IsEnabled();
        Tick(dialog, "idEnableAngle", true);
        Press(dialog, wxID_OK);  // the new operation's angle of -1
        // Taken straight after the refused OK: a dialog that had accepted it would no longer be
        // both shown and in its modal loop.
        openAfterOk = dialog.IsShown() && dialog.IsModal();
        Tick(dialog, "idEnableAngle", false);
        EXPECT_FALSE(Child(dialog, "idAngle")->IsEnabled());
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(RunUntilSettled(*app, "parallel_finish_toolpath"));
    EXPECT_FALSE(angleEnabled);
    EXPECT_TRUE(openAfterOk);
    // The exact list also proves that the second OK raised no message of its own.
    EXPECT_EQ(ErrorMessages(answers), std::vector<std::wstring>{L"Angle must be between '0.1' and '89.0'"});
    const auto op = std::dynamic_pointer_cast<rvOpParallelFinish>(job->GetSetup(0)->GetOperations().back());
    ASSERT_TRUE(op);
    EXPECT_EQ(op->GetMaxAngle(), -1.0) << "a disabled angle is written back as it stands";
}

const std::vector<std::string> kWaterlineFields = {"idStepdown", "idFeedrate",     "idPlungeRate", "idRPM",
                                                   "idAngle",    "idFullRetracts", "idToolText"};

TEST_F(FinishToolpathWindow, WaterlineFinishFieldsEndInTheOperationAndItsDefaultsInBothUnits)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    struct Case {
        bool displayMM;
        const char* stepdown;
        const char* feed;
        const char* plunge;
    };
    // In inches the step down of 0.0487 is 1.23698 mm, which shows as 0.0487 again after division
    // by 25.4. Lengths have three decimals in millimetres and four in inches, while the rates have
    // one in both.
    const Case cases[] = {{true, "1.234", "812.3", "245.6"}, {false, "0.0487", "31.9", "9.7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "mm" : "inches");
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        Shown typed;
        WhenShown<WaterlineDialog>([&](WaterlineDialog& dialog) {
            Press(dialog, "idToolButton");
            TypeInto(dialog, "idStepdown", c.stepdown);
            TypeInto(dialog, "idFeedrate", c.feed);
            TypeInto(dialog, "idPlungeRate", c.plunge);
            TypeInto(dialog, "idRPM", "14321");
            TypeInto(dialog, "idAngle", "33.333");
            Tick(dialog, "idFullRetracts", true);
            typed = Read(dialog, kWaterlineFields);
            Press(dialog, wxID_OK);
        });
        ASSERT_TRUE(RunUntilSettled(*app, "waterline_finish_toolpath"));
        const auto op = std::dynamic_pointer_cast<rvOpWaterline>(job->GetSetup(0)->GetOperations().back());
        ASSERT_TRUE(op);
        const json_value json = op->ToJSON();
        const double unit = c.displayMM ? 1.0 : 25.4;
        EXPECT_EQ(FormatFixed(Number(json, "stepdown") / unit, c.displayMM ? 3 : 4), c.stepdown);
        EXPECT_EQ(FormatFixed(Number(json, "feedrate") / unit, 1), c.feed);
        EXPECT_EQ(FormatFixed(Number(json, "plungerate") / unit, 1), c.plunge);
        EXPECT_EQ(Number(json, "rpm"), 14321.0);
        EXPECT_EQ(FormatFixed(Number(json, "minAngle"), 3), "33.333");
        EXPECT_TRUE(Flag(json, "fullRetractsOnly"));
        // Nothing in this test touches arc fitting, so this checks the state a new operation gets
        // when the dialog is accepted without it.
        EXPECT_FALSE(Flag(json, "enableArcFit"));
        EXPECT_EQ(DefaultsText("waterlineFinishDefaults"), Json(json));

        op->MarkClean();
        job->ClearModified();
        const std::string before = JobState();
        const std::string defaults = DefaultsText("waterlineFinishDefaults");
        EXPECT_EQ(ReopenAndCancel<WaterlineDialog>(op, kWaterlineFields), typed);
        EXPECT_EQ(JobState(), before);
        EXPECT_EQ(DefaultsText("waterlineFinishDefaults"), defaults);
    }
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

TEST_F(FinishToolpathWindow, WaterlineFinishRefusesAStepDownOutOfItsRangeInEachUnit)
{
    struct Case {
        bool displayMM;
        const char* text;
        std::wstring message;
    };
    // The millimetre cases lie above and below the range. The inch case shows that the limits
    // follow the display: 5 would be fine as millimetres but is above 4.0000 inches. The inch
    // limit is a round number of its own, as 4 inches are 101.6 mm and not 100.
    const Case cases[] = {{true, "150", L"Step Down must be between '0.001' and '100.000'"},
                          {true, "0", L"Step Down must be between '0.001' and '100.000'"},
                          {false, "5", L"Step Down must be between '0.0010' and '4.0000'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        // Made anew for each case, so the list of messages checked below holds only what this case
        // caused.
        DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
        bool openAfterOk = false;
        WhenShown<WaterlineDialog>([&](WaterlineDialog& dialog) {
            Press(dialog, "idToolButton");
            TypeInto(dialog, "idStepdown", c.text);
            Press(dialog, wxID_OK);
            openAfterOk = dialog.IsShown() && dialog.IsModal();
            // The refused dialog is still in its modal loop, so it has to be cancelled for the
            // command to come to an end.
            Press(dialog, wxID_CANCEL);
        });
        // A cancelled command counts as not carried out, hence the false. The checks after it make
        // sure that the refused value reached neither the job nor the preferences.
        EXPECT_FALSE(RunUntilSettled(*app, "waterline_finish_toolpath"));
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(ErrorMessages(answers), std::vector<std::wstring>{c.message});
        EXPECT_TRUE(job->GetSetup(0)->GetOperations().empty());
        EXPECT_FALSE(app->GetPreferences().MarkDirty().Get("waterlineFinishDefaults").IsDefined());
    }
}

// The spindle speed the rate tests type.
constexpr const char* kTypedRpm = "14321";

// The library's tool picked, the rates typed (in the display units) and the
// spindle speed kTypedRpm.
void PickToolAndTypeRates(wxWindow& dialog, const char* feed, const char* plunge)
{
    Press(dialog, "idToolButton");
    TypeInto(dialog, "idFeedrate", feed);
    TypeInto(dialog, "idPlungeRate", plunge);
    TypeInto(dialog, "idRPM", kTypedRpm);
}

// The operation's JSON holds the rates as typed, to the one decimal shown,
// and the spindle speed typed.
void ExpectTypedRates(const json_value& json, bool displayMM, const char* feed, const char* plunge)
{
    const double unit = displayMM ? 1.0 : 25.4;
    EXPECT_EQ(FormatFixed(Number(json, "feedrate") / unit, 1), feed);
    EXPECT_EQ(FormatFixed(Number(json, "plungerate") / unit, 1), plunge);
    EXPECT_EQ(FormatFixed(Number(json, "rpm"), 0), kTypedRpm);
}

// OK pressed as a click is: from the dialog's own loop, after what the
// test did in the dialog has been handled.
void PostOk(wxDialog& dialog)
{
    // The queued call keeps a reference to the dialog, so the dialog must still be open when its
    // loop gets to it. Call this last in the code given to WhenShown, and do not close the dialog
    // in any other way after it.
    wxTheApp->CallAfter([&dialog] { Press(dialog, wxID_OK); });
}

const std::vector<std::string> kPencilFields = {"idFeedrate", "idPlungeRate", "idRPM", "idCutout", "idToolText"};

TEST_F(FinishToolpathWindow, PencilFinishFieldsEndInTheOperationAndItsDefaultsInBothUnits)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    struct Case {
        bool displayMM;
        const char* feed;
        const char* plunge;
        bool cutoutOnly;
    };
    // The box is ticked in one pass and cleared in the other, so a flag stuck at either value
    // fails one of them, even if the second dialog starts from the defaults the first one saved.
    const Case cases[] = {{true, "812.3", "245.6", true}, {false, "31.9", "9.7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "mm" : "inches");
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        Shown typed;
        WhenShown<PencilDialog>([&](PencilDialog& dialog) {
            PickToolAndTypeRates(dialog, c.feed, c.plunge);
            Tick(dialog, "idCutout", c.cutoutOnly);
            typed = Read(dialog, kPencilFields);
            PostOk(dialog);
        });
        ASSERT_TRUE(RunUntilSettled(*app, "pencil_finish_toolpath"));
        const auto op = LastOperationWithTheTool<rvOpPencil>();
        ASSERT_TRUE(op);
        const json_value json = op->ToJSON();
        ExpectTypedRates(json, c.displayMM, c.feed, c.plunge);
        EXPECT_EQ(Flag(json, "cutoutOnly"), c.cutoutOnly);
        EXPECT_EQ(DefaultsText("pencilFinishDefaults"), Json(json));

        ExpectEditShowsAndCancelKeeps<PencilDialog>(op, kPencilFields, typed, "pencilFinishDefaults");
    }
    // One operation for each pass; reopening and cancelling in between must not have added
    // another.
    EXPECT_EQ(job->GetSetup(0)->GetOperations().size(), 2u);
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

const std::vector<std::string> kFinish3dFields = {"idFeedrate", "idPlungeRate", "idRPM",        "idStepover",
                                                  "idStepdown", "idAngle",      "idTopOfStock", "idToolText"};

// Follows the pencil test but adds the step over, step down, angle and top-of-stock fields. The
// finish type and the direction are not typed; they are expected in the JSON as values the dialog
// sets when it is accepted.
TEST_F(FinishToolpathWindow, Finish3dFieldsEndInTheOperationAndItsDefaultsInBothUnits)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    struct Case {
        bool displayMM;
        const char* stepdown;
        const char* feed;
        const char* plunge;
        bool dontMachineTop;
    };
    const Case cases[] = {{true, "1.234", "812.3", "245.6", true}, {false, "0.0487", "31.9", "9.7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMM ? "mm" : "inches");
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        Shown typed;
        WhenShown<FinishDialog>([&](FinishDialog& dialog) {
            PickToolAndTypeRates(dialog, c.feed, c.plunge);
            TypeInto(dialog, "idStepover", "23.4");
            TypeInto(dialog, "idStepdown", c.stepdown);
            TypeInto(dialog, "idAngle", "55.5");
            Tick(dialog, "idTopOfStock", c.dontMachineTop);
            typed = Read(dialog, kFinish3dFields);
            PostOk(dialog);
        });
        ASSERT_TRUE(RunUntilSettled(*app, "finishing3d_toolpath"));
        const auto op = LastOperationWithTheTool<rvOpFinish>();
        ASSERT_TRUE(op);
        const json_value json = op->ToJSON();
        ExpectTypedRates(json, c.displayMM, c.feed, c.plunge);
        const double unit = c.displayMM ? 1.0 : 25.4;
        EXPECT_EQ(FormatFixed(Number(json, "stepover") / typical.tool->GetDiameterMM() * 100.0, 1), "23.4");
        EXPECT_EQ(FormatFixed(Number(json, "stepdown") / unit, c.displayMM ? 3 : 4), c.stepdown);
        EXPECT_EQ(FormatFixed(Number(json, "maxAngle"), 1), "55.5");
        EXPECT_EQ(Flag(json, "dontMachineTop"), c.dontMachineTop);
        EXPECT_EQ(Number(json, "finishType"), static_cast<double>(rvOpFinish::kFinish3D));
        EXPECT_EQ(Number(json, "direction"), 0.0);
        EXPECT_EQ(DefaultsText("compositeFinishDefaults"), Json(json));

        // The type and direction the dialog sets on OK stay as they were on
        // Cancel.
        op->SetFinishType(rvOpFinish::kFinish25D);
        // Both values now differ from those the JSON was just checked for. If they were equal, a
        // dialog that wrote them on Cancel too would change nothing and go unnoticed.
        op->SetDirection(1);
        ExpectEditShowsAndCancelKeeps<FinishDialog>(op, kFinish3dFields, typed, "compositeFinishDefaults");
    }
    EXPECT_EQ(job->GetSetup(0)->GetOperations().size(), 2u);
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

TEST_F(FinishToolpathWindow, ANewPencilOr3dFinishCancelledAddsNothingAndSavesNoDefaults)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    struct Case {
        const char* command;
        const char* defaultsKey;
        bool pencil;
    };
    const Case cases[] = {{"pencil_finish_toolpath", "pencilFinishDefaults", true},
                          {"finishing3d_toolpath", "compositeFinishDefaults", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The job is marked unmodified first, so that IsModified after the command speaks only of
        // what the cancelled dialog did.
        job->ClearModified();
        const std::string before = JobJson();
        // Values typed and a tool chosen, then Cancel.
        const auto user = [](wxDialog& dialog) {
            // Real changes are made before Cancel, since cancelling an untouched dialog could not
            // show that typed values are thrown away. The parameter is the common base wxDialog,
            // so one lambda serves both dialog types.
            Press(dialog, "idToolButton");
            TypeInto(dialog, "idFeedrate", "777");
            wxTheApp->CallAfter([&dialog] { Press(dialog, wxID_CANCEL); });
        };
        if (c.pencil) WhenShown<PencilDialog>(user);
        else WhenShown<FinishDialog>(user);
        EXPECT_FALSE(RunUntilSettled(*app, c.command));
        EXPECT_TRUE(job->GetSetup(0)->GetOperations().empty());
        EXPECT_EQ(JobJson(), before);
        EXPECT_FALSE(job->IsModified());
        // No finish has been accepted in this test, so the key must not exist at all; a stored
        // copy of the built-in values would already be a failure.
        EXPECT_FALSE(app->GetPreferences().MarkDirty().Get(c.defaultsKey).IsDefined());
    }
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

TEST_F(FinishToolpathWindow, AParallelFinishJobFromTheWindowGivesAProgramLinuxCncReadsWithoutGouges)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    WhenShown<ParallelDialog>([](ParallelDialog& dialog) {
        Press(dialog, "idToolButton");
        // 30 % of the 10 mm diameter, a distance of 3 mm between passes.
        TypeInto(dialog, "idStepover", "30");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(RunUntilSettled(*app, "parallel_finish_toolpath"));
    const auto op = std::dynamic_pointer_cast<rvOpParallelFinish>(job->GetSetup(0)->GetOperations().back());
    ASSERT_TRUE(op && op->CopyTool());
    EXPECT_TRUE(op->CopyTool()->IsSame(*typical.tool));
    const Rs274Run run = CalculateAndSave(fx.dir.File("parallel"));
    // The margin changes when Answer says Yes during the calculation, so it is checked after
    // CalculateAndSave and before CheckProgram, which takes its limits from it.
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 10.0) << "Yes to the margin question";
    CheckProgram(run, *op);
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

// Takes the same way from dialog to program as the parallel job, so both finishes are held to the
// same limits and the same gouge check; only the dialog, the command and the typed step differ.
TEST_F(FinishToolpathWindow, AWaterlineFinishJobFromTheWindowGivesAProgramLinuxCncReadsWithoutGouges)
{
    DialogAnswers answers([this](wxDialog& dialog) { return Answer(dialog); });
    WhenShown<WaterlineDialog>([](WaterlineDialog& dialog) {
        Press(dialog, "idToolButton");
        TypeInto(dialog, "idStepdown", "2");
        Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(RunUntilSettled(*app, "waterline_finish_toolpath"));
    const auto op = std::dynamic_pointer_cast<rvOpWaterline>(job->GetSetup(0)->GetOperations().back());
    ASSERT_TRUE(op && op->CopyTool());
    EXPECT_TRUE(op->CopyTool()->IsSame(*typical.tool));
    // The file gets its own name in the test's folder; the extension is left to the save, as
    // CalculateAndSave expects.
    const Rs274Run run = CalculateAndSave(fx.dir.File("waterline"));
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 10.0) << "Yes to the margin question";
    CheckProgram(run, *op);
    EXPECT_TRUE(ErrorMessages(answers).empty());
}

}  // namespace

}  // namespace finish_toolpath_window_test
