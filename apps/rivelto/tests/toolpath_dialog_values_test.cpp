// The values behind the roughing, facing and stock-edge dialogs: the stepover shown as
// a percentage of the tool, the checks made on OK with their messages and
// order, what a tool choice replaces, and the copy between a roughing
// operation and its dialog.
#include "dialog_logic/facing_values.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_prep_values.h"
#include "dialog_logic/toolpath_fields.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "rv/dimension.h"

#include "support/dialog_values_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace toolpath_dialog_values_test {

namespace {

using rivelto::test::FlatMM;
using rivelto::test::Suggested;

// Used to show that the range checks and conversions also handle input that is not a number. Every
// ordered comparison with NaN is false, so a test written only as below the minimum or above the
// maximum would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A flat millimetre end mill of the given diameter.
// Cutting values unlike every value of the dialogs below.
TEST(StepoverPercent, IsThePercentageOfTheToolLimitedToOneToAHundred)
{
    const std::shared_ptr<CTool> tool = FlatMM(10.0);
    const std::shared_ptr<CTool> noDiameter = MakeTool();
    // A quarter inch is 6.35 mm. The stepover is given in millimetres, so the tool's diameter has
    // to be converted before the percentage is taken.
    const std::shared_ptr<CTool> inch = MakeFlatTool(1, 0.25, 1, 0.25, 2, 2);
    struct Case {
        const char* why;
        double stepoverMM;
        const CTool* tool;
        double expected;
    };
    // The ratio is limited at both ends: 12 of 10 mm is 120 and gives 100, and 0.05 of 10 mm is
    // 0.5 and gives 1. Without a tool the caller's fallback comes back, here 42, chosen unlike the
    // other results. A zero diameter gives the upper limit and NaN the lower one.
    const Case cases[] = {
        {"half the diameter", 5.0, tool.get(), 50.0},
        {"wider than the tool", 12.0, tool.get(), 100.0},
        {"below one percent", 0.05, tool.get(), 1.0},
        {"exactly one percent", 0.1, tool.get(), 1.0},
        {"a quarter of an inch tool", 1.5875, inch.get(), 25.0},
        {"no tool: the dialog's own", 5.0, nullptr, 42.0},
        {"a tool without a diameter", 5.0, noDiameter.get(), 100.0},
        {"a stepover that is not a number", kNaN, tool.get(), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(StepoverPercent(c.stepoverMM, c.tool, 42.0), c.expected, 1e-12);  // rounding only
    }
    // Back: the share of the diameter in millimetres, also for an inch tool.
    EXPECT_NEAR(StepoverFromPercent(*tool, 25.0), 2.5, 1e-12);
    // The result is in millimetres whatever the tool's own unit: 25 percent of 6.35 mm is 1.5875
    // mm.
    EXPECT_NEAR(StepoverFromPercent(*inch, 25.0), 1.5875, 1e-12);
}

TEST(TruncatedRPM, DropsTheFractionAndStaysWithinAnInt)
{
    // The fraction is dropped toward zero, so 18000.9 becomes 18000 and −0.5 becomes 0. NaN gives
    // 0 and a huge value the largest int, because converting a double that does not fit into an
    // int is undefined in C++.
    EXPECT_EQ(TruncatedRPM(18000.9), 18000);
    EXPECT_EQ(TruncatedRPM(-0.5), 0);
    EXPECT_EQ(TruncatedRPM(kNaN), 0);
    EXPECT_EQ(TruncatedRPM(1e300), std::numeric_limits<int>::max());
}

// ---- Roughing ------------------------------------------------------------------

RoughDialogValues GoodRoughValues(bool displayMM)
{
    // A set of values that passes every check in both units, so each table row can spoil just what
    // it wants to test. The lengths and rates are millimetres even when the display is in inches:
    // the step down of 3 mm is about 0.118 in, and the feed of 1000 mm/min about 39.4 in/min, both
    // inside the inch limits.
    RoughDialogValues values;
    values.tool = FlatMM(10.0);
    values.stepoverPercent = 50.0;
    values.stepdown = 3.0;
    values.feedrate = 1000.0;
    values.plungerate = 300.0;
    values.stockToLeave = 0.5;
    values.rampAngle = 5.0;
    values.rpm = 12000;
    values.displayMM = displayMM;
    return values;
}

// One row of the roughing table: the change is applied to good values, and the field and message
// name the first failure expected. The message is left empty where the row is accepted.
struct RoughCase {
    const char* why;
    bool displayMM;
    std::function<void(RoughDialogValues&)> change;
    std::optional<RoughField> field;  // nothing: accepted
    std::wstring message;
};

TEST(RoughDialogValues, ChecksRefuseEachBadValueWithItsMessageInTheFixedOrder)
{
    // The inch limits are round numbers of their own and not the millimetre limits converted. A
    // stock to leave of 1 in is 25.4 mm and passes in inches, though it lies above the millimetre
    // limit of 25. Messages show three decimals in millimetres and four in inches.
    const RoughCase cases[] = {
        {"good values", true, [](RoughDialogValues&) {}, std::nullopt, L""},
        {"no tool", true, [](RoughDialogValues& v) { v.tool.reset(); }, RoughField::Tool, L"No tool selected"},
        {"no tool comes before every range", true,
         [](RoughDialogValues& v) {
             // Two values are bad at once and only the first in the order may be reported. With no
             // tool and an RPM of 5, the missing tool wins.
             v.tool.reset();
             v.rpm = 5;
         },
         RoughField::Tool, L"No tool selected"},
        {"RPM 99", true, [](RoughDialogValues& v) { v.rpm = 99; }, RoughField::RPM,
         L"RPM must be between '100' and '100000'"},
        {"RPM 100 passes", true, [](RoughDialogValues& v) { v.rpm = 100; }, std::nullopt, L""},
        {"RPM 100000 passes", true, [](RoughDialogValues& v) { v.rpm = 100000; }, std::nullopt, L""},
        {"RPM before the feed rate", true,
         [](RoughDialogValues& v) {
             // Both the speed and the feed are out of range here. The expected message names the
             // speed, which pins its place ahead of the feed.
             v.rpm = 50;
             v.feedrate = 0;
         },
         RoughField::RPM, L"RPM must be between '100' and '100000'"},
        {"Stock To Leave 26 mm", true, [](RoughDialogValues& v) { v.stockToLeave = 26.0; }, RoughField::StockToLeave,
         L"Stock To Leave must be between '0.000' and '25.000'"},
        {"Stock To Leave 1.5 in", false, [](RoughDialogValues& v) { v.stockToLeave = 1.5 * 25.4; },
         RoughField::StockToLeave, L"Stock To Leave must be between '0.0000' and '1.0000'"},
        {"Stock To Leave 1 in passes", false, [](RoughDialogValues& v) { v.stockToLeave = 1.0 * 25.4; },
         std::nullopt, L""},
        {"Stock To Leave 0 passes", true, [](RoughDialogValues& v) { v.stockToLeave = 0.0; }, std::nullopt, L""},
        {"Stock To Leave not a number", true, [](RoughDialogValues& v) { v.stockToLeave = kNaN; },
         RoughField::StockToLeave, L"Stock To Leave must be between '0.000' and '25.000'"},
        {"Stepover 0.5", true, [](RoughDialogValues& v) { v.stepoverPercent = 0.5; }, RoughField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"Stepover 100.5", true, [](RoughDialogValues& v) { v.stepoverPercent = 100.5; }, RoughField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"Step Down 0", true, [](RoughDialogValues& v) { v.stepdown = 0.0; }, RoughField::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"Step Down 0 in", false, [](RoughDialogValues& v) { v.stepdown = 0.0; }, RoughField::StepDown,
         L"Step Down must be between '0.0010' and '2.0000'"},
        {"Step Down 0.001 mm passes", true, [](RoughDialogValues& v) { v.stepdown = 0.001; }, std::nullopt, L""},
        {"Step Down 0.001 in passes", false, [](RoughDialogValues& v) { v.stepdown = 0.001 * 25.4; }, std::nullopt,
         L""},
        {"Step Down 50.001 mm", true, [](RoughDialogValues& v) { v.stepdown = 50.001; }, RoughField::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"Feedrate 0.5 mm/min", true, [](RoughDialogValues& v) { v.feedrate = 0.5; }, RoughField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.05 in/min", false, [](RoughDialogValues& v) { v.feedrate = 0.05 * 25.4; }, RoughField::Feedrate,
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"Plunge Rate 0", true, [](RoughDialogValues& v) { v.plungerate = 0.0; }, RoughField::PlungeRate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 0 in", false, [](RoughDialogValues& v) { v.plungerate = 0.0; }, RoughField::PlungeRate,
         L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Plunge Rate 1 mm/min passes", true, [](RoughDialogValues& v) { v.plungerate = 1.0; }, std::nullopt, L""},
        {"Plunge Rate 0.1 in/min passes", false, [](RoughDialogValues& v) { v.plungerate = 0.1 * 25.4; }, std::nullopt,
         L""},
    };
    // The shared helper gets the table, the function that makes good values and the check itself.
    // The check is wrapped in a lambda so that the helper does not depend on the roughing types.
    rivelto::test::ExpectFirstFailures(cases, GoodRoughValues, [](const auto& v) { return CheckRoughValues(v); });
}

TEST(RoughDialogValues, AToolChoiceReplacesOnlyFeedPlungeSpeedStepDownAndStepover)
{
    RoughDialogValues values = GoodRoughValues(false);
    values.contourPath = true;
    values.climb = true;
    // The copy is taken after the flags were set and before the tool is applied, so the
    // comparisons below show exactly what the tool choice touched.
    const RoughDialogValues before = values;
    const std::shared_ptr<CTool> chosen = FlatMM(8.0);
    // The suggestion holds fixed numbers unlike those already in the values, so a field that was
    // not replaced cannot pass as replaced.
    ApplyRoughToolChoice(values, chosen, Suggested());

    EXPECT_EQ(values.tool, chosen);
    EXPECT_EQ(values.feedrate, 1234.0);
    EXPECT_EQ(values.plungerate, 321.0);
    EXPECT_EQ(values.rpm, 18000);
    EXPECT_EQ(values.stepdown, 7.5);
    // The suggested stepover is a length, while the roughing dialog keeps a percentage. It has to
    // be converted with the newly chosen tool: 4 of 8 mm is 50 percent, while the old 10 mm tool
    // would give 40.
    EXPECT_NEAR(values.stepoverPercent, 50.0, 1e-12) << "4 mm of an 8 mm tool";
    // Kept as typed.
    EXPECT_EQ(values.stockToLeave, before.stockToLeave);
    // From here on, a failing line means that the tool choice overwrote something the user had
    // entered.
    EXPECT_EQ(values.rampAngle, before.rampAngle);
    EXPECT_EQ(values.contourPath, before.contourPath);
    EXPECT_EQ(values.conformal, before.conformal);
    EXPECT_EQ(values.climb, before.climb);
    EXPECT_EQ(values.ramping, before.ramping);
    EXPECT_EQ(values.displayMM, before.displayMM);
}

TEST(RoughDialogValues, CopiedFromAndBackIntoTheOperation)
{
    rvOpRough op;
    // The test keeps its own pointer to the tool, both to check that the dialog gets the same
    // object and to change the tool's speed later on.
    const std::shared_ptr<CTool> tool = FlatMM(6.35);
    op.SetTool(tool);
    op.SetStepover(Dimension::MM(3.175));
    // Lengths go in partly as inches and come out as millimetres: 0.1 in is 2.54 mm and 0.03 in is
    // 0.762 mm. The stepover of 3.175 mm is half of the 6.35 mm tool.
    op.SetStepdown(Dimension::Inch(0.1));
    op.SetFeedrateMM(800.0);
    op.SetPlungerateMM(200.0);
    op.SetStockToLeave(Dimension::Inch(0.03));
    op.SetRPM(9000);
    // The mill type and the climb flag run in opposite directions: type 1 reads as climb false,
    // and climb true is written back as type 0. Passing the flag straight through as a number
    // would swap the two cutting directions.
    op.SetMillType(1);
    op.SetConformal(false);
    op.SetContourPath(true);
    op.SetEnableRamping(true);
    op.SetEntryAngle(7.0);

    // The second argument only sets the display unit of the dialog. The lengths checked below are
    // still in millimetres, although inches are asked for here.
    RoughDialogValues values = RoughValuesOf(op, false);
    EXPECT_EQ(values.tool, tool) << "the operation's own tool object";
    EXPECT_NEAR(values.stepoverPercent, 50.0, 1e-9);
    EXPECT_NEAR(values.stepdown, 2.54, 1e-12);
    EXPECT_NEAR(values.stockToLeave, 0.762, 1e-12);
    EXPECT_EQ(values.feedrate, 800.0);
    EXPECT_EQ(values.plungerate, 200.0);
    EXPECT_EQ(values.rpm, 9000);
    EXPECT_EQ(values.rampAngle, 7.0);
    EXPECT_FALSE(values.climb) << "mill type 1 shows item 0";
    EXPECT_FALSE(values.conformal);
    EXPECT_TRUE(values.contourPath);
    EXPECT_TRUE(values.ramping);
    EXPECT_FALSE(values.displayMM);

    // Back: the tool's speed does not win over the typed one; the stepover
    // comes from the percentage of the tool; the operation limits the ramp.
    struct Case {
        const char* why;
        double rampAngle;
        bool climb;
        double percent;
        double expectedRamp;
        int expectedMillType;
        double expectedStepoverMM;
    };
    // The ramp angle is held between 1 and 89 degrees, so 0 becomes 1, 95 becomes 89 and 45 stays.
    // The stepover is the share of the 6.35 mm tool: 25 percent gives 1.5875 mm, 100 percent gives
    // 6.35 mm and 1 percent gives 0.0635 mm.
    const Case cases[] = {
        {"ramp 0, climb", 0.0, true, 25.0, 1.0, 0, 1.5875},
        {"ramp 95, conventional", 95.0, false, 100.0, 89.0, 1, 6.35},
        {"ramp 45, one percent", 45.0, true, 1.0, 45.0, 0, 0.0635},
    };
    // The same values and the same operation go through all rounds. Step down and stock to leave
    // are never changed in between, so they must come out as 2.54 and 0.762 each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        values.rampAngle = c.rampAngle;
        values.climb = c.climb;
        values.stepoverPercent = c.percent;
        values.rpm = 15000;
        // The tool is given a speed unlike the typed 15000 just before writing. If setting the
        // tool on the operation brought the tool's speed along and nothing put the typed one back,
        // the RPM check would find 3000.
        tool->SetRPM(3000);
        WriteRoughValues(values, op);
        // Exact comparison is fine for the angle, because the result is either the limit itself or
        // the number passed in, with no arithmetic between.
        EXPECT_EQ(op.GetEntryAngle(), c.expectedRamp);
        EXPECT_EQ(op.GetMillType(), c.expectedMillType);
        EXPECT_NEAR(op.GetStepover().GetMM(), c.expectedStepoverMM, 1e-12);
        EXPECT_EQ(op.GetRPM(), 15000);
        EXPECT_NEAR(op.GetStepdown().GetMM(), 2.54, 1e-12);
        EXPECT_NEAR(op.GetStockToLeave().GetMM(), 0.762, 1e-12);
        EXPECT_TRUE(op.IsDirty());
    }
}

// ---- Facing ----------------------------------------------------------------------

FacingParameters GoodFacingBlock()
{
    // Only the tool and the stepover are set, and the rest stays at the block's own defaults. The
    // first two rows of the table rely on those defaults being acceptable in millimetres and in
    // inches alike. A stepover of 5 on a 10 mm tool gives 50 percent.
    FacingParameters block;
    block.tool = FlatMM(10.0);
    block.stepover = 5.0;
    return block;
}

// One row of the facing table. The change gets the percentage as a second argument because the
// block stores the stepover as a length, while the dialog checks the percentage as typed.
struct FacingCase {
    const char* why;
    bool displayMM;
    std::function<void(FacingParameters&, double& percent)> change;
    std::optional<FacingField> field;  // nothing: accepted
    std::wstring message;
};

TEST(FacingDialogValues, ChecksRefuseEachBadValueWithItsMessageInTheFixedOrder)
{
    using Block = FacingParameters;
    // Limits belong to the display unit: a depth of 3 in is 76.2 mm and passes in inches, while
    // 75.001 mm is refused in millimetres. Both ends are allowed, so 0 and 75 pass.
    const FacingCase cases[] = {
        {"the defaults with a tool", true, [](Block&, double&) {}, std::nullopt, L""},
        {"the defaults in inches", false, [](Block&, double&) {}, std::nullopt, L""},
        {"no tool", true, [](Block& b, double&) { b.tool.reset(); }, FacingField::Tool, L"No tool selected"},
        {"Max Depth 75 passes", true, [](Block& b, double&) { b.maxDepth = 75.0; }, std::nullopt, L""},
        {"Max Depth 75.001 mm", true, [](Block& b, double&) { b.maxDepth = 75.001; }, FacingField::MaxDepth,
         L"Max Depth must be between '0.000' and '75.000'"},
        {"Max Depth 3 in passes", false, [](Block& b, double&) { b.maxDepth = 3.0 * 25.4; }, std::nullopt, L""},
        {"Max Depth 3.0001 in", false, [](Block& b, double&) { b.maxDepth = 3.0001 * 25.4; }, FacingField::MaxDepth,
         L"Max Depth must be between '0.0000' and '3.0000'"},
        {"Max Depth 0 passes", true, [](Block& b, double&) { b.maxDepth = 0.0; }, std::nullopt, L""},
        {"Step Down 0", true, [](Block& b, double&) { b.stepdown = 0.0; }, FacingField::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"Step Down negative", true, [](Block& b, double&) { b.stepdown = -1.0; }, FacingField::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"Plunge Rate 0", true, [](Block& b, double&) { b.plungerate = 0.0; }, FacingField::PlungeRate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Distance Around Stock 0 passes", true, [](Block& b, double&) { b.extraDistance = 0.0; }, std::nullopt,
         L""},
        {"Distance Around Stock 8 in passes", false, [](Block& b, double&) { b.extraDistance = 8.0 * 25.4; },
         std::nullopt, L""},
        {"Distance Around Stock negative", true, [](Block& b, double&) { b.extraDistance = -0.1; },
         FacingField::DistanceAroundStock, L"Distance Around Stock must be between '0.000' and '200.000'"},
        {"Stepover 1 passes", true, [](Block&, double& p) { p = 1.0; }, std::nullopt, L""},
        {"Stepover 100 passes", true, [](Block&, double& p) { p = 100.0; }, std::nullopt, L""},
        {"Stepover 0.5", true, [](Block&, double& p) { p = 0.5; }, FacingField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"Stepover 100.5", true, [](Block&, double& p) { p = 100.5; }, FacingField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"RPM 50 before Feedrate 0", true,
         [](Block& b, double&) {
             // With both values bad, the speed has to be reported, not the feed.
             b.rpm = 50;
             b.feedrate = 0.0;
         },
         FacingField::RPM, L"RPM must be between '100' and '100000'"},
        {"Feedrate 0.5 mm/min", true, [](Block& b, double&) { b.feedrate = 0.5; }, FacingField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.1 in/min passes", false, [](Block& b, double&) { b.feedrate = 0.1 * 25.4; }, std::nullopt, L""},
        {"Step Down before Max Depth", true,
         [](Block& b, double&) {
             // The step down is checked ahead of the depth, so the depth of 80 mm stays unreported
             // until the step down is right.
             b.stepdown = 0.0;
             b.maxDepth = 80.0;
         },
         FacingField::StepDown, L"Step Down must be between '0.001' and '50.000'"},
    };
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(c.why);
        FacingParameters block = GoodFacingBlock();
        // The percentage is worked out from the good block before the change is applied. A row
        // that removes the tool therefore still has a valid 50 percent, and only the tool is
        // wrong.
        double percent = FacingStepoverPercent(block);
        c.change(block, percent);
        const auto problem = CheckFacingValues(block, percent, c.displayMM);
        // This has to be an assertion, because the lines below dereference both optionals. A
        // mismatch ends the whole test, so the rows after it are not run.
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->field, *c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

TEST(FacingDialogValues, StepoverShownAsAPercentageAndTypedBack)
{
    FacingParameters block;
    block.tool.reset();
    // With no diameter to divide by, the percentage falls back to 50.
    EXPECT_EQ(FacingStepoverPercent(block), 50.0) << "no tool";
    SetFacingStepoverPercent(block, 25.0);
    // 3.0 is the stepover a fresh block starts with. A percentage cannot be turned into a length
    // without a tool, so the typed 25 has no effect here.
    EXPECT_EQ(block.stepover, 3.0) << "without a tool the stepover stays";

    block.tool = FlatMM(6.35);
    block.stepover = 3.175;
    EXPECT_NEAR(FacingStepoverPercent(block), 50.0, 1e-9);
    SetFacingStepoverPercent(block, 25.0);
    // 25 percent of the 6.35 mm tool is 1.5875 mm, which replaces the 3.175 mm set before.
    EXPECT_NEAR(block.stepover, 1.5875, 1e-12);
    block.stepover = 7.0;
    // 7 mm is about 110 percent of the tool and is shown as 100. The 0.01 mm below is about 0.16
    // percent and is shown as 1. Only the displayed number is limited; reading it leaves the
    // stored length alone.
    EXPECT_EQ(FacingStepoverPercent(block), 100.0);
    block.stepover = 0.01;
    EXPECT_EQ(FacingStepoverPercent(block), 1.0);
}

TEST(FacingDialogValues, AToolChoiceReplacesOnlyFeedPlungeSpeedStepDownAndStepover)
{
    FacingParameters block = GoodFacingBlock();
    block.extraDistance = 250.0;  // kept even though OK will refuse it
    block.maxDepth = 1.0;
    block.tolerance = 0.05;
    block.entryAngle = 12.0;
    // The distance, depth, tolerance and entry angle were set just above, so this copy holds the
    // values that must survive the tool choice.
    const FacingParameters before = block;
    const std::shared_ptr<CTool> chosen = FlatMM(8.0);
    ApplyFacingToolChoice(block, chosen, Suggested());

    EXPECT_EQ(block.tool, chosen);
    EXPECT_EQ(block.feedrate, 1234.0);
    EXPECT_EQ(block.plungerate, 321.0);
    EXPECT_EQ(block.rpm, 18000);
    EXPECT_EQ(block.stepdown, 7.5);
    // The facing block takes the suggested stepover directly as 4 mm, unlike the roughing values,
    // which store it as a percentage of the tool.
    EXPECT_EQ(block.stepover, 4.0);
    EXPECT_EQ(block.extraDistance, before.extraDistance);
    EXPECT_EQ(block.maxDepth, before.maxDepth);
    EXPECT_EQ(block.tolerance, before.tolerance);
    EXPECT_EQ(block.entryAngle, before.entryAngle);
}

// ---- Stock-edge preparation -------------------------------------------------------

StockPrepParameters GoodStockPrepBlock()
{
    // The same idea as the facing block: a tool, half its diameter as the stepover, and otherwise
    // the block's own defaults, which the first two rows of the table expect to pass in either
    // unit.
    StockPrepParameters block;
    block.tool = FlatMM(10.0);
    block.stepover = 5.0;
    return block;
}

TEST(StockPrepDialogValues, ChecksRefuseEachBadValueWithItsMessageInTheFixedOrder)
{
    using Block = StockPrepParameters;
    // As in the facing table, the percentage is passed separately from the block. The field stays
    // empty for a row that must be accepted, and its message is then not looked at.
    struct Case {
        const char* why;
        bool displayMM;
        std::function<void(Block&, double& percent)> change;
        std::optional<StockPrepField> field;  // nothing: accepted
        std::wstring message;
    };
    // The rows with two bad values form a chain that fixes the whole order: tool, RPM, stepover,
    // step down, feed, plunge rate, distance, maximum depth. Each spoils one field and the next
    // one in the order. The unit matters for the single values too: 0.0009 in is about 0.023 mm,
    // which is refused in inches although it is far above the millimetre minimum.
    const Case cases[] = {
        {"the defaults with a tool", true, [](Block&, double&) {}, std::nullopt, L""},
        {"the defaults in inches", false, [](Block&, double&) {}, std::nullopt, L""},
        {"no tool before RPM 0", true,
         [](Block& b, double&) {
             // A speed of 0 would be refused by itself. With the tool missing as well, only the
             // tool is named.
             b.tool.reset();
             b.rpm = 0;
         },
         StockPrepField::Tool, L"No tool selected"},
        {"RPM 99 before Stepover 0", true,
         [](Block& b, double& p) {
             b.rpm = 99;
             p = 0.0;
         },
         StockPrepField::RPM, L"RPM must be between '100' and '100000'"},
        {"RPM 100000 passes", true, [](Block& b, double&) { b.rpm = 100000; }, std::nullopt, L""},
        {"Stepover 0.9 before Step Down 0", true,
         [](Block& b, double& p) {
             // The percentage goes wrong without touching the block, since the check takes it as
             // its own argument and does not work it out from the stored stepover.
             p = 0.9;
             b.stepdown = 0.0;
         },
         StockPrepField::Stepover, L"Stepover must be between '1.0' and '100.0'"},
        {"Step Down 0 before Feedrate 0", true,
         [](Block& b, double&) {
             b.stepdown = 0.0;
             b.feedrate = 0.0;
         },
         StockPrepField::StepDown, L"Step Down must be between '0.001' and '50.000'"},
        {"Step Down 0.001 mm passes", true, [](Block& b, double&) { b.stepdown = 0.001; }, std::nullopt, L""},
        {"Step Down 50 mm passes", true, [](Block& b, double&) { b.stepdown = 50.0; }, std::nullopt, L""},
        {"Step Down 50.001 mm", true, [](Block& b, double&) { b.stepdown = 50.001; }, StockPrepField::StepDown,
         L"Step Down must be between '0.001' and '50.000'"},
        {"Step Down 0.0009 in", false, [](Block& b, double&) { b.stepdown = 0.0009 * 25.4; },
         StockPrepField::StepDown, L"Step Down must be between '0.0010' and '2.0000'"},
        {"Step Down 2 in passes", false, [](Block& b, double&) { b.stepdown = 2.0 * 25.4; }, std::nullopt, L""},
        {"Feedrate 0.5 mm/min before Plunge Rate 0", true,
         [](Block& b, double&) {
             b.feedrate = 0.5;
             b.plungerate = 0.0;
         },
         StockPrepField::Feedrate, L"Feedrate must be between '1.000' and '10000.000'"},
        {"Feedrate 0.1 in/min passes", false, [](Block& b, double&) { b.feedrate = 0.1 * 25.4; }, std::nullopt, L""},
        {"Plunge Rate 0 before Distance -1", true,
         [](Block& b, double&) {
             b.plungerate = 0.0;
             // The dialog has a single distance, and changing the x margin alone is enough for the
             // check to refuse it.
             b.xMargin = -1.0;
         },
         StockPrepField::PlungeRate, L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"Plunge Rate 1 mm/min passes", true, [](Block& b, double&) { b.plungerate = 1.0; }, std::nullopt, L""},
        {"Plunge Rate 0.09 in/min", false, [](Block& b, double&) { b.plungerate = 0.09 * 25.4; },
         StockPrepField::PlungeRate, L"Plunge Rate must be between '0.1000' and '1000.0000'"},
        {"Distance 200 mm passes", true, [](Block& b, double&) { b.xMargin = 200.0; }, std::nullopt, L""},
        {"Distance 0 passes", true, [](Block& b, double&) { b.xMargin = 0.0; }, std::nullopt, L""},
        {"Distance 200.001 mm before Max Depth 80", true,
         [](Block& b, double&) {
             // The distance is just past its limit of 200 mm and the depth is well past 75 mm. The
             // order decides which one is reported, not how far a value is off.
             b.xMargin = 200.001;
             b.maxDepth = 80.0;
         },
         StockPrepField::DistanceToRemove, L"Distance to Remove must be between '0.000' and '200.000'"},
        {"Distance 8 in passes", false, [](Block& b, double&) { b.xMargin = 8.0 * 25.4; }, std::nullopt, L""},
        {"Distance 8.0001 in", false, [](Block& b, double&) { b.xMargin = 8.0001 * 25.4; },
         StockPrepField::DistanceToRemove, L"Distance to Remove must be between '0.0000' and '8.0000'"},
        {"Max Depth 0 passes", true, [](Block& b, double&) { b.maxDepth = 0.0; }, std::nullopt, L""},
        {"Max Depth 75 passes", true, [](Block& b, double&) { b.maxDepth = 75.0; }, std::nullopt, L""},
        {"Max Depth 75.001 mm", true, [](Block& b, double&) { b.maxDepth = 75.001; }, StockPrepField::MaxDepth,
         L"Max Depth must be between '0.000' and '75.000'"},
        {"Max Depth 3.0001 in", false, [](Block& b, double&) { b.maxDepth = 3.0001 * 25.4; },
         StockPrepField::MaxDepth, L"Max Depth must be between '0.0000' and '3.0000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Block block = GoodStockPrepBlock();
        // Taken from the good block first, so that a row can overwrite it or leave it at 50.
        double percent = StockPrepStepoverPercent(block);
        c.change(block, percent);
        const auto problem = CheckStockPrepValues(block, percent, c.displayMM);
        // The optionals are dereferenced below, so a missing or unexpected problem has to stop the
        // test here.
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->field, *c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

TEST(StockPrepDialogValues, OneDistanceSetsBothMarginsAndTheStepoverIsAPercentOfTheTool)
{
    StockPrepParameters block;
    // The margins start out different from each other and from the new distance, so the checks can
    // only pass if both were written.
    block.xMargin = 3.0;
    block.yMargin = 5.0;
    SetDistanceToRemove(block, 4.5);
    EXPECT_EQ(block.xMargin, 4.5);
    EXPECT_EQ(block.yMargin, 4.5);

    block.tool.reset();
    EXPECT_EQ(StockPrepStepoverPercent(block), 50.0) << "no tool";
    SetStockPrepStepoverPercent(block, 25.0);
    // The stepover is still the 3.0 of a fresh block, because a percentage of no tool gives no
    // length.
    EXPECT_EQ(block.stepover, 3.0) << "without a tool the stepover stays";
    block.tool = FlatMM(6.35);
    block.stepover = 3.175;
    EXPECT_NEAR(StockPrepStepoverPercent(block), 50.0, 1e-9);
    SetStockPrepStepoverPercent(block, 25.0);
    EXPECT_NEAR(block.stepover, 1.5875, 1e-12);
    block.stepover = 7.0;
    // 7 mm on a 6.35 mm tool would be about 110 percent, and 0.01 mm below about 0.16 percent.
    // Both are brought to the nearest limit, so the dialog opens with a stepover its own check
    // accepts.
    EXPECT_EQ(StockPrepStepoverPercent(block), 100.0);
    block.stepover = 0.01;
    EXPECT_EQ(StockPrepStepoverPercent(block), 1.0);
}

TEST(StockPrepDialogValues, AToolChoiceReplacesOnlyFeedPlungeSpeedStepDownAndStepover)
{
    StockPrepParameters block = GoodStockPrepBlock();
    block.xMargin = 250.0;  // kept even though OK will refuse it
    // The y margin differs from the x margin, so a tool choice that went through the single
    // distance would be noticed, as that sets both to one value.
    block.yMargin = 7.0;
    block.maxDepth = 1.0;
    block.tolerance = 0.05;
    block.entryAngle = 12.0;
    // Copied after all the typed values are in place and before the tool is applied; the last
    // checks compare against it.
    const StockPrepParameters before = block;
    const std::shared_ptr<CTool> chosen = FlatMM(8.0);
    ApplyStockPrepToolChoice(block, chosen, Suggested());

    EXPECT_EQ(block.tool, chosen);
    EXPECT_EQ(block.feedrate, 1234.0);
    EXPECT_EQ(block.plungerate, 321.0);
    EXPECT_EQ(block.rpm, 18000);
    EXPECT_EQ(block.stepdown, 7.5);
    EXPECT_EQ(block.stepover, 4.0);
    // The margins are compared one by one and keep their different values, even though x is beyond
    // the limit. A tool choice does not check or correct what was typed; that is left to OK.
    EXPECT_EQ(block.xMargin, before.xMargin);
    EXPECT_EQ(block.yMargin, before.yMargin);
    EXPECT_EQ(block.maxDepth, before.maxDepth);
    EXPECT_EQ(block.tolerance, before.tolerance);
    EXPECT_EQ(block.entryAngle, before.entryAngle);
}

}  // namespace

}  // namespace toolpath_dialog_values_test
