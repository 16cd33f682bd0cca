// The values behind the finish toolpath dialogs: the checks made on OK with
// their limits, messages and order (in millimetre and inch display), what a
// tool choice replaces, and the copy between an operation and its dialog.
#include "dialog_logic/finish_values.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/toolpath_fields.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/tool.h"
#include "rv/dimension.h"

#include "support/dialog_values_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace finish_dialog_values_test {

namespace {

using rivelto::test::FlatMM;
using rivelto::test::Suggested;

// ---- Pencil finish ---------------------------------------------------------------

PencilDialogValues GoodPencilValues(bool displayMM)
{
    // Values that pass each check in both displays: 1000 and 300 mm/min are about 39.4 and 11.8
    // in/min, inside 0.1 to 1000. A refusal in the table therefore comes from the row's own
    // change.
    PencilDialogValues values;
    values.tool = FlatMM(6.0);
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.rpm = 12000;
    // Selects the limits and the wording of the messages only; the rates above stay in mm/min
    // whichever unit is displayed.
    values.displayMM = displayMM;
    return values;
}

TEST(PencilDialogValues, ChecksRefuseEachBadValueWithItsMessageInTheFixedOrder)
{
    struct Case {
        const char* why;
        bool displayMM;
        // Spoils one field of otherwise good values, or two of them where the row is about which
        // check comes first.
        std::function<void(PencilDialogValues&)> change;
        std::optional<PencilField> field;  // nothing: accepted
        // The limits appear with the decimals of the display unit, three for millimetres and four
        // for inches, so a change in number formatting shows up here too.
        std::wstring message;
    };
    // The order is tool, RPM, feed rate, plunge rate, and the limits themselves are accepted. The
    // inch limits are not the millimetre ones converted: 0.05 in/min is 1.27 mm/min, which would
    // pass the millimetre minimum of 1 but is below 0.1 in/min, that is 2.54 mm/min.
    const Case cases[] = {
        {"good values", true, [](PencilDialogValues&) {}, std::nullopt, L""},
        {"no tool before every range", true,
         [](PencilDialogValues& v) {
             // Both the missing tool and an RPM of 5 are wrong; only the tool may be reported.
             v.tool.reset();
             v.rpm = 5;
         },
         PencilField::Tool, L"No tool selected"},
        {"RPM 99", true, [](PencilDialogValues& v) { v.rpm = 99; }, PencilField::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM 100001", true, [](PencilDialogValues& v) { v.rpm = 100001; }, PencilField::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM 100 and 100000 pass", true, [](PencilDialogValues& v) { v.rpm = 100; }, std::nullopt, L""},
        {"RPM before the feed rate", true,
         [](PencilDialogValues& v) {
             // In this dialog the speed is checked ahead of the rates. The 3-D finish dialog below
             // does it the other way round, so the two orders can't be merged without changing
             // which message the user sees.
             v.rpm = 50;
             v.feedrate = 0.0;
         },
         PencilField::RPM, L"RPM must be between '100' and '100000'"},
        {"feed rate before the plunge rate", true,
         [](PencilDialogValues& v) {
             // With both rates too low, the message has to name the feed rate.
             v.feedrate = 0.5;
             v.plungerate = 0.0;
         },
         PencilField::Feedrate, L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.5 mm/min", true, [](PencilDialogValues& v) { v.feedrate = 0.5; }, PencilField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 10000.5 mm/min", true, [](PencilDialogValues& v) { v.feedrate = 10000.5; }, PencilField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.05 in/min", false, [](PencilDialogValues& v) { v.feedrate = 0.05 * 25.4; },
         PencilField::Feedrate, L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"Feedrate 0.1 in/min passes", false, [](PencilDialogValues& v) { v.feedrate = 0.1 * 25.4; }, std::nullopt,
         L""},
        // A plunge rate of 0 would stall every entry move: refused.
        {"Plunge Rate 0 mm/min", true, [](PencilDialogValues& v) { v.plungerate = 0.0; }, PencilField::PlungeRate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 in/min", false, [](PencilDialogValues& v) { v.plungerate = 0.0; }, PencilField::PlungeRate,
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Plunge Rate 1 mm/min passes", true, [](PencilDialogValues& v) { v.plungerate = 1.0; }, std::nullopt, L""},
        {"Plunge Rate 0.1 in/min passes", false, [](PencilDialogValues& v) { v.plungerate = 0.1 * 25.4; },
         std::nullopt, L""},
        {"Plunge Rate 1000.1 in/min", false, [](PencilDialogValues& v) { v.plungerate = 1000.1 * 25.4; },
         PencilField::PlungeRate, L"Plunge Rate must be between '0.1000' and '1000.0000'"},
    };
    // The builder is handed over as a function and not as a finished set of values, because the
    // display unit differs from row to row.
    rivelto::test::ExpectFirstFailures(cases, GoodPencilValues, [](const auto& v) { return CheckPencilValues(v); });
}

TEST(PencilDialogValues, AToolChoiceReplacesOnlyTheRatesAndTheSpeed)
{
    PencilDialogValues values = GoodPencilValues(true);
    // Set before the choice so that a choice which rebuilt the values from scratch would be
    // noticed by the last check.
    values.cutoutOnly = true;
    const std::shared_ptr<CTool> tool = FlatMM(3.0);
    // The suggested rates and speed differ from the good ones, 1234 against 1000, 321 against 300
    // and 18000 against 12000, so a field that was not replaced can't pass unnoticed.
    ApplyPencilToolChoice(values, tool, Suggested());
    // Compares pointers: the values must hold the very tool that was chosen, not an equal copy.
    EXPECT_EQ(values.tool, tool);
    EXPECT_EQ(values.feedrate, 1234.0);
    EXPECT_EQ(values.plungerate, 321.0);
    EXPECT_EQ(values.rpm, 18000);
    EXPECT_TRUE(values.cutoutOnly);
}

TEST(PencilDialogValues, CopiedFromAndBackIntoTheOperationLeavingTheHiddenParameters)
{
    rvOpPencil op;
    op.SetTool(FlatMM(6.0));
    op.SetFeedrateMM(800.0);
    op.SetPlungerateMM(200.0);
    op.SetRPM(15000);
    op.SetCutoutOnly(true);
    // This and the arc fit are not among the values checked or typed below. Both are switched on
    // so that a write which reset them would show at the end.
    op.SetFullRetractsOnly(true);
    op.SetEnableArcFit(true);
    // Inch display is asked for, yet the rates are expected as 800 and 200: values are copied in
    // mm/min, and conversion is left to the texts of the fields.
    const PencilDialogValues shown = PencilValuesOf(op, false);
    EXPECT_NEAR(shown.feedrate, 800.0, 1e-9);
    EXPECT_NEAR(shown.plungerate, 200.0, 1e-9);
    EXPECT_EQ(shown.rpm, 15000);
    EXPECT_TRUE(shown.cutoutOnly);
    EXPECT_FALSE(shown.displayMM);
    // Despite its name, CopyTool hands out the same shared object here; the comparison is by
    // address.
    EXPECT_EQ(shown.tool, op.CopyTool()) << "shared until another is chosen";

    // Starts from what was shown and then changes each editable field, so a field that the write
    // skipped would still have its old value in the operation.
    PencilDialogValues typed = shown;
    typed.tool = FlatMM(3.0);
    // Below the inch minimum of 2.54 mm/min, although the display is in inches, and still expected
    // to arrive unchanged. Writing does not check or clamp, so CheckPencilValues has to run before
    // it.
    typed.feedrate = 1.0;
    typed.plungerate = 2.54;
    typed.rpm = 100;
    typed.cutoutOnly = false;
    WritePencilValues(typed, op);
    EXPECT_EQ(op.CopyTool(), typed.tool);
    EXPECT_NEAR(op.GetFeedrate().GetMM(), 1.0, 1e-9);
    EXPECT_NEAR(op.GetPlungerate().GetMM(), 2.54, 1e-9);
    // The typed speed must win over anything that setting the new tool does to the operation, so
    // the tool has to be written first.
    EXPECT_EQ(op.GetRPM(), 100) << "written after the tool";
    EXPECT_FALSE(op.GetCutoutOnly());
    EXPECT_TRUE(op.GetFullRetractsOnly());
    EXPECT_TRUE(op.GetEnableArcFit());
}

// ---- 3-D finish --------------------------------------------------------------------

FinishDialogValues GoodFinishValues(bool displayMM)
{
    // Passes each check in both displays, like the pencil values: the depth of 1.2 mm is about
    // 0.047 in, inside 0.001 to 2, and the percentage and the angle have one range for both units.
    FinishDialogValues values;
    values.tool = FlatMM(6.0);
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.rpm = 12000;
    // A share of the tool's diameter and not a length, so the display unit has no effect on its
    // limits.
    values.stepoverPercent = 20.0;
    values.stepdown = 1.2;
    values.thresholdAngle = 45.0;
    values.displayMM = displayMM;
    return values;
}

TEST(FinishDialogValues, ChecksRefuseEachBadValueWithItsMessageInTheFixedOrder)
{
    struct Case {
        const char* why;
        bool displayMM;
        std::function<void(FinishDialogValues&)> change;
        std::optional<FinishField> field;  // nothing: accepted
        std::wstring message;
    };
    // The order is tool, feed rate, plunge rate, RPM, stepover, depth per pass, threshold angle.
    // Rows with two bad fields pin down each neighbouring pair from the feed rate on. The depth
    // limits differ by unit: 2 in is 50.8 mm, so a depth of 50.5 mm passes in inches and is
    // refused in millimetres.
    const Case cases[] = {
        {"good values", true, [](FinishDialogValues&) {}, std::nullopt, L""},
        {"no tool before every range", true,
         [](FinishDialogValues& v) {
             // A missing tool is reported ahead of a feed rate of 0, which would be refused by
             // itself.
             v.tool.reset();
             v.feedrate = 0.0;
         },
         FinishField::Tool, L"No tool selected"},
        {"Feedrate 0.5 mm/min", true, [](FinishDialogValues& v) { v.feedrate = 0.5; }, FinishField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.05 in/min", false, [](FinishDialogValues& v) { v.feedrate = 0.05 * 25.4; },
         FinishField::Feedrate, L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"feed rate before the plunge rate", true,
         [](FinishDialogValues& v) {
             v.feedrate = 0.0;
             v.plungerate = 0.0;
         },
         FinishField::Feedrate, L"Feedrate must be between '1.000' and '10000.000'"},
        // A plunge rate of 0 would stall every entry move: refused.
        {"Plunge Rate 0 mm/min", true, [](FinishDialogValues& v) { v.plungerate = 0.0; }, FinishField::PlungeRate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 in/min", false, [](FinishDialogValues& v) { v.plungerate = 0.0; }, FinishField::PlungeRate,
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Plunge Rate 1 mm/min passes", true, [](FinishDialogValues& v) { v.plungerate = 1.0; }, std::nullopt, L""},
        {"plunge rate before the RPM", true,
         [](FinishDialogValues& v) {
             // Here the plunge rate comes before the speed, the reverse of the pencil dialog.
             v.plungerate = 0.0;
             v.rpm = 0;
         },
         FinishField::PlungeRate, L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"RPM 99", true, [](FinishDialogValues& v) { v.rpm = 99; }, FinishField::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM before the stepover", true,
         [](FinishDialogValues& v) {
             // One above the highest speed, together with a stepover of 0: the speed is reported.
             v.rpm = 100001;
             v.stepoverPercent = 0.0;
         },
         FinishField::RPM, L"RPM must be between '100' and '100000'"},
        {"Stepover 0.5", true, [](FinishDialogValues& v) { v.stepoverPercent = 0.5; }, FinishField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"Stepover 100.5", true, [](FinishDialogValues& v) { v.stepoverPercent = 100.5; }, FinishField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"stepover before the depth per pass", true,
         [](FinishDialogValues& v) {
             // Both fields are below their minimum, and the stepover is the one named.
             v.stepoverPercent = 0.0;
             v.stepdown = 0.0;
         },
         FinishField::Stepover, L"Stepover must be between '1.0' and '100.0'"},
        // A depth per pass of 0 never reaches the bottom: refused.
        {"Depth per Pass 0 mm", true, [](FinishDialogValues& v) { v.stepdown = 0.0; }, FinishField::DepthPerPass,
         L"Depth per Pass must be between '0.001' and '50.000'"},
        {"Depth per Pass 0 in", false, [](FinishDialogValues& v) { v.stepdown = 0.0; }, FinishField::DepthPerPass,
         L"Depth per Pass must be between '0.0010' and '2.0000'"},
        {"Depth per Pass 0.001 mm passes", true, [](FinishDialogValues& v) { v.stepdown = 0.001; }, std::nullopt,
         L""},
        {"Depth per Pass 0.001 in passes", false, [](FinishDialogValues& v) { v.stepdown = 0.001 * 25.4; },
         std::nullopt, L""},
        {"Depth per Pass 50.001 mm", true, [](FinishDialogValues& v) { v.stepdown = 50.001; },
         FinishField::DepthPerPass, L"Depth per Pass must be between '0.001' and '50.000'"},
        {"Depth per Pass 2.001 in", false, [](FinishDialogValues& v) { v.stepdown = 2.001 * 25.4; },
         FinishField::DepthPerPass, L"Depth per Pass must be between '0.0010' and '2.0000'"},
        {"depth per pass before the angle", true,
         [](FinishDialogValues& v) {
             // Closes the chain: the angle is looked at last, so its own message appears only when
             // the other fields are good.
             v.stepdown = 0.0;
             v.thresholdAngle = 0.0;
         },
         FinishField::DepthPerPass, L"Depth per Pass must be between '0.001' and '50.000'"},
        {"Threshold Angle 0.5", true, [](FinishDialogValues& v) { v.thresholdAngle = 0.5; },
         FinishField::ThresholdAngle, L"Threshold Angle must be between '1.0' and '89.0'"},
        {"Threshold Angle 89.5", true, [](FinishDialogValues& v) { v.thresholdAngle = 89.5; },
         FinishField::ThresholdAngle, L"Threshold Angle must be between '1.0' and '89.0'"},
        {"Threshold Angle 89 passes", true, [](FinishDialogValues& v) { v.thresholdAngle = 89.0; }, std::nullopt,
         L""},
        {"Threshold Angle 1 passes", false, [](FinishDialogValues& v) { v.thresholdAngle = 1.0; }, std::nullopt,
         L""},
    };
    rivelto::test::ExpectFirstFailures(cases, GoodFinishValues, [](const auto& v) { return CheckFinishValues(v); });
}

TEST(FinishDialogValues, AToolChoiceReplacesTheCuttingFieldsAndKeepsTheAngleAndTheFlag)
{
    FinishDialogValues values = GoodFinishValues(true);
    // Moved away from the 45 degrees of the good values, so that falling back to them would be
    // noticed.
    values.thresholdAngle = 30.0;
    values.dontMachineTop = true;
    const std::shared_ptr<CTool> tool = FlatMM(8.0);
    // Takes the same suggestion as the pencil dialog but uses more of it: depth per pass and
    // stepover are replaced as well, while the angle and the flag stay as the user left them.
    ApplyFinishToolChoice(values, tool, Suggested());
    EXPECT_EQ(values.tool, tool);
    EXPECT_EQ(values.feedrate, 1234.0);
    EXPECT_EQ(values.plungerate, 321.0);
    EXPECT_EQ(values.rpm, 18000);
    EXPECT_EQ(values.stepdown, 7.5);
    // The good values start at 20 percent, so 50 can only come from the choice. The comparison
    // leaves room for rounding in the last digits.
    EXPECT_DOUBLE_EQ(values.stepoverPercent, 50.0);
    EXPECT_EQ(values.thresholdAngle, 30.0);
    EXPECT_TRUE(values.dontMachineTop);
}

TEST(FinishDialogValues, CopiedFromAndBackIntoTheOperationAndItsSubOperations)
{
    rvOpFinish op;
    op.SetTool(FlatMM(6.0));
    op.SetFeedrateMM(800.0);
    op.SetPlungerateMM(200.0);
    op.SetRPM(15000);
    // With the 6 mm tool this is 1.5 / 6, which the dialog shows as 25 percent.
    op.SetStepover(Dimension::MM(1.5));
    op.SetStepdown(Dimension::MM(0.8));
    op.SetMaxAngle(40.0);
    op.SetDontMachineTop(true);
    // The type and the direction are set to something other than what a write leaves behind, so
    // that both steps can be told apart: showing must keep them, writing must replace them.
    op.SetFinishType(rvOpFinish::kFinish2D);
    op.SetDirection(2);
    // Depth and rates stay in millimetres although inches are displayed; only the stepover changes
    // its form, from a length to a percentage.
    const FinishDialogValues shown = FinishValuesOf(op, false);
    EXPECT_NEAR(shown.feedrate, 800.0, 1e-9);
    EXPECT_NEAR(shown.plungerate, 200.0, 1e-9);
    EXPECT_EQ(shown.rpm, 15000);
    EXPECT_NEAR(shown.stepoverPercent, 25.0, 1e-9);
    EXPECT_NEAR(shown.stepdown, 0.8, 1e-12);
    EXPECT_EQ(shown.thresholdAngle, 40.0);
    EXPECT_TRUE(shown.dontMachineTop);
    EXPECT_FALSE(shown.displayMM);
    // Filling the dialog only reads the operation, so a 2-D finish that is looked at and not
    // written stays one.
    EXPECT_EQ(op.GetFinishType(), rvOpFinish::kFinish2D) << "showing changes nothing";
    EXPECT_EQ(op.GetDirection(), 2);

    // A stepover wider than the tool shows as 100 percent.
    op.SetStepover(Dimension::MM(7.0));
    // 7 / 6 would be about 117 percent, which the check on OK refuses. Capped at 100 it is just
    // inside the limit, so the dialog can be accepted without touching the field.
    EXPECT_EQ(FinishValuesOf(op, true).stepoverPercent, 100.0);

    FinishDialogValues typed = shown;
    typed.tool = FlatMM(4.0);
    typed.feedrate = 1.0;
    typed.plungerate = 2.54;
    typed.rpm = 100;
    // Becomes a length again on writing, measured on the newly chosen 4 mm tool: 0.4 mm. The
    // earlier 6 mm tool would give 0.6 mm.
    typed.stepoverPercent = 10.0;
    // Far below the inch minimum of 0.0254 mm, yet expected back as it is; as with the pencil
    // values, the limits are applied by the check and not by the write.
    typed.stepdown = 0.001;
    typed.thresholdAngle = 89.0;
    typed.dontMachineTop = false;
    WriteFinishValues(typed, op);
    EXPECT_EQ(op.CopyTool(), typed.tool);
    EXPECT_NEAR(op.GetFeedrate().GetMM(), 1.0, 1e-9);
    EXPECT_NEAR(op.GetPlungerate().GetMM(), 2.54, 1e-9);
    // As in the pencil dialog, the typed speed has to be written once the tool is in place, or the
    // tool could override it.
    EXPECT_EQ(op.GetRPM(), 100) << "written after the tool";
    EXPECT_NEAR(op.GetStepover().GetMM(), 0.4, 1e-12);
    EXPECT_NEAR(op.GetStepdown().GetMM(), 0.001, 1e-12);
    EXPECT_EQ(op.GetMaxAngle(), 89.0);
    EXPECT_FALSE(op.GetDontMachineTop());
    // Not taken from a typed field: writing turns the operation into a 3-D finish with direction
    // 0, whatever it was before.
    EXPECT_EQ(op.GetFinishType(), rvOpFinish::kFinish3D);
    EXPECT_EQ(op.GetDirection(), 0);
}

}  // namespace

}  // namespace finish_dialog_values_test
