// The "Edit Tool" dialog without its window: a tool's values in its own
// units and shape, the tool number as typed, the unit switch, the checks on
// OK against the machine, and what OK writes back in the flute diameter's
// units.
#include "dialog_logic/dlg_edit_tool_values.h"

#include "camlib/machine.h"
#include "camlib/tool.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace dlg_edit_tool_values_test {

namespace {

// A quarter-inch inch tool with the given corner radius.
std::shared_ptr<CTool> InchTool(double corner)
{
    // Unit 0 is inches. Lengths are plain numbers in the tool's units, while the rates, stepover
    // and depth per pass carry their own unit. The corner decides the shape: 0.125, half the
    // diameter, gives a ball, 0 an end mill, and a value between them a bull mill. The other
    // values pass the machine check, so a test can spoil just one of them.
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(0);
    tool->SetDiameter(0.25);
    tool->SetCornerRadius(corner);
    tool->SetFluteLength(0.75);
    tool->SetShaftDiameter(0.25);
    tool->SetOverallLength(2.0);
    tool->SetToolNumber(4);
    tool->SetRPM(16000);
    tool->SetFeedrate(Dimension::Inch(40.0));
    tool->SetPlungerate(Dimension::Inch(10.0));
    tool->SetStepover(Dimension::Inch(0.1));
    tool->SetDepthPerPass(Dimension::Inch(0.05));
    tool->SetNumFlutes(3);
    tool->SetDescription(L"quarter");
    return tool;
}

TEST(DlgEditToolValues, AToolOpensInItsUnitsWithItsShape)
{
    struct Case {
        const char* why;
        double diameter;
        double corner;
        EditToolType type;
    };
    // The shape is not stored but worked out from corner and diameter. Half of 0.25 is 0.125, so
    // that corner is a ball; 0.05 lies between 0 and 0.125, so bull. With both at 0 the corner
    // equals half the diameter and is also zero, which would fit ball and end mill alike; the last
    // row fixes that the ball test wins.
    const Case cases[] = {
        {"ball", 0.25, 0.125, EditToolType::BallMill},
        {"bull", 0.25, 0.05, EditToolType::BullMill},
        {"end", 0.25, 0.0, EditToolType::EndMill},
        {"no diameter and no corner is tested as a ball first", 0.0, 0.0, EditToolType::BallMill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto tool = InchTool(c.corner);
        tool->SetDiameter(c.diameter);
        const EditToolValues v = LoadEditToolValues(*tool, false);
        EXPECT_EQ(v.type, c.type);
        EXPECT_TRUE(v.fluteDiameter.IsInch());
        EXPECT_EQ(v.fluteDiameter.GetValue(), c.diameter);
        EXPECT_TRUE(v.feedrate.IsInch());
        EXPECT_EQ(v.feedrate.GetValue(), 40.0);
        EXPECT_EQ(v.toolNumberText, L"4");
        EXPECT_EQ(v.spindleSpeed, 16000u);
    }
    // With true as the second argument the diameter, both rates, the stepover and the depth per
    // pass open at zero but still in the tool's inches, while the flute length keeps the tool's
    // 0.75.
    const EditToolValues blank = LoadEditToolValues(*InchTool(0.0), true);
    for (const Dimension* d :
         {&blank.fluteDiameter, &blank.feedrate, &blank.plungerate, &blank.stepover, &blank.depthPerPass}) {
        EXPECT_EQ(d->GetValue(), 0.0);
        EXPECT_TRUE(d->IsInch());
    }
    EXPECT_EQ(blank.fluteLength.GetValue(), 0.75);
}

// Parsing skips leading blanks, takes an optional sign and stops at the first character that is no
// digit, so "+3.9" gives 3; text without leading digits gives 0. Parsing keeps a negative number,
// and it is only the store step that turns -5 into 0.
TEST(DlgEditToolValues, TheToolNumberIsTheIntegerTheTextStartsWith)
{
    struct Case {
        const wchar_t* text;
        int number;
        int stored;  // a negative number stores 0
    };
    const Case cases[] = {
        {L"12abc", 12, 12}, {L"abc", 0, 0}, {L"-5", -5, 0}, {L"  7", 7, 7}, {L"", 0, 0}, {L"+3.9", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.text));
        EXPECT_EQ(ParseToolNumberText(c.text), c.number);
        // The tool starts with number 4, so a stored 0 shows that unreadable text overwrites the
        // old number instead of leaving it.
        auto tool = InchTool(0.0);
        EditToolValues v = LoadEditToolValues(*tool, false);
        v.toolNumberText = c.text;
        StoreEditToolValues(v, *tool);
        EXPECT_EQ(tool->GetToolNumber(), c.stored);
    }
}

TEST(DlgEditToolValues, TheUnitSwitchConvertsEveryLengthOnce)
{
    EditToolValues v = LoadEditToolValues(*InchTool(0.05), false);
    // Unit 1 is millimetres. Each length and rate is multiplied by 25.4: diameter 0.25 becomes
    // 6.35, feed rate 40 becomes 1016, stepover 0.1 becomes 2.54.
    ConvertEditToolValues(v, 1);
    EXPECT_TRUE(v.fluteDiameter.IsMM());
    EXPECT_DOUBLE_EQ(v.fluteDiameter.GetValue(), 6.35);
    EXPECT_DOUBLE_EQ(v.cornerRadius.GetValue(), 1.27);
    EXPECT_DOUBLE_EQ(v.feedrate.GetValue(), 1016.0);
    EXPECT_DOUBLE_EQ(v.stepover.GetValue(), 2.54);
    // A conversion that ignored the current unit would scale again here, taking 6.35 to 161.29.
    ConvertEditToolValues(v, 1);  // already millimetres: no change
    EXPECT_DOUBLE_EQ(v.fluteDiameter.GetValue(), 6.35);
    // An angle and a spindle speed have no length unit, so the switch must leave both alone.
    EXPECT_EQ(v.taperAngle, 0.0);
    EXPECT_EQ(v.spindleSpeed, 16000u);
}

TEST(DlgEditToolValues, OKStoresTheShapeAndTheFluteDiametersUnits)
{
    struct Case {
        const char* why;
        EditToolType type;
        double corner;  // inches, as typed
        double stored;  // inches
    };
    const Case cases[] = {
        {"an end mill has no corner, whatever the field showed", EditToolType::EndMill, 0.05, 0.0},
        {"a ball mill's corner is half its diameter", EditToolType::BallMill, 0.05, 0.125},
        {"a bull mill keeps the corner typed", EditToolType::BullMill, 0.05, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto tool = InchTool(0.0);
        // The tool has no corner and so opens as an end mill; the type set next, not the shape it
        // was loaded with, decides which corner is stored.
        EditToolValues v = LoadEditToolValues(*tool, false);
        v.type = c.type;
        v.cornerRadius = Dimension::Inch(c.corner);
        StoreEditToolValues(v, *tool);
        EXPECT_EQ(tool->GetUnits(), 0);
        EXPECT_DOUBLE_EQ(tool->GetCornerRadius(), c.stored);
    }

    // 10 mm typed into the flute diameter of an inch tool: the tool becomes
    // a millimetre tool, every other length and rate converted.
    auto tool = InchTool(0.0);
    EditToolValues v = LoadEditToolValues(*tool, false);
    // Only this field changes unit; the others are still in inches when the values are stored, so
    // storing has to convert them itself: 0.75 to 19.05, 2.0 to 50.8, 40 to 1016 and 0.05 to 1.27.
    // The flute count and description pass through unchanged.
    v.fluteDiameter = Dimension::MM(10.0);
    StoreEditToolValues(v, *tool);
    EXPECT_EQ(tool->GetUnits(), 1);
    EXPECT_DOUBLE_EQ(tool->GetDiameter(), 10.0);
    EXPECT_DOUBLE_EQ(tool->GetFluteLength(), 19.05);
    EXPECT_DOUBLE_EQ(tool->GetOverallLength(), 50.8);
    EXPECT_DOUBLE_EQ(tool->GetFeedrate().GetValue(), 1016.0);
    EXPECT_DOUBLE_EQ(tool->GetDepthPerPass().GetValue(), 1.27);
    EXPECT_EQ(tool->GetNumFlutes(), 3);
    EXPECT_EQ(tool->GetDescription(), L"quarter");
}

TEST(DlgEditToolValues, OKChecksTheToolAgainstTheMachine)
{
    CMachine machine;  // 30000 rpm, tools up to 120 mm
    using Edit = std::function<void(EditToolValues&)>;
    // An empty field means the check must find no problem, and the row's message is then not
    // compared. The field text is expected just for the lengths over the limit, where it holds the
    // largest size allowed.
    struct Case {
        const char* why;
        Edit edit;
        std::optional<EditToolField> field;
        std::wstring message;
        std::optional<std::wstring> fieldText;
    };
    // Both upper limits are inclusive: 30000 rpm and a 120 mm shaft pass, 30001 does not. Lengths
    // are compared across units: 4.75 in is 120.65 mm and is refused, with the limit still given
    // in millimetres.
    const Case cases[] = {
        {"a flute of length 0", [](auto& v) { v.fluteLength.SetValue(0.0); }, EditToolField::FluteLength,
         L"Flute length must be  > 0", std::nullopt},
        {"the machine's highest spindle speed", [](auto& v) { v.spindleSpeed = 30000; }, std::nullopt, L"",
         std::nullopt},
        {"one more", [](auto& v) { v.spindleSpeed = 30001; }, EditToolField::SpindleSpeed, L"RPM must be < 30000",
         std::nullopt},
        {"no spindle speed", [](auto& v) { v.spindleSpeed = 0; }, EditToolField::SpindleSpeed,
         L"RPM must be greater than 0", std::nullopt},
        {"a shaft as wide as the largest tool", [](auto& v) { v.shaftDiameter = Dimension::MM(120.0); },
         std::nullopt, L"", std::nullopt},
        {"a wider shaft", [](auto& v) { v.shaftDiameter = Dimension::Inch(4.75); }, EditToolField::ShaftDiameter,
         L"Shaft diameter must be < 120.000 mm", L"120.000 mm"},
        {"a wider flute", [](auto& v) { v.fluteDiameter = Dimension::MM(121.0); }, EditToolField::FluteDiameter,
         L"Flute diameter must be < 120.000 mm", L"120.000 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every row starts from fresh valid values and makes one edit, so the problem found can
        // only come from that edit. Which problem is reported first when there are several is not
        // covered.
        EditToolValues v = LoadEditToolValues(*InchTool(0.0), false);
        c.edit(v);
        const std::optional<EditToolProblem> problem = CheckEditToolValues(v, machine);
        // This must stop the row on a mismatch, because the lines below dereference both the
        // problem and the expected field.
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->field, *c.field);
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->fieldText, c.fieldText);
    }
}

TEST(DlgEditToolValues, TaperRelationsWorkInTheFluteDiametersUnits)
{
    EditToolValues v = LoadEditToolValues(*InchTool(0.0), false);
    // The flute diameter moves to millimetres while the shaft stays in inches, so the taper fields
    // must bring the shaft to 14 mm before any arithmetic.
    v.fluteDiameter = Dimension::MM(6.0);
    v.fluteLength = Dimension::MM(2.0);
    v.shaftDiameter = Dimension::Inch(14.0 / 25.4);  // typed in inches
    v.taperAngle = 45.0;
    const TaperFields fields = TaperFieldsOf(v);
    EXPECT_DOUBLE_EQ(fields.shaftDiameter, 14.0);
    EXPECT_DOUBLE_EQ(fields.fluteLength, 2.0);
    // The angle is measured per side: the radius grows by (14 - 6) / 2 = 4 mm, and at 45 degrees
    // that takes 4 / tan 45° = 4 mm of length, replacing the 2 mm typed.
    const std::optional<TaperLengths> lengths = AfterShaftDiameterLeft(fields);
    ASSERT_TRUE(lengths.has_value());
    ApplyTaperLengths(v, *lengths);
    EXPECT_TRUE(v.fluteLength.IsMM());
    EXPECT_NEAR(v.fluteLength.GetValue(), 4.0, 1e-9);  // tan 45° rounding
    // Applying the lengths also rewrites the shaft, typed in inches, in the flute diameter's unit.
    EXPECT_TRUE(v.shaftDiameter.IsMM());
}

}  // namespace

}  // namespace dlg_edit_tool_values_test
