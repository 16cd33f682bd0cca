/*
 * Checks CTool by itself, without a library or any file: how its shape and validity follow from
 * its sizes, how setters bound and convert what they are given, and which texts it produces. Most
 * tests run a table of cases, each starting from a small tool made by SizedTool. Sizes are plain
 * numbers in the tool's own units, inches unless SetUnits(1) is called, and many expected values
 * were worked out from 1 inch = 25.4 mm.
 */
#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tool_test {

namespace {

// Any ordered comparison with NaN is false, so a validity check that only looks for values that
// are too small would let it pass; the cases below require that it does not.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The other members stay as a new tool has them, units in inches included. SetUnits called
// afterwards changes the unit but not the numbers: a 6.0 stays 6.0 and then means millimetres.
CTool SizedTool(double diameter, double corner)
{
    CTool tool;
    tool.SetDiameter(diameter);
    tool.SetCornerRadius(corner);
    return tool;
}

TEST(CTool, TipShapeFollowsTheCornerRadius)
{
    struct Case {
        const char* what;
        double diameter, corner;
        bool ball, flat, bull;
    };
    // The tolerance is strict: a corner 0.5e-8 below half the diameter still makes a ball, one
    // 1e-8 below makes a bull. At size 0 the corner equals both 0 and half the diameter, so the
    // tool is ball and flat at once.
    const Case cases[] = {
        {"ball nose", 0.25, 0.125, true, false, false},
        {"corner within 1e-8 of half the diameter", 1.0, 0.5 - 0.5e-8, true, false, false},
        {"corner exactly 1e-8 below half the diameter", 1.0, 0.5 - 1e-8, false, false, true},
        {"flat end mill", 0.25, 0.0, false, true, false},
        {"corner within 1e-8 of 0", 0.25, 1e-9, false, true, false},
        {"bull nose", 6.0, 1.0, false, false, true},
        {"no size: ball is tested first", 0.0, 0.0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CTool tool = SizedTool(c.diameter, c.corner);
        EXPECT_EQ(tool.IsBall(), c.ball);
        EXPECT_EQ(tool.IsFlat(), c.flat);
        EXPECT_EQ(tool.IsBull(), c.bull);
    }
    // The texts test in the order ball, flat, bull.
    EXPECT_EQ(SizedTool(0.0, 0.0).GetTypeName(), L"Ball Mill");
    EXPECT_EQ(SizedTool(1.0, 0.0).GetTypeName(), L"End Mill");
    EXPECT_EQ(SizedTool(1.0, 0.2).GetTypeName(), L"Bull Mill");
}

TEST(CTool, Validity)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(CTool&);
        bool valid;
    };
    // Each case changes one value of a valid tool, so the result depends on that value alone. The
    // taper range includes both ends, 0 and 80; lengths other than the flute length must not be
    // negative.
    const Case cases[] = {
        {"sized tool", [](CTool&) {}, true},
        {"default diameter 0", [](CTool& t) { t.SetDiameter(0.0); }, false},
        {"diameter within 1e-8 of 0", [](CTool& t) { t.SetDiameter(5e-9); }, false},
        {"negative diameter", [](CTool& t) { t.SetDiameter(-1.0); }, false},
        {"NaN diameter", [](CTool& t) { t.SetDiameter(kNaN); }, false},
        {"taper 80", [](CTool& t) { t.SetTaperAngle(80.0); }, true},
        {"taper above 80", [](CTool& t) { t.SetTaperAngle(80.001); }, false},
        {"negative taper", [](CTool& t) { t.SetTaperAngle(-0.001); }, false},
        {"NaN taper", [](CTool& t) { t.SetTaperAngle(kNaN); }, false},
        {"negative corner", [](CTool& t) { t.SetCornerRadius(-0.1); }, false},
        {"negative overall length", [](CTool& t) { t.SetOverallLength(-1.0); }, false},
        {"negative shaft diameter", [](CTool& t) { t.SetShaftDiameter(-1.0); }, false},
        {"flute length 0 plays no part", [](CTool& t) { t.SetFluteLength(0.0); }, true},
        {"no flutes plays no part", [](CTool& t) { t.SetNumFlutes(0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTool tool = SizedTool(0.25, 0.0);
        tool.SetFluteLength(1.0);
        tool.SetShaftDiameter(0.25);
        tool.SetOverallLength(2.0);
        // Must come after the sizes above, which would otherwise overwrite the change.
        c.change(tool);
        EXPECT_EQ(tool.IsValid(), c.valid);
    }
}

TEST(CTool, SettersBoundTheirValues)
{
    CTool tool = SizedTool(0.5, 0.0);
    // Negative speeds and tool numbers are raised to 0 instead of being refused.
    tool.SetRPM(-5);
    EXPECT_EQ(tool.GetRPM(), 0);
    tool.SetToolNumber(-1);
    EXPECT_EQ(tool.GetToolNumber(), 0);
    // The percentage is held between 0.1 and 100 and stored as a length: 150 becomes 100 percent
    // of 0.5, and 0 becomes 0.1 percent, 0.0005.
    tool.SetStepoverPercent(150.0);
    EXPECT_DOUBLE_EQ(tool.GetStepover().GetValue(), 0.5);
    tool.SetStepoverPercent(0.0);
    EXPECT_DOUBLE_EQ(tool.GetStepover().GetValue(), 0.5 * 0.001);
    tool.SetStepoverPercent(40.0);
    // Computed back from the stored length, 0.2 / 0.5, hence the comparison that tolerates
    // rounding.
    EXPECT_DOUBLE_EQ(tool.GetStepoverPercent(), 40.0);
    // A new tool has no diameter: its percentage is 0, not a division by 0.
    const CTool fresh;
    EXPECT_EQ(fresh.GetStepoverPercent(), 0.0);
}

TEST(CTool, LengthsInMillimetresAndOtherUnits)
{
    CTool inch = SizedTool(0.125, 0.0);
    EXPECT_DOUBLE_EQ(inch.GetDiameterMM(), 3.175);
    EXPECT_DOUBLE_EQ(inch.GetDiameterInUnits(1), 3.175);
    EXPECT_DOUBLE_EQ(inch.GetDiameterInUnits(0), 0.125);
    // The MM setters take millimetres whatever the tool's units and store its own: 25.4 becomes
    // 1.0 inch.
    inch.SetFluteLengthMM(25.4);
    EXPECT_DOUBLE_EQ(inch.GetFluteLength(), 1.0);
    // A Dimension carries its unit and is converted to the tool's when it is set, so 254 mm is
    // read back as 10 in.
    inch.SetFeedrate(Dimension::MM(254.0));
    EXPECT_DOUBLE_EQ(inch.GetFeedrate().GetValue(), 10.0);
    EXPECT_TRUE(inch.GetFeedrate().IsInch());

    CTool mm = SizedTool(6.0, 0.0);
    mm.SetUnits(1);
    mm.SetShaftDiameterMM(6.0);
    EXPECT_DOUBLE_EQ(mm.GetShaftDiameter(), 6.0);
    // Shows that SetUnits left the number alone: the 6.0 given before it is now taken as
    // millimetres.
    EXPECT_DOUBLE_EQ(mm.GetDiameterInUnits(0), 6.0 / 25.4);
    mm.SetDepthPerPass(Dimension::Inch(0.1));
    EXPECT_DOUBLE_EQ(mm.GetDepthPerPass().GetValue(), 2.54);
}

TEST(CTool, IsSameComparesShapeNumberAndUnitsOnly)
{
    CTool a = SizedTool(0.25, 0.0);
    a.SetFluteLength(1.0);
    // A full copy, so just the changes made below can set the two apart.
    CTool b = a;
    b.SetShaftDiameter(3.0);
    b.SetRPM(100);
    b.SetFeedrate(Dimension::Inch(99.0));
    EXPECT_TRUE(a.IsSame(b)) << "shaft diameter and cutting data are ignored";
    // Measured from a taper of 0, the difference is 5e-4 without any rounding. Added to 0.25 it
    // could fall on either side of the limit.
    b.SetTaperAngle(5e-4);
    EXPECT_TRUE(a.IsSame(b)) << "a difference of exactly 5e-4 is still the same";
    // Put back so that the diameter is the one difference left for the next check.
    b.SetTaperAngle(0.0);
    b.SetDiameter(0.25 + 6e-4);
    EXPECT_FALSE(a.IsSame(b));

    // The same size as a, since 6.35 mm is 0.25 in and 25.4 mm is 1 in, yet the tools differ
    // because the numbers are compared as they stand.
    CTool twin = SizedTool(6.35, 0.0);
    twin.SetUnits(1);
    twin.SetFluteLength(25.4);
    EXPECT_FALSE(a.IsSame(twin)) << "no unit conversion";
}

TEST(CTool, IdsAndCopies)
{
    const CTool a, b;
    EXPECT_EQ(a.GetUuid().size(), 64u);
    // Two new tools never share an id here, while copies do, so an id names a tool and its copies
    // and not one object.
    EXPECT_NE(a.GetUuid(), b.GetUuid());
    const CTool copy(a);
    EXPECT_EQ(copy.GetUuid(), a.GetUuid());
    EXPECT_EQ(CloneTool(a)->GetUuid(), a.GetUuid());
}

TEST(CTool, Factories)
{
    const auto cutout = MakeDefaultCutoutTool();
    EXPECT_EQ(cutout->GetToolNumber(), 101);
    EXPECT_EQ(cutout->GetUnits(), 0);
    EXPECT_DOUBLE_EQ(cutout->GetDiameter(), 0.125);
    EXPECT_DOUBLE_EQ(cutout->GetFluteLength(), 0.75);
    EXPECT_DOUBLE_EQ(cutout->GetShaftDiameter(), 0.125);
    EXPECT_DOUBLE_EQ(cutout->GetOverallLength(), 1.0);
    EXPECT_EQ(cutout->GetNumFlutes(), 3);
    EXPECT_TRUE(cutout->IsFlat());
    EXPECT_TRUE(cutout->IsValid());

    const auto op = MakeDefaultOperationTool();
    EXPECT_EQ(op->GetToolNumber(), 102);
    EXPECT_DOUBLE_EQ(op->GetFluteLength(), 0.5);
    EXPECT_DOUBLE_EQ(op->GetOverallLength(), 1.25);
    EXPECT_EQ(op->GetNumFlutes(), 2);
    EXPECT_TRUE(op->GetAutomaticParameters());

    const auto ball = MakeBallTool(7, 0.25, 1.0, 0.25, 2.0, 2);
    // The factory takes no corner radius; it sets half the diameter, 0.25 / 2.
    EXPECT_DOUBLE_EQ(ball->GetCornerRadius(), 0.125);
    EXPECT_TRUE(ball->IsBall());
    EXPECT_NE(ball->GetUuid(), op->GetUuid());
}

TEST(CTool, Texts)
{
    struct Case {
        const char* what;
        int units;
        double diameter, corner, fluteLength;
        int number;
        const char* description;
        const wchar_t* shortName;
        // The same tool is written in both units, so one of the two lines needs a conversion in
        // each case.
        const char* aptInch;
        const char* aptMM;
    };
    // For the inch ball, 0.125, 0.0625 and 0.5 become 3.1750, 1.5875 and 12.7000. A flute length
    // of 0 is written as 1.0000 in either unit, without conversion.
    const Case cases[] = {
        {"inch ball", 0, 0.125, 0.0625, 0.5, 3, "Ball End Diameter=0.125, Length=1.000, Index=3",
         L"Ball 0.125 in, #3", "TOOL/MILL,0.1250,0.0625,0.5000,0.0", "TOOL/MILL,3.1750,1.5875,12.7000,0.0"},
        {"mm flat", 1, 6.0, 0.0, 20.0, 12, "End Mill Diameter=6.000, Length=1.000, Index=12",
         L"End 6.000 mm, #12", "TOOL/MILL,0.2362,0.0000,0.7874,0.0", "TOOL/MILL,6.0000,0.0000,20.0000,0.0"},
        {"mm bull, no flute length", 1, 6.0, 1.0, 0.0, 2,
         "Bull Mill Diameter=6.000, Corner Rad=1.000, Length=1.000, Index=2", L"Bull 6.000 mm, 1.000 mm, #2",
         "TOOL/MILL,0.2362,0.0394,1.0000,0.0", "TOOL/MILL,6.0000,1.0000,1.0000,0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTool tool = SizedTool(c.diameter, c.corner);
        tool.SetUnits(c.units);
        tool.SetFluteLength(c.fluteLength);
        // This is the length the description shows; the flute length goes into the APT line
        // instead. That is why the description has 1.000 in each case.
        tool.SetOverallLength(1.0);
        tool.SetToolNumber(c.number);
        EXPECT_EQ(tool.GetTextDescription(), c.description);
        EXPECT_EQ(tool.GetShortName(), c.shortName);
        EXPECT_EQ(tool.GetAptLine(0), c.aptInch);
        EXPECT_EQ(tool.GetAptLine(1), c.aptMM);
    }
}

// The description a program's tool comment gives: every size in the tool's
// own units followed by that unit, the taper in degrees, whatever the units
// of the program it stands in.
TEST(CTool, TheDescriptionWithUnitsNamesTheUnitOfEverySize)
{
    struct Case {
        const char* what;
        int units;
        double diameter, corner, taper;
        const char* description;
    };
    // The tapered tool is 3 mm at its tip but is described by its cutting diameter: 2 * (1.5 + 10
    // tan 2) = 3.698.
    const Case cases[] = {
        {"1/8 in ball", 0, 0.125, 0.0625, 0.0, "Ball End Diameter=0.125 in, Length=1.500 in, Index=7"},
        {"6 mm flat", 1, 6.0, 0.0, 0.0, "End Mill Diameter=6.000 mm, Length=1.500 mm, Index=7"},
        {"1/2 in bull nose", 0, 0.5, 0.04, 0.0,
         "Bull Mill Diameter=0.500 in, Corner Rad=0.040 in, Length=1.500 in, Index=7"},
        {"tapered 3 mm end mill", 1, 3.0, 0.0, 2.0,
         "End Mill Diameter=3.698 mm, Taper=2.0 deg, Length=1.500 mm, Index=7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTool tool = SizedTool(c.diameter, c.corner);
        tool.SetUnits(c.units);
        tool.SetTaperAngle(c.taper);
        // Flute length and shaft diameter are the same numbers for inch and millimetre tools. They
        // affect the text of the tapered case alone, as a straight tool is described by its own
        // diameter.
        tool.SetFluteLength(10.0);
        tool.SetShaftDiameter(6.0);
        tool.SetOverallLength(1.5);
        tool.SetToolNumber(7);
        EXPECT_EQ(tool.GetTextDescriptionWithUnits(), c.description);
    }
}

// A tapered tool is named by the widest its flutes cut, as its cutter shape
// has it, with its taper: what the machinist loads (a Ø10 spot drill), not
// the point of its tip. Millimetre tools; widths worked out by hand.
TEST(CTool, ATaperedToolIsNamedByItsCuttingDiameter)
{
    // The height at which a flank of 59 degrees, starting from the tip's radius of 0.0127, reaches
    // a radius of 5: about 2.997 mm. The degrees are turned into radians for std::tan.
    const double spotFlutes = (5.0 - 0.0127) / std::tan(59.0 * M_PI / 180.0);
    struct Case {
        const char* what;
        double diameter, corner, taper, flutes, shaft;
        double cutting;
        const char* description;
    };
    // The sums in the names are radii, and the cutting diameter is twice the result: 1.8492 gives
    // 3.6984 and 1.4671 gives 2.9342. The shaft diameter is the upper limit, so the V-bit's 5.87,
    // or 11.75 across, is cut down to 6.
    const Case cases[] = {
        {"spot drill: a 0.0254 tip at 59 degrees fluted up to its 10 mm", 0.0254, 0.0, 59.0, spotFlutes, 10.0, 10.0,
         "End Mill Diameter=10.000, Taper=59.0, Length=0.000, Index=1"},
        {"V-bit whose flank would pass its 6 mm shank: 0.1 + 10 tan 30 = 5.87", 0.2, 0.0, 30.0, 10.0, 6.0, 6.0,
         "End Mill Diameter=6.000, Taper=30.0, Length=0.000, Index=1"},
        {"tapered end mill: 1.5 + 10 tan 2 = 1.8492 below its shank", 3.0, 0.0, 2.0, 10.0, 6.0, 3.6984153898,
         "End Mill Diameter=3.698, Taper=2.0, Length=0.000, Index=1"},
        {"tapered ball: 0.5 + 0.5 sin 10 + (5 - 0.5 (1 - cos 10)) tan 10", 1.0, 0.5, 10.0, 5.0, 6.0, 2.9342391817,
         "Ball End Diameter=2.934, Taper=10.0, Length=0.000, Index=1"},
        {"straight bull nose: its diameter", 6.0, 1.0, 0.0, 20.0, 6.0, 6.0,
         "Bull Mill Diameter=6.000, Corner Rad=1.000, Length=0.000, Index=1"},
        {"a tapered tool without flutes: its tip", 3.0, 0.0, 5.0, 0.0, 6.0, 3.0,
         "End Mill Diameter=3.000, Taper=5.0, Length=0.000, Index=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTool tool = SizedTool(c.diameter, c.corner);
        tool.SetUnits(1);
        tool.SetTaperAngle(c.taper);
        tool.SetFluteLength(c.flutes);
        // The overall length is left at a new tool's 0, which is why the descriptions end in a
        // length of 0.000.
        tool.SetShaftDiameter(c.shaft);
        // Ten digits of the hand-worked widths.
        EXPECT_NEAR(tool.GetCuttingDiameter(), c.cutting, 1e-9);
        // The text rounds the same width to three decimals, 3.6984 to 3.698, and mentions the
        // taper only when it is not 0.
        EXPECT_EQ(tool.GetTextDescription(), c.description);
    }
}

}  // namespace

}  // namespace tool_test
