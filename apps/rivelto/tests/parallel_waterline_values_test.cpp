// The values behind the finish dialogs (parallel and waterline finish): the checks made
// on OK with their messages and order, what a tool choice replaces, and the
// copy between an operation and its dialog, the direction choice included.
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/toolpath_fields.h"
#include "dialog_logic/waterline_values.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/dimension.h"

#include "support/dialog_values_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace parallel_waterline_values_test {

namespace {

using rivelto::test::FlatMM;
using rivelto::test::Suggested;

// Tests the dialog values as plain data, with no app or window. Tables start from a good set of
// values, spoil one or two of them and compare the first refusal with the field and message
// expected. Other tests apply a tool choice, or fill the values from an operation, change them as
// a user would and write them back. Lengths and feeds stay in millimetres throughout; displayMM
// picks the limits that apply and how a message prints them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The base for the refusal table. The values must pass in both units, or a case would fail for a
// reason other than its own change: 1000 mm/min is about 39.4 in/min, inside both feed ranges.
ParallelDialogValues GoodParallelValues(bool displayMM)
{
    ParallelDialogValues values;
    values.tool = FlatMM(10.0);
    values.stepoverPercent = 20.0;
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.angle = 45.0;
    values.rpm = 12000;
    // Switched on so that the angle cases reach the angle check, which is skipped while the limit
    // is off.
    values.enableAngle = true;
    values.displayMM = displayMM;
    return values;
}

// One row of the table: change is applied to good values, and field and message say what the check
// must answer. No field together with an empty message means that the values pass.
struct ParallelCase {
    const char* why;
    bool displayMM;
    std::function<void(ParallelDialogValues&)> change;
    std::optional<ParallelField> field;
    std::wstring message;
};

TEST(ParallelDialogValues, ChecksRefuseEachBadValueWithItsMessageInTheFixedOrder)
{
    // Rows with two faults fix the order of the checks: tool, RPM, angle, stepover, feed rate,
    // plunge rate. Each such row breaks two neighbours and expects the earlier one. The inch rows
    // show that the limits are not merely converted: 0.05 in/min is 1.27 mm/min, which the
    // millimetre minimum of 1 would let through, but the inch minimum of 0.1 refuses it.
    const ParallelCase cases[] = {
        {"good values", true, [](ParallelDialogValues&) {}, std::nullopt, L""},
        {"no tool before every range", true,
         [](ParallelDialogValues& v) {
             // Both are wrong, as 5 is below the minimum of 100, yet only the missing tool may be
             // reported.
             v.tool.reset();
             v.rpm = 5;
         },
         ParallelField::Tool, L"No tool selected"},
        {"RPM 99", true, [](ParallelDialogValues& v) { v.rpm = 99; }, ParallelField::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM before the angle", true,
         [](ParallelDialogValues& v) {
             // One above the maximum, paired with an angle below 0.1.
             v.rpm = 100001;
             v.angle = 0.0;
         },
         ParallelField::RPM, L"RPM must be between '100' and '100000'"},
        {"Angle 0.1 passes", true, [](ParallelDialogValues& v) { v.angle = 0.1; }, std::nullopt, L""},
        {"Angle 89 passes", true, [](ParallelDialogValues& v) { v.angle = 89.0; }, std::nullopt, L""},
        {"Angle 0.05", true, [](ParallelDialogValues& v) { v.angle = 0.05; }, ParallelField::Angle,
         L"Angle must be between '0.1' and '89.0'"},
        {"Angle -1 as a new operation has it", true, [](ParallelDialogValues& v) { v.angle = -1.0; },
         ParallelField::Angle, L"Angle must be between '0.1' and '89.0'"},
        {"Angle not a number", true, [](ParallelDialogValues& v) { v.angle = kNaN; }, ParallelField::Angle,
         L"Angle must be between '0.1' and '89.0'"},
        {"any angle while the limit is off", true,
         [](ParallelDialogValues& v) {
             // With the limit off even 120, well above 89, must pass, so a user is not stopped by
             // a value that is not in use.
             v.enableAngle = false;
             v.angle = 120.0;
         },
         std::nullopt, L""},
        {"Angle before the stepover", true,
         [](ParallelDialogValues& v) {
             // The upper limit is 89 and not 90, so 89.5 is already refused, ahead of the stepover
             // of 0.
             v.angle = 89.5;
             v.stepoverPercent = 0.0;
         },
         ParallelField::Angle, L"Angle must be between '0.1' and '89.0'"},
        {"Stepover 0.5", true, [](ParallelDialogValues& v) { v.stepoverPercent = 0.5; }, ParallelField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"Stepover before the feed rate", true,
         [](ParallelDialogValues& v) {
             // A stepover above 100 percent would leave uncut strips between passes, as they would
             // lie further apart than the tool is wide.
             v.stepoverPercent = 101.0;
             v.feedrate = 0.0;
         },
         ParallelField::Stepover, L"Stepover must be between '1.0' and '100.0'"},
        {"Feedrate 0.5 mm/min", true, [](ParallelDialogValues& v) { v.feedrate = 0.5; }, ParallelField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.05 in/min", false, [](ParallelDialogValues& v) { v.feedrate = 0.05 * 25.4; },
         ParallelField::Feedrate, L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"Feedrate before the plunge rate", true,
         [](ParallelDialogValues& v) {
             v.feedrate = 20000.0;
             v.plungerate = 0.0;
         },
         ParallelField::Feedrate, L"Feedrate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 mm/min", true, [](ParallelDialogValues& v) { v.plungerate = 0.0; }, ParallelField::PlungeRate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 in/min", false, [](ParallelDialogValues& v) { v.plungerate = 0.0; },
         ParallelField::PlungeRate, L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Plunge Rate 1 mm/min passes", true, [](ParallelDialogValues& v) { v.plungerate = 1.0; }, std::nullopt, L""},
        {"Plunge Rate 0.1 in/min passes", false, [](ParallelDialogValues& v) { v.plungerate = 0.1 * 25.4; },
         std::nullopt, L""},
    };
    // The good values are handed over as a function of the unit, not as one object, because rows
    // differ in displayMM and a change must not carry over to the next row.
    rivelto::test::ExpectFirstFailures(cases, GoodParallelValues, [](const auto& v) { return CheckParallelValues(v); });
}

TEST(ParallelDialogValues, AToolChoiceReplacesOnlyFeedPlungeSpeedAndStepover)
{
    ParallelDialogValues values = GoodParallelValues(true);
    // This and the next three are set by hand before the choice, so that a tool choice which reset
    // them would be noticed.
    values.enableAngle = false;
    values.dontMachineTop = true;
    values.alongX = false;
    values.direction = 2;
    // Its diameter differs from the 10 mm of the good values, so a stepover worked out on the old
    // tool shows up.
    const std::shared_ptr<CTool> chosen = FlatMM(8.0);
    ApplyParallelToolChoice(values, chosen, Suggested());
    EXPECT_EQ(values.tool, chosen);
    EXPECT_EQ(values.feedrate, 1234.0);
    EXPECT_EQ(values.plungerate, 321.0);
    EXPECT_EQ(values.rpm, 18000);
    // The suggested length is turned into a percentage of the new tool's diameter: 4 / 8 gives 50,
    // while the old 10 mm tool would have given 40.
    EXPECT_DOUBLE_EQ(values.stepoverPercent, 50.0) << "4 of 8 mm";
    EXPECT_EQ(values.angle, 45.0);
    EXPECT_FALSE(values.enableAngle);
    EXPECT_TRUE(values.dontMachineTop);
    EXPECT_FALSE(values.alongX);
    EXPECT_EQ(values.direction, 2);
}

// The operation knows three directions but the dialog offers two, so the direction may be
// rewritten only when the user changed the choice. A plain copy of the flag would turn both ways
// into along Y.
TEST(ParallelDialogValues, CopiedFromAndBackIntoTheOperationWithTheDirectionKeptWhenLeftAlone)
{
    struct Case {
        const char* why;
        int code;     // the operation's direction before
        bool shown;   // "idDirection" item 1 as it opens
        bool chosen;  // as the user leaves it
        int after;    // the direction written
    };
    // An unchanged choice keeps the code, a change to along X writes 0 and a change away from it
    // writes 1. Codes 1 and 2 both open as false, so the flag alone cannot tell them apart when
    // writing back.
    const Case cases[] = {
        {"along X left alone", 0, true, true, 0},
        {"along X turned to item 0", 0, true, false, 1},
        {"along Y left alone", 1, false, false, 1},
        {"along Y turned to along X", 1, false, true, 0},
        {"both ways left alone stay both ways", 2, false, false, 2},
        {"both ways turned to along X", 2, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rvOpParallelFinish op;
        op.SetTool(FlatMM(10.0));
        op.SetStepover(Dimension::MM(2.5));
        op.SetFeedrateMM(900.0);
        op.SetPlungerateMM(250.0);
        op.SetRPM(16000);
        op.SetMaxAngle(60.0);
        op.SetLimitSurfaceAngle(true);
        op.SetDontMachineTop(true);
        op.SetDirection(c.code);
        // The false asks for inch display, yet the feed rate below is still 900: the unit is
        // passed along in displayMM and the numbers are not converted.
        ParallelDialogValues values = ParallelValuesOf(op, false);
        EXPECT_EQ(values.tool, op.CopyTool()) << "the operation's tool, shared";
        // 2.5 mm on a 10 mm tool is 25 percent.
        EXPECT_DOUBLE_EQ(values.stepoverPercent, 25.0);
        EXPECT_DOUBLE_EQ(values.feedrate, 900.0);
        EXPECT_DOUBLE_EQ(values.plungerate, 250.0);
        EXPECT_EQ(values.rpm, 16000);
        EXPECT_EQ(values.angle, 60.0);
        EXPECT_TRUE(values.enableAngle);
        EXPECT_TRUE(values.dontMachineTop);
        EXPECT_FALSE(values.displayMM);
        EXPECT_EQ(values.alongX, c.shown);

        // Set only after the opening state was checked; in the rows left alone this assigns the
        // value it already has, which must count as no change.
        values.alongX = c.chosen;
        values.stepoverPercent = 40.0;
        values.angle = 30.0;
        values.enableAngle = false;
        values.dontMachineTop = false;
        values.rpm = 14000;
        WriteParallelValues(values, op);
        EXPECT_EQ(op.GetDirection(), c.after);
        // The way back from percentage to length: 40 percent of 10 mm is 4 mm.
        EXPECT_NEAR(op.GetStepover().GetMM(), 4.0, 1e-12);
        EXPECT_EQ(op.GetMaxAngle(), 30.0) << "written also while the limit is off";
        EXPECT_FALSE(op.GetLimitSurfaceAngle());
        EXPECT_FALSE(op.GetDontMachineTop());
        EXPECT_EQ(op.GetRPM(), 14000) << "the dialog's speed over the tool's";
    }
}

// Good in both units like its parallel counterpart: the step down of 1 mm is about 0.039 in,
// between 0.001 and 4. There is no switch for the angle here, so it has to be in range in every
// case.
WaterlineDialogValues GoodWaterlineValues(bool displayMM)
{
    WaterlineDialogValues values;
    values.tool = FlatMM(6.0);
    values.stepdown = 1.0;
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.minAngle = 45.0;
    values.rpm = 12000;
    values.displayMM = displayMM;
    return values;
}

// Same layout as ParallelCase, with the fields of the waterline dialog; again no field means that
// the values pass.
struct WaterlineCase {
    const char* why;
    bool displayMM;
    std::function<void(WaterlineDialogValues&)> change;
    std::optional<WaterlineField> field;
    std::wstring message;
};

TEST(WaterlineDialogValues, ChecksRefuseEachBadValueWithItsMessageInTheFixedOrder)
{
    // The order is the same as for the parallel dialog, with the step down in the stepover's
    // place. Its inch range is a separate one: 4 in is 101.6 mm, which passes in inches although
    // the millimetre maximum is 100. The rows at the exact limits show that both ends are included
    // and that converting to inches must not push a value just outside.
    const WaterlineCase cases[] = {
        {"good values", true, [](WaterlineDialogValues&) {}, std::nullopt, L""},
        {"no tool before every range", true,
         [](WaterlineDialogValues& v) {
             // Again two faults, with the missing tool expected to win over the speed.
             v.tool.reset();
             v.rpm = 5;
         },
         WaterlineField::Tool, L"No tool selected"},
        {"RPM 99", true, [](WaterlineDialogValues& v) { v.rpm = 99; }, WaterlineField::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM before the angle", true,
         [](WaterlineDialogValues& v) {
             v.rpm = 100001;
             v.minAngle = 0.0;
         },
         WaterlineField::RPM, L"RPM must be between '100' and '100000'"},
        {"Angle 0.1 passes", true, [](WaterlineDialogValues& v) { v.minAngle = 0.1; }, std::nullopt, L""},
        {"Angle 89 passes", true, [](WaterlineDialogValues& v) { v.minAngle = 89.0; }, std::nullopt, L""},
        {"Angle 0.05", true, [](WaterlineDialogValues& v) { v.minAngle = 0.05; }, WaterlineField::Angle,
         L"Angle must be between '0.1' and '89.0'"},
        {"Angle 89.5", true, [](WaterlineDialogValues& v) { v.minAngle = 89.5; }, WaterlineField::Angle,
         L"Angle must be between '0.1' and '89.0'"},
        {"Angle before the step down", true,
         [](WaterlineDialogValues& v) {
             // Here 90 is over the maximum of 89, and the step down of 0 is under its minimum; the
             // angle is reported.
             v.minAngle = 90.0;
             v.stepdown = 0.0;
         },
         WaterlineField::Angle, L"Angle must be between '0.1' and '89.0'"},
        {"Step Down 0", true, [](WaterlineDialogValues& v) { v.stepdown = 0.0; }, WaterlineField::StepDown,
         L"Step Down must be between '0.001' and '100.000'"},
        {"Step Down 0.001 mm passes", true, [](WaterlineDialogValues& v) { v.stepdown = 0.001; }, std::nullopt, L""},
        {"Step Down 100 mm passes", true, [](WaterlineDialogValues& v) { v.stepdown = 100.0; }, std::nullopt, L""},
        {"Step Down 150 mm", true, [](WaterlineDialogValues& v) { v.stepdown = 150.0; }, WaterlineField::StepDown,
         L"Step Down must be between '0.001' and '100.000'"},
        {"Step Down 5 in", false, [](WaterlineDialogValues& v) { v.stepdown = 5.0 * 25.4; }, WaterlineField::StepDown,
         L"Step Down must be between '0.0010' and '4.0000'"},
        {"Step Down 4 in passes", false, [](WaterlineDialogValues& v) { v.stepdown = 4.0 * 25.4; }, std::nullopt,
         L""},
        {"Step Down 0.001 in passes", false, [](WaterlineDialogValues& v) { v.stepdown = 0.001 * 25.4; },
         std::nullopt, L""},
        {"Step Down before the feed rate", true,
         [](WaterlineDialogValues& v) {
             // Comparisons with NaN are false, so a test for "below the minimum or above the
             // maximum" would let it pass. The check has to refuse whatever is not inside the
             // range.
             v.stepdown = kNaN;
             v.feedrate = 0.0;
         },
         WaterlineField::StepDown, L"Step Down must be between '0.001' and '100.000'"},
        {"Feedrate 0.5 mm/min", true, [](WaterlineDialogValues& v) { v.feedrate = 0.5; }, WaterlineField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.05 in/min", false, [](WaterlineDialogValues& v) { v.feedrate = 0.05 * 25.4; },
         WaterlineField::Feedrate, L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"Feedrate before the plunge rate", true,
         [](WaterlineDialogValues& v) {
             // Twice the millimetre maximum, together with a plunge rate of 0, to show that the
             // feed rate is looked at first.
             v.feedrate = 20000.0;
             v.plungerate = 0.0;
         },
         WaterlineField::Feedrate, L"Feedrate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 mm/min", true, [](WaterlineDialogValues& v) { v.plungerate = 0.0; },
         WaterlineField::PlungeRate, L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 in/min", false, [](WaterlineDialogValues& v) { v.plungerate = 0.0; },
         WaterlineField::PlungeRate, L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Plunge Rate 1 mm/min passes", true, [](WaterlineDialogValues& v) { v.plungerate = 1.0; }, std::nullopt,
         L""},
    };
    // The helper serves both dialogs, so the waterline check goes in as a callable beside its own
    // good values.
    rivelto::test::ExpectFirstFailures(cases, GoodWaterlineValues,
                                       [](const auto& v) { return CheckWaterlineValues(v); });
}

TEST(WaterlineDialogValues, AToolChoiceReplacesOnlyStepDownFeedPlungeAndSpeed)
{
    WaterlineDialogValues values = GoodWaterlineValues(true);
    // Moved away from the 45 of the good values, so that neither keeping the old default nor
    // resetting to it can be mistaken for leaving the user's angle alone.
    values.minAngle = 30.0;
    values.fullRetractsOnly = true;
    const std::shared_ptr<CTool> chosen = FlatMM(8.0);
    ApplyWaterlineToolChoice(values, chosen, Suggested());
    EXPECT_EQ(values.tool, chosen);
    // Taken over as the suggested length; unlike the parallel stepover it does not depend on the
    // tool's diameter.
    EXPECT_EQ(values.stepdown, 7.5);
    EXPECT_EQ(values.feedrate, 1234.0);
    EXPECT_EQ(values.plungerate, 321.0);
    EXPECT_EQ(values.rpm, 18000);
    EXPECT_EQ(values.minAngle, 30.0);
    EXPECT_TRUE(values.fullRetractsOnly);
}

TEST(WaterlineDialogValues, CopiedFromAndBackIntoTheOperationWithArcFittingOff)
{
    rvOpWaterline op;
    op.SetTool(FlatMM(6.0));
    op.SetStepdown(Dimension::MM(1.25));
    op.SetFeedrateMM(900.0);
    op.SetPlungerateMM(250.0);
    op.SetRPM(16000);
    op.SetMinAngle(60.0);
    op.SetFullRetractsOnly(true);
    // On beforehand, so that the off expected at the end is the work of WriteWaterlineValues and
    // not the starting state.
    op.SetEnableArcFit(true);
    // Depth first and the helix angle have no place in the dialog. They are given marked values
    // here to prove that writing back leaves such settings alone, which matters when an existing
    // operation is edited.
    op.SetDepthFirst(false);
    op.SetHelixAngle(7.0);
    // Inch display is asked for, and the step down still reads 1.25, the operation's millimetres.
    WaterlineDialogValues values = WaterlineValuesOf(op, false);
    EXPECT_EQ(values.tool, op.CopyTool());
    EXPECT_DOUBLE_EQ(values.stepdown, 1.25);
    EXPECT_DOUBLE_EQ(values.feedrate, 900.0);
    EXPECT_DOUBLE_EQ(values.plungerate, 250.0);
    EXPECT_EQ(values.rpm, 16000);
    EXPECT_EQ(values.minAngle, 60.0);
    EXPECT_TRUE(values.fullRetractsOnly);
    EXPECT_FALSE(values.displayMM);

    // Each of these four differs from what was read, so a field that WriteWaterlineValues skipped
    // would keep its old value and fail below.
    values.stepdown = 0.5;
    values.minAngle = 30.0;
    values.fullRetractsOnly = false;
    values.rpm = 14000;
    WriteWaterlineValues(values, op);
    EXPECT_NEAR(op.GetStepdown().GetMM(), 0.5, 1e-12);
    EXPECT_EQ(op.GetMinAngle(), 30.0);
    EXPECT_FALSE(op.GetFullRetractsOnly());
    EXPECT_EQ(op.GetRPM(), 14000) << "the dialog's speed over the tool's";
    // The values were read from an operation with arc fitting on, and writing them back still
    // turns it off, so an edited operation ends up like a new one.
    EXPECT_FALSE(op.GetEnableArcFit());
    EXPECT_FALSE(op.GetDepthFirst()) << "not the dialog's";
    EXPECT_EQ(op.GetHelixAngle(), 7.0) << "not the dialog's";
}

}  // namespace

}  // namespace parallel_waterline_values_test
