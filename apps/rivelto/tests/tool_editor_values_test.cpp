// The tool library's tool editor without its window: the values a tool
// opens with (a bull nose keeps its corner as a flat type, no infinite
// stepover from a tool without a diameter), the checks on OK in either unit
// with their messages, and what OK writes back.
#include "dialog_logic/tool_editor_values.h"

#include "camlib/machine.h"
#include "camlib/material.h"
#include "camlib/tool.h"
#include "camlib/tool_ranges.h"
#include "rv/dimension.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tool_editor_values_test {

namespace {

// A millimetre tool with every value set.
std::shared_ptr<CTool> MillimetreTool(double diameter, double corner, double taper)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetToolNumber(7);
    tool->SetDescription(L"Carbide");
    tool->SetDiameter(diameter);
    tool->SetCornerRadius(corner);
    tool->SetTaperAngle(taper);
    tool->SetFluteLength(22.0);
    tool->SetShaftDiameter(12.0);
    tool->SetOverallLength(60.0);
    tool->SetNumFlutes(3);
    tool->SetRPM(18000);
    tool->SetFeedrate(Dimension::MM(1200.0));
    tool->SetPlungerate(Dimension::MM(300.0));
    tool->SetStepoverPercent(40.0);
    tool->SetDepthPerPass(Dimension::MM(2.5));
    tool->SetAutomaticParameters(false);
    return tool;
}

// Every value of the tool but its id the same. The stepover goes through a
// percentage of the diameter and back, which may change its last bit.
void ExpectSameValues(const CTool& a, const CTool& b)
{
    constexpr double kPercentRoundTrip = 1e-12;
    EXPECT_EQ(a.GetUnits(), b.GetUnits());
    EXPECT_EQ(a.GetToolNumber(), b.GetToolNumber());
    EXPECT_EQ(a.GetDescription(), b.GetDescription());
    EXPECT_EQ(a.GetDiameter(), b.GetDiameter());
    EXPECT_EQ(a.GetCornerRadius(), b.GetCornerRadius());
    EXPECT_EQ(a.GetTaperAngle(), b.GetTaperAngle());
    EXPECT_EQ(a.GetFluteLength(), b.GetFluteLength());
    EXPECT_EQ(a.GetShaftDiameter(), b.GetShaftDiameter());
    EXPECT_EQ(a.GetOverallLength(), b.GetOverallLength());
    EXPECT_EQ(a.GetNumFlutes(), b.GetNumFlutes());
    EXPECT_EQ(a.GetRPM(), b.GetRPM());
    EXPECT_EQ(a.GetFeedrate().GetValue(), b.GetFeedrate().GetValue());
    EXPECT_EQ(a.GetPlungerate().GetValue(), b.GetPlungerate().GetValue());
    EXPECT_NEAR(a.GetStepover().GetValue(), b.GetStepover().GetValue(), kPercentRoundTrip);
    EXPECT_EQ(a.GetDepthPerPass().GetValue(), b.GetDepthPerPass().GetValue());
    EXPECT_EQ(a.GetAutomaticParameters(), b.GetAutomaticParameters());
}

TEST(ToolEditorValues, ATypeFollowsTheShapeAndABullNoseKeepsItsCorner)
{
    struct Case {
        const char* why;
        double diameter;
        double corner;
        double taper;
        ToolEditorType type;
    };
    const Case cases[] = {
        {"flat", 10.0, 0.0, 0.0, ToolEditorType::Flat},
        {"bull nose: a flat type with its corner", 10.0, 2.0, 0.0, ToolEditorType::Flat},
        {"ball nose", 6.0, 3.0, 0.0, ToolEditorType::Ball},
        {"tapered flat", 3.0, 0.0, 10.0, ToolEditorType::TaperedFlat},
        {"tapered bull nose", 3.0, 0.5, 10.0, ToolEditorType::TaperedFlat},
        {"tapered ball", 3.0, 1.5, 10.0, ToolEditorType::TaperedBall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto tool = MillimetreTool(c.diameter, c.corner, c.taper);
        const CTool before = *tool;
        ToolEditorValues values = ToolEditorValuesFromTool(*tool);
        EXPECT_EQ(values.type, c.type);
        EXPECT_DOUBLE_EQ(values.cornerRadiusMM, c.corner);
        // OK without changes stores the tool as it was.
        EXPECT_EQ(CheckToolEditorValues(values), std::nullopt);
        StoreToolEditorValues(values, *tool);
        ExpectSameValues(*tool, before);
    }
}

TEST(ToolEditorValues, ANewToolShowsNoInfiniteStepoverAndStoresAFiniteOne)
{
    auto tool = std::make_shared<CTool>();  // no diameter yet
    tool->SetUnits(1);
    ToolEditorValues values = ToolEditorValuesFromTool(*tool);
    EXPECT_EQ(values.stepoverPercent, 0.0);
    EXPECT_EQ(values.type, ToolEditorType::Flat);
    EXPECT_TRUE(values.mm);
    values.fluteDiameterMM = 10.0;
    values.fluteLengthMM = 20.0;
    values.shaftDiameterMM = 10.0;
    ASSERT_EQ(CheckToolEditorValues(values), std::nullopt);  // automatic parameters: no rate checks
    StoreToolEditorValues(values, *tool);
    EXPECT_TRUE(std::isfinite(tool->GetStepover().GetValue()));
    EXPECT_TRUE(tool->IsValid());
}

TEST(ToolEditorValues, AnyFluteCountOpensOnAChoiceTheListCanOffer)
{
    // The editor's list grows to the selection: it must stay short whatever
    // count a tool holds.
    struct Case {
        int flutes;
        int index;  // -1: nothing selected
    } cases[] = {
        {4, 3},
        {0, -1},
        {-1, -1},
        {INT_MIN, -1},
        {kMaxToolFlutes, kMaxToolFlutes - 1},
        {2000000000, kMaxToolFlutes - 1},
        {INT_MAX, kMaxToolFlutes - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flutes);
        CTool tool;
        tool.SetNumFlutes(c.flutes);
        EXPECT_EQ(ToolEditorValuesFromTool(tool).flutesIndex, c.index);
    }
}

TEST(ToolEditorValues, ChecksOnOKRefuseWithTheFieldAndLimitsOfTheUnitShown)
{
    using Edit = std::function<void(ToolEditorValues&)>;
    struct Case {
        const char* why;
        bool mm;
        Edit edit;
        std::optional<ToolEditorField> field;  // nothing: passes
        std::wstring message;
    };
    const Case cases[] = {
        {"tool number 0", true, [](auto& v) { v.toolNumber = 0; }, ToolEditorField::ToolNumber,
         L"Tool Number must be between '1' and '10000'"},
        {"tool number 10000", true, [](auto& v) { v.toolNumber = 10000; }, std::nullopt, L""},
        {"flute diameter 5 in", false, [](auto& v) { v.fluteDiameterMM = 5 * 25.4; },
         ToolEditorField::FluteDiameter, L"Flute Diameter must be between '0.0010' and '4.0000'"},
        {"flute diameter 4 in", false, [](auto& v) { v.fluteDiameterMM = 4 * 25.4; v.cornerRadiusMM = 0.0; },
         std::nullopt, L""},
        {"flute diameter 100.5 mm", true, [](auto& v) { v.fluteDiameterMM = 100.5; },
         ToolEditorField::FluteDiameter, L"Flute Diameter must be between '0.010' and '100.000'"},
        {"flute length 0", true, [](auto& v) { v.fluteLengthMM = 0.0; }, ToolEditorField::FluteLength,
         L"Flute Length must be between '0.100' and '200.000'"},
        {"shaft 0.5 mm", true, [](auto& v) { v.shaftDiameterMM = 0.5; }, ToolEditorField::ShaftDiameter,
         L"Shaft Diameter must be between '1.000' and '40.000'"},
        {"a flute longer than the tool lengthens the tool",
         true, [](auto& v) { v.fluteLengthMM = 30.0; v.overallLengthMM = 20.0; }, std::nullopt, L""},
        {"a flute too long for any tool", true, [](auto& v) { v.fluteLengthMM = 200.0; v.overallLengthMM = 250.0; },
         ToolEditorField::OverallLength, L"Overall Length must be between '0.100' and '200.000'"},
        {"taper 80 degrees is what the library accepts", true,
         [](auto& v) { v.type = ToolEditorType::TaperedFlat; v.taperAngle = 80.0; }, std::nullopt, L""},
        {"taper 85 degrees would be refused by the library", true,
         [](auto& v) { v.type = ToolEditorType::TaperedFlat; v.taperAngle = 85.0; }, ToolEditorField::TaperAngle,
         L"Taper Angle must be between '0.0' and '80.0'"},
        {"a taper on a straight type is dropped", true, [](auto& v) { v.taperAngle = 85.0; }, std::nullopt, L""},
        {"corner radius half the diameter", true, [](auto& v) { v.cornerRadiusMM = 5.0; }, std::nullopt, L""},
        {"corner radius above half the diameter", true, [](auto& v) { v.cornerRadiusMM = 5.001; },
         ToolEditorField::CornerRadius, L"Corner Radius must be between '0.000' and '5.000'"},
        {"corner radius above half the diameter, in inches", false, [](auto& v) { v.cornerRadiusMM = 6.0; },
         ToolEditorField::CornerRadius, L"Corner Radius must be between '0.0000' and '0.1969'"},
        {"a ball type's corner is not checked", true,
         [](auto& v) { v.type = ToolEditorType::Ball; v.cornerRadiusMM = 50.0; }, std::nullopt, L""},
        {"feed rate 0 with automatic parameters", true, [](auto& v) { v.automatic = true; v.feedrateMM = 0.0; },
         std::nullopt, L""},
        {"feed rate 0 without", true, [](auto& v) { v.feedrateMM = 0.0; }, ToolEditorField::Feedrate,
         L"Feedrate must be between '1.000' and '10000.000'"},
        {"feed rate 0.05 in/min", false, [](auto& v) { v.feedrateMM = 0.05 * 25.4; }, ToolEditorField::Feedrate,
         L"Feedrate must be between '0.1000' and '1000.0000'"},
        {"plunge rate 0, refused as by the toolpath dialogs", true, [](auto& v) { v.plungerateMM = 0.0; },
         ToolEditorField::Plungerate, L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"plunge rate 1 mm/min", true, [](auto& v) { v.plungerateMM = 1.0; }, std::nullopt, L""},
        {"plunge rate above its limit", true, [](auto& v) { v.plungerateMM = 10001.0; }, ToolEditorField::Plungerate,
         L"Plunge Rate must be between '1.000' and '10000.000'"},
        {"step down 0, refused as by the toolpath dialogs", true, [](auto& v) { v.depthPerPassMM = 0.0; },
         ToolEditorField::Stepdown, L"Step down must be between '0.001' and '50.000'"},
        {"RPM 99", true, [](auto& v) { v.rpm = 99; }, ToolEditorField::RPM, L"RPM must be between '100' and '100000'"},
        {"stepover 0.5 %", true, [](auto& v) { v.stepoverPercent = 0.5; }, ToolEditorField::Stepover,
         L"Stepover must be between '1.0' and '100.0'"},
        {"step down 2.1 in", false, [](auto& v) { v.depthPerPassMM = 2.1 * 25.4; }, ToolEditorField::Stepdown,
         L"Step down must be between '0.0010' and '2.0000'"},
        {"step down not a number", true, [](auto& v) { v.depthPerPassMM = std::nan(""); }, ToolEditorField::Stepdown,
         L"Step down must be between '0.001' and '50.000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolEditorValues values = ToolEditorValuesFromTool(*MillimetreTool(10.0, 0.0, 0.0));
        values.mm = c.mm;
        c.edit(values);
        const std::optional<ToolEditorProblem> problem = CheckToolEditorValues(values);
        ASSERT_EQ(problem.has_value(), c.field.has_value()) << (problem ? ToNarrow(problem->message) : "");
        if (!problem) continue;
        EXPECT_EQ(problem->field, *c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

TEST(ToolEditorValues, ChecksAdjustTheValuesTheyTake)
{
    ToolEditorValues values = ToolEditorValuesFromTool(*MillimetreTool(10.0, 2.0, 0.0));
    values.fluteLengthMM = 30.0;
    values.overallLengthMM = 20.0;
    values.taperAngle = 12.0;  // a straight type
    ASSERT_EQ(CheckToolEditorValues(values), std::nullopt);
    EXPECT_EQ(values.overallLengthMM, 30.0);
    EXPECT_EQ(values.taperAngle, 0.0);
    EXPECT_EQ(values.cornerRadiusMM, 2.0);
    values.type = ToolEditorType::TaperedBall;
    values.taperAngle = 12.0;
    ASSERT_EQ(CheckToolEditorValues(values), std::nullopt);
    EXPECT_EQ(values.cornerRadiusMM, 5.0);
    EXPECT_EQ(values.taperAngle, 12.0);
}

TEST(ToolEditorValues, OKStoresTheUnitChosenWithTheLengthsConverted)
{
    const auto tool = MillimetreTool(12.7, 0.0, 0.0);
    ToolEditorValues values = ToolEditorValuesFromTool(*tool);
    values.mm = false;
    values.flutesIndex = 0;
    StoreToolEditorValues(values, *tool);
    EXPECT_EQ(tool->GetUnits(), 0);
    EXPECT_DOUBLE_EQ(tool->GetDiameter(), 0.5);
    EXPECT_DOUBLE_EQ(tool->GetFeedrate().GetValue(), 1200.0 / 25.4);
    EXPECT_DOUBLE_EQ(tool->GetStepover().GetValue(), 0.2);  // 40 % of 0.5 in
    EXPECT_EQ(tool->GetNumFlutes(), 1);
    EXPECT_EQ(tool->GetDescription(), L"Carbide");

    // An inch tool opens in inches and, untouched, stays in inches.
    values = ToolEditorValuesFromTool(*tool);
    EXPECT_FALSE(values.mm);
    StoreToolEditorValues(values, *tool);
    EXPECT_EQ(tool->GetUnits(), 0);
    EXPECT_DOUBLE_EQ(tool->GetDiameter(), 0.5);
}

// Turning the automatic feeds and speeds off starts from what the program
// chooses for the tool as typed: a heavy cut on the default machine (10000
// to 30000 rpm, 60 in/min, 750 W) in the default material (6061: 300 sfm,
// chip load 0.05, power 700, plunge constant 4), not the tool's unused
// 5 in/min, 5000 rpm, 4 % and 0.01 in. Expected values worked out by hand
// (the reductions named are 5 % depth and 2 % feed a round).
TEST(ToolEditorValues, AutomaticFeedsAreTheHeavyCutOfTheToolAsTyped)
{
    const double quarter = 0.25 * 25.4;
    // The full-width cut of 1/4 in at 60 in/min needs the whole 750 W: one
    // round takes 5 % off the power-limited depth and 2 % off the feed.
    const double quarterDepth = 750.0 / (60.0 * 0.25 * 700.0) * 25.4 * 0.95;
    // 1/8 in: the depth starts at the diameter and bends the tool; 28
    // rounds take 5 % off it, the last 15 also 2 % off the feed.
    const double eighthDepth = 0.125 * 25.4 * std::pow(0.95, 28);
    struct Case {
        const char* why;
        double diameterMM, fluteMM;
        int flutesIndex;
        bool mm;
        // Expected: feed and plunge (mm/min), speed, stepover %, step down (mm).
        double feed, plunge;
        int rpm;
        double stepover, stepdown;
    };
    const Case cases[] = {
        {"1/4 in, 0.75 in flutes, shown in inches", quarter, 0.75 * 25.4, 1, false, 1524.0 * 0.98,
         1524.0 * 0.98 / 8.0, 10000, 50.0, quarterDepth},
        {"the same tool typed in millimetres", quarter, 0.75 * 25.4, 1, true, 1524.0 * 0.98, 1524.0 * 0.98 / 8.0,
         10000, 50.0, quarterDepth},
        {"1/8 in, 0.5 in flutes", 0.125 * 25.4, 0.5 * 25.4, 1, false, 1524.0 * std::pow(0.98, 15),
         1524.0 * std::pow(0.98, 15) / 8.0, 10000, 50.0, eighthDepth},
        // The tool's own values stay where the calculation has nothing to
        // work with.
        {"no diameter yet", 0.0, 0.75 * 25.4, 1, false, 127.0, 127.0, 5000, 4.0, 0.254},
        {"no flute length", quarter, 0.0, 1, false, 127.0, 127.0, 5000, 4.0, 0.254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ToolEditorValues values;
        values.mm = c.mm;
        values.fluteDiameterMM = c.diameterMM;
        values.fluteLengthMM = c.fluteMM;
        values.shaftDiameterMM = c.diameterMM;
        values.overallLengthMM = 2.0 * c.fluteMM;
        values.flutesIndex = c.flutesIndex;
        // The placeholders of a new tool, in millimetres.
        values.feedrateMM = 127.0;
        values.plungerateMM = 127.0;
        values.rpm = 5000;
        values.stepoverPercent = 4.0;
        values.depthPerPassMM = 0.254;
        values.automatic = false;
        const ToolEditorValues automatic = WithAutomaticFeeds(values, CMachine(), CMaterial());
        // Products of up to 28 factors: 1e-9 relative covers their rounding.
        EXPECT_NEAR(automatic.feedrateMM, c.feed, 1e-9 * c.feed);
        EXPECT_NEAR(automatic.plungerateMM, c.plunge, 1e-9 * c.plunge);
        EXPECT_EQ(automatic.rpm, c.rpm);
        EXPECT_NEAR(automatic.stepoverPercent, c.stepover, 1e-9);
        EXPECT_NEAR(automatic.depthPerPassMM, c.stepdown, 1e-9 * c.stepdown);
        // Nothing else moves.
        EXPECT_EQ(automatic.fluteDiameterMM, values.fluteDiameterMM);
        EXPECT_EQ(automatic.mm, values.mm);
        EXPECT_FALSE(automatic.automatic);
    }
}

}  // namespace

}  // namespace tool_editor_values_test
