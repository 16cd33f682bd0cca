// The job value commands with scripted prompts: "settolerance" and
// "setmachiningmargin" ask a length in the display units and bring a typed
// value into their limits without a word; "RetractHeight" asks a length
// with its unit, refuses one that is not above zero and remembers the
// answer as the preference "RetractHeight"; "SetAreaToMachine" chooses the
// part or the whole stock (machined without a margin; the part again gets
// back the distance set around it); "SetDefaultUnits"
// asks the display units once.
#include "support/app_fixture.h"
#include "support/setup_job.h"

#include "app/preferences.h"
#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "commands/command_registry.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/dimension.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace job_value_commands_test {

namespace {

// A value read back from a text of 4 decimals in inches is within half its
// last digit of the value shown.
constexpr double kHalfInchDigitMM = 0.00005 * 25.4;
constexpr double kExact = 1e-12;

// Every test starts from a running application whose document holds a setup job with one face
// operation that is marked clean. The tests script the answers through ui first, then execute a
// command by name, then read the job, the operation's dirty flag and the preferences.
class JobValues : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        // The job has to be in place before GetJob below. Several tests rely on its starting
        // values without setting them: tolerance 0.025, margin 8.0 and retract height setting
        // -1.0.
        rivelto::test::GiveSetupJob(*doc);
        job = doc->GetJob();
        op = std::make_shared<rvOpFace>();
        job->AddOperation(op);
        // Cleaned after it joins the job, so a dirty flag seen later was set by what the test
        // itself did.
        op->MarkClean();
    }

    // The one text prompt of the run.
    UiCall Prompt() const
    {
        // Counts the prompts since the last ClearCalls, so a loop over several cases must clear
        // the calls before each one.
        const auto prompts = ui.CallsOf(UiCallKind::Text);
        EXPECT_EQ(prompts.size(), 1u);
        // With no prompt an empty call is returned, so the caller's comparisons fail in the
        // ordinary way instead of indexing an empty list. EXPECT is used above because a gtest
        // ASSERT cannot be used in a function that returns a value.
        return prompts.empty() ? UiCall{} : prompts[0];
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
    // Kept beside the job so the tests can read and reset the dirty flag of the operation
    // directly.
    std::shared_ptr<CMachineOp> op;
};

TEST_F(JobValues, RegisteredExclusiveForEveryState)
{
    // "setmaxdepth" is checked here for its registration only; no other test in this suite runs
    // it.
    for (const char* name : {"SetDefaultUnits", "RetractHeight", "SetAreaToMachine", "setmachiningmargin",
                             "settolerance", "setmaxdepth"}) {
        SCOPED_TRACE(name);
        CCAMCommand* command = FindCommand(name);
        ASSERT_NE(command, nullptr);
        // 31 is 1 + 2 + 4 + 8 + 16, the five lowest bits all set.
        EXPECT_EQ(command->GetStateMask(), 31);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

// The two number prompts: what they show, the limits they bring a typed
// value into, and the value stored in millimetres.
TEST_F(JobValues, ToleranceAndMarginAreAskedInTheDisplayUnitAndBroughtIntoTheirLimits)
{
    // startMM and expectedMM are in millimetres whatever the display unit is; shown and typed are
    // in the unit that mm selects.
    struct Case {
        const char* why;
        const char* command;
        bool mm;
        double startMM;
        const wchar_t* prompt;
        const wchar_t* shown;
        std::wstring typed;  // empty: the shown text, OK without edits
        double expectedMM;
        // 0.0 demands the identical double, which is how the rows confirmed without edits prove
        // that the shown text was not read back.
        double tolerance;
    };
    // The limits are separate for each unit and are not conversions of one another. The tolerance
    // ends at 0.15 mm but at 0.005 in = 0.127 mm; the margin ends at 50 mm but at 2 in = 50.8 mm,
    // and starts at 0.002 mm but at 0.0001 in = 0.00254 mm. Rounding matters too: 8 mm is 0.31496
    // in and shows as 0.3150, which read back would give 8.001 mm, so the unedited rows would fail
    // if the text were parsed.
    const Case cases[] = {
        // OK without edits gives back the value as it was, not as shown.
        {"tolerance as it is, mm", "settolerance", true, 0.025, L"Enter Toolpath Tolerance (mm)", L"0.025", L"",
         0.025, 0.0},
        {"tolerance as it is, in", "settolerance", false, 0.025, L"Enter Toolpath Tolerance (in)", L"0.0010", L"",
         0.025, 0.0},
        {"tolerance above its mm limit", "settolerance", true, 0.025, L"Enter Toolpath Tolerance (mm)", L"0.025",
         L"0.2", 0.15, kExact},
        {"tolerance above its inch limit", "settolerance", false, 0.025, L"Enter Toolpath Tolerance (in)", L"0.0010",
         L"0.01", 0.127, kExact},
        {"tolerance below its mm limit", "settolerance", true, 0.025, L"Enter Toolpath Tolerance (mm)", L"0.025",
         L"0.0001", 0.00025, kExact},
        {"tolerance within, comma", "settolerance", true, 0.025, L"Enter Toolpath Tolerance (mm)", L"0.025",
         L"0,05", 0.05, kExact},
        {"a stored tolerance beyond the inch limit is shown at it", "settolerance", false, 0.2,
         L"Enter Toolpath Tolerance (in)", L"0.0050", L"", 0.127, kExact},
        {"margin as it is, mm", "setmachiningmargin", true, 8.0, L"Enter Distance Around Geometry (mm)", L"8.000",
         L"", 8.0, 0.0},
        {"margin as it is, in", "setmachiningmargin", false, 8.0, L"Enter Distance Around Geometry (in)", L"0.3150",
         L"", 8.0, 0.0},
        {"margin of many decimals as it is, in", "setmachiningmargin", false, 7.123456789,
         L"Enter Distance Around Geometry (in)", L"0.2805", L"", 7.123456789, 0.0},
        {"margin above its mm limit", "setmachiningmargin", true, 8.0, L"Enter Distance Around Geometry (mm)",
         L"8.000", L"60", 50.0, kExact},
        {"margin above its inch limit", "setmachiningmargin", false, 8.0, L"Enter Distance Around Geometry (in)",
         L"0.3150", L"3", 50.8, kExact},
        {"margin below its inch limit", "setmachiningmargin", false, 8.0, L"Enter Distance Around Geometry (in)",
         L"0.3150", L"0", 0.00254, kExact},
        {"margin below its mm limit", "setmachiningmargin", true, 8.0, L"Enter Distance Around Geometry (mm)",
         L"8.000", L"-5", 0.002, kExact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All cases share one application, so the calls of the case before must go or Prompt()
        // would count more than one.
        ui.ClearCalls();
        SetDisplayMM(app->GetPreferences(), c.mm);
        // Wrapped in std::string to compare the characters; two const char* would compare
        // addresses.
        const bool tolerance = std::string(c.command) == "settolerance";
        if (tolerance) job->SetTolerance(c.startMM);
        else job->SetMachineMargin(c.startMM);
        // Comes after the setters above, so the flag checked below can only come from the command.
        op->MarkClean();
        // The answer is queued before the command runs, because the prompt is answered while
        // ExecuteCommand is still executing. An empty typed text stands for confirming exactly
        // what is shown.
        ui.AnswerText(c.typed.empty() ? std::wstring(c.shown) : c.typed);

        EXPECT_TRUE(app->ExecuteCommand(c.command));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        const UiCall prompt = Prompt();
        EXPECT_EQ(prompt.text, c.prompt);
        EXPECT_EQ(prompt.caption, tolerance ? L"" : L"Distance Around Geometry");
        EXPECT_EQ(prompt.initial, c.shown);
        EXPECT_NEAR(tolerance ? job->GetTolerance() : job->GetMachineMargin(), c.expectedMM, c.tolerance);
        // Holds for the rows that leave the value as it was too: confirming the prompt is enough
        // to mark the operation.
        EXPECT_TRUE(op->IsDirty());
        EXPECT_EQ(window.steps.back(), L"RequestRedraw");
    }
}

TEST_F(JobValues, TheSameMarginStillMarksEveryOperation)
{
    // The unit must be millimetres for "8" to equal the starting margin of 8.0; in inches it would
    // be brought down to 50.8 mm.
    SetDisplayMM(app->GetPreferences(), true);
    ui.AnswerText(L"8");
    EXPECT_TRUE(app->ExecuteCommand("setmachiningmargin"));
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 8.0);
    EXPECT_TRUE(op->IsDirty());
}

TEST_F(JobValues, CancelledPromptsChangeNothing)
{
    // Each command gets its own cancel, and cancelling makes it return false without showing a
    // message.
    for (const char* command : {"settolerance", "setmachiningmargin"}) {
        SCOPED_TRACE(command);
        ui.AnswerTextCancel();
        EXPECT_FALSE(app->ExecuteCommand(command));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_TRUE(ui.Messages().empty());
    }
    // The job's starting values, so neither command wrote anything before its prompt was
    // cancelled.
    EXPECT_DOUBLE_EQ(job->GetTolerance(), 0.025);
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 8.0);
    EXPECT_FALSE(op->IsDirty());
}

TEST_F(JobValues, WithoutAPartTheLengthCommandsFailWithoutAsking)
{
    // The expected text is the message kind, a bar and the message. The tolerance message ends
    // with a full stop and the other two do not, so the texts cannot be shared.
    struct Case {
        const char* command;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"settolerance", L"Error|No file loaded."},
        {"setmachiningmargin", L"Error|No file loaded"},
        {"RetractHeight", L"Error|No file loaded"},
    };
    // A missing geometry and a polygon model with nothing in it both count as no part. Both
    // entries are spelled as pointers to CGeometry because a braced list in a range for needs a
    // single element type.
    for (const auto& geometry :
         {std::shared_ptr<CGeometry>(), std::shared_ptr<CGeometry>(std::make_shared<CPolygonModel2>())}) {
        doc->SetGeometry(geometry);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            ui.ClearCalls();
            EXPECT_FALSE(app->ExecuteCommand(c.command));
            EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{c.message}));
            // No answer is scripted in this test; the command has to fail before it opens either
            // kind of prompt.
            EXPECT_TRUE(ui.CallsOf(UiCallKind::Text).empty());
            EXPECT_TRUE(ui.CallsOf(UiCallKind::RetractHeight).empty());
        }
    }
    EXPECT_DOUBLE_EQ(job->GetTolerance(), 0.025);
    EXPECT_DOUBLE_EQ(job->GetMachineMargin(), 8.0);
    // -1.0 is the setting the job started with, shown as a plain negative length in the
    // "automatic" cases of the next test.
    EXPECT_DOUBLE_EQ(job->GetRetractHeightSetting(), -1.0);
    EXPECT_FALSE(op->IsDirty());
}

TEST_F(JobValues, TheRetractHeightIsALengthWithItsUnitAboveZero)
{
    // Unlike the tolerance and margin cases, one case may need several texts: a refused text
    // leaves the same prompt open for the next one.
    struct Case {
        const char* why;
        bool mm;
        double startMM;
        const wchar_t* shown;
        std::vector<std::wstring> typed;  // texts before OK; empty: the shown text
        std::vector<std::wstring> refusals;  // "Validation conflict" messages, in order
        double expectedMM;
        double tolerance;
        // The unit and number as they are remembered, not converted: 1 goes with millimetres and 0
        // with inches.
        Dimension preference;
    };
    // Here an unedited text is read back: 2.5 mm shows as 0.0984 in, which returns as 2.49936 mm.
    // That is 0.00064 off, inside kHalfInchDigitMM = 0.00127 but far outside kExact. A typed unit
    // wins over the display unit, so "0.5 in" in a millimetre display stores 12.7 mm and remembers
    // 0.5 in. Texts without a positive length share one message that quotes them as typed.
    const Case cases[] = {
        {"as it is, mm", true, 2.5, L"2.500 mm", {}, {}, 2.5, kExact, Dimension(1, 2.5)},
        {"as it is, in", false, 2.5, L"0.0984 in", {}, {}, 2.5, kHalfInchDigitMM, Dimension(0, 0.0984)},
        {"a bare number keeps the display unit", true, 2.5, L"2.500 mm", {L"10"}, {}, 10.0, kExact,
         Dimension(1, 10.0)},
        {"a typed unit replaces it", true, 2.5, L"2.500 mm", {L"0.5 in"}, {}, 12.7, kExact, Dimension(0, 0.5)},
        {"a bare number in inches", false, 2.5, L"0.0984 in", {L"0.25"}, {}, 6.35, kExact, Dimension(0, 0.25)},
        {"no upper limit", true, 2.5, L"2.500 mm", {L"1000"}, {}, 1000.0, kExact, Dimension(1, 1000.0)},
        {"zero, a negative value and no length are refused", true, 2.5, L"2.500 mm",
         {L"0", L"-3", L"1-2", L"4 mm"},
         {L"\"0\" value must be greater than zero.", L"\"-3\" value must be greater than zero.",
          L"\"1-2\" value must be greater than zero."},
         4.0, kExact, Dimension(1, 4.0)},
        {"automatic, mm: refused until a positive length", true, -1.0, L"-1.000 mm", {L"-1.000 mm", L"3"},
         {L"\"-1.000 mm\" value must be greater than zero."}, 3.0, kExact, Dimension(1, 3.0)},
        {"automatic, in", false, -1.0, L"-0.0394 in", {L"0.1"}, {}, 2.54, kExact, Dimension(0, 0.1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        SetDisplayMM(app->GetPreferences(), c.mm);
        job->SetRetractHeight(c.startMM);
        op->MarkClean();
        // An empty list means a single OK on the shown text; the loop on the next line then adds
        // nothing.
        if (c.typed.empty()) ui.AnswerRetractHeight(std::wstring(c.shown));
        for (const std::wstring& text : c.typed) ui.AnswerRetractHeight(text);

        EXPECT_TRUE(app->ExecuteCommand("RetractHeight"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        const auto shown = ui.CallsOf(UiCallKind::RetractHeight);
        // Stays at one even when texts were refused, since the refusals happen inside one prompt.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.shown);
        std::vector<std::wstring> refusals;
        for (const std::wstring& message : ui.Messages()) refusals.push_back(message);
        std::vector<std::wstring> expected;
        for (const std::wstring& message : c.refusals) expected.push_back(L"Validation conflict|" + message);
        EXPECT_EQ(refusals, expected) << "the first failure of each OK";
        EXPECT_NEAR(job->GetRetractHeightSetting(), c.expectedMM, c.tolerance);
        Dimension remembered;
        ASSERT_TRUE(app->GetPreferences().GetDimension("RetractHeight", remembered));
        EXPECT_EQ(remembered.GetUnits(), c.preference.GetUnits());
        // Compared in the remembered unit, so this would be 0.5 and not 12.7 for the text "0.5
        // in".
        EXPECT_NEAR(remembered.GetValue(), c.preference.GetValue(), kExact);
        EXPECT_FALSE(op->IsDirty()) << "the clearance moves only the rapids";
        EXPECT_EQ(window.steps.back(), L"RequestRedraw");
    }
}

TEST_F(JobValues, ACancelledRetractHeightChangesNothing)
{
    SetDisplayMM(app->GetPreferences(), true);
    job->SetRetractHeight(2.5);
    // 0.1 in is 2.54 mm, deliberately different from the job's 2.5 mm, so a write to either the
    // job or the preference would show.
    app->GetPreferences().SetDimension("RetractHeight", Dimension(0, 0.1));
    ui.AnswerRetractHeight(L"0");
    // nullopt cancels the prompt that the refused "0" left open. Neither the refusal nor the
    // cancel may store anything.
    ui.AnswerRetractHeight(std::nullopt);
    EXPECT_FALSE(app->ExecuteCommand("RetractHeight"));
    EXPECT_TRUE(ui.ScriptErrors().empty());
    EXPECT_DOUBLE_EQ(job->GetRetractHeightSetting(), 2.5);
    Dimension remembered;
    ASSERT_TRUE(app->GetPreferences().GetDimension("RetractHeight", remembered));
    EXPECT_EQ(remembered.GetUnits(), 0);
    EXPECT_DOUBLE_EQ(remembered.GetValue(), 0.1);
}

TEST_F(JobValues, TheAreaToMachineIsThePartOrTheWholeStockWhichKeepsTheDistanceAroundTheGeometry)
{
    // Differs from the starting margin of 8.0, so getting 7.0 back later proves that the set
    // distance was kept and not a default.
    job->SetMachineMargin(7.0);
    struct Step {
        int answer;  // -1: Cancel
        // The choice selected when the question opens, as the text of its index; it follows the
        // state that the step before left behind.
        const wchar_t* preselected;
        bool whole;
        double margin;
        bool marked;
    };
    // The order matters, as each step begins where the last one ended. Choosing the whole stock
    // twice checks that the second time does not replace the kept 7.0 with the current margin of
    // 0.0; the fourth step would then give back 0.0.
    const Step steps[] = {
        {-1, L"0", false, 7.0, false},  // Cancel: nothing changes
        {1, L"0", true, 0.0, true},     // the whole stock, without a margin
        {1, L"1", true, 0.0, true},     // the same choice still marks
        {0, L"1", false, 7.0, true},    // the part again: the distance the user set
        {0, L"0", false, 7.0, true},    // the same choice still marks
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.answer);
        ui.ClearCalls();
        // Cleaned before every step, so marked tells whether this very answer marked the
        // operation.
        op->MarkClean();
        ui.AnswerChoice(s.answer);
        // A cancel still returns true here, while the length commands return false for it.
        EXPECT_TRUE(app->ExecuteCommand("SetAreaToMachine")) << "done, also when cancelled";
        EXPECT_TRUE(ui.ScriptErrors().empty());
        const auto choices = ui.CallsOf(UiCallKind::Choice);
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices[0].caption, L"Area to Machine");
        EXPECT_EQ(choices[0].text, L"Select the area to machine.");
        EXPECT_EQ(choices[0].choices, (std::vector<std::wstring>{L"Machine Geometry Only", L"Machine Whole Stock"}));
        EXPECT_EQ(choices[0].initial, s.preselected);
        EXPECT_EQ(job->GetMachineWholeStock(), s.whole);
        EXPECT_DOUBLE_EQ(job->GetMachineMargin(), s.margin);
        EXPECT_EQ(op->IsDirty(), s.marked);
    }
}

TEST_F(JobValues, TheDisplayUnitsAreAskedUntilTheQuestionIsOnceAnswered)
{
    Preferences& prefs = app->GetPreferences();
    // Starts from true, so a false result must have been read from the preferences. The inner
    // check also requires the entry to exist, even after a cancelled question.
    const auto answered = [&prefs] {
        bool value = true;
        EXPECT_TRUE(prefs.GetBool("DID_SET_DEFAULT_UNITS", value));
        return value;
    };
    // Cancelled: asked again next time.
    ui.AnswerChoice(-1);
    EXPECT_TRUE(app->ExecuteCommand("SetDefaultUnits"));
    // The cancelled command still returned true, so only this flag tells that the question remains
    // open.
    EXPECT_FALSE(answered());
    EXPECT_FALSE(GetDisplayMM(prefs));
    ui.AnswerChoice(0);
    EXPECT_TRUE(app->ExecuteCommand("SetDefaultUnits"));
    EXPECT_TRUE(answered());
    EXPECT_TRUE(GetDisplayMM(prefs)) << "\"MM\"";
    const auto questions = ui.CallsOf(UiCallKind::Choice);
    // The calls are not cleared in this test, so the cancelled question is the first and the
    // answered one the second.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].caption, L"Select Units");
    EXPECT_EQ(questions[1].text, L"What units would you like to use?");
    EXPECT_EQ(questions[1].choices, (std::vector<std::wstring>{L"MM", L"Inch"}));
    EXPECT_EQ(questions[1].initial, L"0");
    // Answered once: never asked again.
    EXPECT_TRUE(app->ExecuteCommand("SetDefaultUnits"));
    // Still two: the third run returned true without opening a question, and no answer was
    // scripted for it.
    EXPECT_EQ(ui.CallsOf(UiCallKind::Choice).size(), 2u);
    EXPECT_TRUE(ui.ScriptErrors().empty());

    // "Inch" on a fresh question.
    prefs.SetBool("DID_SET_DEFAULT_UNITS", false);
    // The display is in millimetres from the earlier answer, so the inch result below can only
    // come from this choice.
    ui.AnswerChoice(1);
    EXPECT_TRUE(app->ExecuteCommand("SetDefaultUnits"));
    EXPECT_FALSE(GetDisplayMM(prefs));
    EXPECT_TRUE(answered());
}

}  // namespace

}  // namespace job_value_commands_test
