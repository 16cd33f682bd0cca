// The drilling command's work on holes without a window: which loops are
// bores (through or blind), how the chosen holes become drills, the keys
// and the recall of the drills' settings, the depths each drill reaches and
// the operations the drills become.
#include "commands/drill_holes.h"
#include "support/hole_fixtures.h"

#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace drill_holes_test {

namespace {

using rivelto::test::MakeHole;

// The rule behind the table: a loop is a bore only when the small cutter rests lower than the
// large one. The large cutter's height becomes zmax. The small one's becomes zmin, but no lower
// than the bottom: resting at -100000 or at 0 both give a through hole from 0 to 12, while resting
// at 6 gives a blind hole from 6 to 12.
TEST(DrillHoles, ClassifiesTheLoopsByWhereTheTwoTestCuttersRest)
{
    struct Case {
        const char* what;
        // Z heights at which the narrow and the wide test cutter come to rest over the loop. They
        // are floats, but the heights of the kept rows are exact in binary, so the double
        // comparisons below hold.
        float small, large;
        bool kept;
        HoleType type;
        double zmin, zmax;
    };
    const double bottom = 0.0;
    const Case cases[] = {
        {"through: the small cutter falls past the bottom", -100000.0f, 12.0f, true, HoleType::Through, 0.0, 12.0},
        {"through: the small cutter stops at the bottom", 0.0f, 12.0f, true, HoleType::Through, 0.0, 12.0},
        {"blind: the small cutter stops on the floor", 6.0f, 12.0f, true, HoleType::Blind, 6.0, 12.0},
        {"boss: both rest on its top", 15.0f, 15.0f, false, HoleType::Unknown, 0, 0},
        {"dimple: the small one no deeper than the large", 11.5f, 11.5f, false, HoleType::Unknown, 0, 0},
        {"the small one above the large", 12.0f, 11.0f, false, HoleType::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both heights start at -7, which no case expects, so a zmin or zmax that ClassifyHole
        // failed to write would show.
        hole h = MakeHole(1, 2, 6, -7, -7, HoleType::Unknown);
        EXPECT_EQ(ClassifyHole(h, c.small, c.large, bottom), c.kept);
        // A refused loop is judged by the return value alone; nothing is promised here about what
        // its hole then holds.
        if (!c.kept) continue;
        EXPECT_EQ(h.type, c.type);
        EXPECT_DOUBLE_EQ(h.zmin, c.zmin);
        EXPECT_DOUBLE_EQ(h.zmax, c.zmax);
    }
}

// The spot drill comes first even when only one size is drilled, so the sized drills start at
// index 1. Sizes are compared after rounding: 6.002 and 6.004 both round to 6.00 and share a
// drill, whereas 6 and 3 make two drills, the 6 first whatever the order of the list.
TEST(DrillHoles, GroupsTheEnabledHolesIntoDrillsLargestFirstAfterTheSpotDrill)
{
    struct Case {
        const char* what;
        std::vector<hole> holes;
        std::vector<double> diameters;  // the drills after the spot drill
        std::vector<std::size_t> counts;  // their holes
        // With no bores sharing a centre the spot drill visits each enabled hole once, so this is
        // the sum of counts: two of Ø6 and one of Ø3 make 3.
        std::size_t spotHoles;
    };
    const Case cases[] = {
        {"one size", {MakeHole(0, 0, 6, 0, 12), MakeHole(10, 0, 6, 0, 12)}, {6.0}, {2}, 2},
        {"6.002 and 6.004 are one 6.00 drill", {MakeHole(0, 0, 6.002, 0, 12), MakeHole(10, 0, 6.004, 0, 12)}, {6.0}, {2}, 2},
        {"two sizes, small one first in the list",
         {MakeHole(0, 0, 3, 6, 12, HoleType::Blind), MakeHole(10, 0, 6, 0, 12), MakeHole(20, 0, 6, 0, 12)},
         {6.0, 3.0},
         {2, 1},
         3},
        {"a switched-off hole is no drill's",
         {MakeHole(0, 0, 6, 0, 12), MakeHole(10, 0, 3, 0, 12, HoleType::Through, false)},
         {6.0},
         {1},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<drill_group> groups = GroupHolesIntoDrills(c.holes);
        // A mismatch must stop the test here, because the loop below indexes groups by the
        // expected diameters.
        ASSERT_EQ(groups.size(), c.diameters.size() + 1);
        EXPECT_TRUE(groups[0].spot);
        EXPECT_EQ(groups[0].tipAngle, 118.0);
        EXPECT_EQ(groups[0].spotDepth, 3.0);
        EXPECT_EQ(groups[0].holes.size(), c.spotHoles);
        for (std::size_t i = 0; i < c.diameters.size(); ++i) {
            const drill_group& group = groups[i + 1];
            EXPECT_FALSE(group.spot);
            EXPECT_DOUBLE_EQ(group.diameter, c.diameters[i]);
            ASSERT_EQ(group.holes.size(), c.counts[i]);
            // The grouped holes carry the drill's rounded diameter, not the measured one: the
            // 6.002 hole comes back as 6.0.
            for (const hole& h : group.holes) EXPECT_DOUBLE_EQ(h.diameter, c.diameters[i]);
        }
    }
}

// Three holes give two spots. The Ø10 bore from 8 to 12 and the Ø6 bore from 0 to 8 have centres
// only 0.05 apart, so they count as one place; the Ø6 hole at x = 30 keeps its own spot.
TEST(DrillHoles, ACounterboreGetsOneSpotCoveringBothBores)
{
    const std::vector<hole> holes = {MakeHole(5, 5, 10, 8, 12, HoleType::Blind), MakeHole(5.05, 5, 6, 0, 8),
                                     MakeHole(30, 5, 6, 0, 12)};
    const std::vector<drill_group> groups = GroupHolesIntoDrills(holes);
    ASSERT_EQ(groups[0].holes.size(), 2u);
    // The merged spot spans both bores, from the lower one's zmin of 0 to the upper one's zmax of
    // 12. Its top therefore is the surface the spot drill really meets, not the step at 8.
    EXPECT_DOUBLE_EQ(groups[0].holes[0].zmin, 0.0);
    EXPECT_DOUBLE_EQ(groups[0].holes[0].zmax, 12.0);
    // The position is that of the wide bore, listed first, not the 5.05 of the narrow one nor a
    // mean of the two.
    EXPECT_DOUBLE_EQ(groups[0].holes[0].p.x, 5.0);
}

// With nothing enabled the list still holds a spot drill and one sized drill, so code that expects
// both finds them. The empty drill's diameter is only bound to lie between the smallest and the
// largest hole, here 3 and 8.
TEST(DrillHoles, EveryHoleOffLeavesTheSpotDrillAndOneEmptyDrillWithinTheDiameters)
{
    const std::vector<hole> holes = {MakeHole(0, 0, 3, 0, 12, HoleType::Through, false),
                                     MakeHole(10, 0, 8, 0, 12, HoleType::Through, false)};
    const std::vector<drill_group> groups = GroupHolesIntoDrills(holes);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_TRUE(groups[0].holes.empty());
    EXPECT_TRUE(groups[1].holes.empty());
    EXPECT_GE(groups[1].diameter, 3.0);
    EXPECT_LE(groups[1].diameter, 8.0);
    // A drill without holes yields a null operation, which callers have to check for before use.
    for (const drill_group& group : groups) EXPECT_EQ(MakeDrillingOperation(group), nullptr);
}

// A spot drill's key ignores its diameter: 0.1, 2.5 and 10 all give the same text. That lets its
// settings be found again after the user has changed its width. A sized drill is told apart by its
// diameter alone.
TEST(DrillHoles, KeysAreTheDiameterWithFourDecimalsAndTheSpotDrillAlwaysHasOne)
{
    struct Case {
        double diameter;
        bool spot;
        const char* key;
    };
    const Case cases[] = {
        {6.0, false, "6.0000 mm"},     {12.35, false, "12.3500 mm"}, {0.1, true, "0.1000 mm-spot"},
        {10.0, true, "0.1000 mm-spot"}, {2.5, true, "0.1000 mm-spot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        drill_group group;
        group.diameter = c.diameter;
        group.spot = c.spot;
        EXPECT_EQ(DrillKey(group), c.key);
    }
}

TEST(DrillHoles, StoredSettingsAreFoundAgainUnderTheSameKeys)
{
    drill_group spot;
    spot.spot = true;
    spot.diameter = 10.0;  // the user widened it
    spot.tipAngle = 90.0;
    spot.spotDepth = 2.0;
    spot.toolNumber = 3;
    spot.rpm = 9000;
    spot.plungeRate = 250.0;
    drill_group six;
    six.diameter = 6.0;
    six.breakThru = 1.5;
    six.tipAngle = 118.0;
    six.toolNumber = 5;
    six.rpm = 1200;
    six.plungeRate = 80.0;
    // Handed over without being made an object first; StoreDrillSettings turns it into one.
    json_value drills;
    StoreDrillSettings(drills, {spot, six});
    ASSERT_TRUE(drills.IsObject());
    EXPECT_TRUE(drills.HasMember("0.1000 mm-spot"));
    EXPECT_TRUE(drills.HasMember("6.0000 mm"));

    // The next run's drills start from their defaults.
    drill_group nextSpot;
    nextSpot.spot = true;
    // The diameter stays unset on purpose: the spot drill stored at 10 mm must be found without
    // it.
    drill_group nextSix;
    nextSix.diameter = 6.0;
    drill_group other;
    other.diameter = 4.0;
    std::vector<drill_group> next = {nextSpot, nextSix, other};
    // Changes the drills in place, matching them by key rather than by position.
    RecallDrillSettings(drills, next);
    EXPECT_EQ(next[0].tipAngle, 90.0);
    EXPECT_EQ(next[0].spotDepth, 2.0);
    EXPECT_EQ(next[0].toolNumber, 3);
    EXPECT_EQ(next[0].rpm, 9000);
    EXPECT_EQ(next[0].plungeRate, 250.0);
    EXPECT_EQ(next[1].breakThru, 1.5);
    EXPECT_EQ(next[1].tipAngle, 118.0);
    EXPECT_EQ(next[1].toolNumber, 5);
    EXPECT_EQ(next[1].rpm, 1200);
    EXPECT_EQ(next[1].plungeRate, 80.0);
    // No entry: the drill keeps its own values.
    EXPECT_EQ(next[2].toolNumber, 1);
    // 10 is the drill's own starting value. It differs from the 100 that an existing entry without
    // a plunge rate gives, so a missing entry and an incomplete one are two separate cases.
    EXPECT_EQ(next[2].plungeRate, 10.0);
}

TEST(DrillHoles, AnEntryLackingValuesGivesTheirDefaults)
{
    json_value drills;
    ASSERT_TRUE(drills.Parse(R"({"0.1000 mm-spot": {"rpm": "8000"}, "6.0000 mm": {"tipAngle": "90", "toolNumber": 4.0}})"));
    drill_group spot;
    spot.spot = true;
    // Set to values other than 0 so that the checks below can tell an overwritten field from one
    // left alone: an entry that exists replaces these even where it lacks them.
    spot.tipAngle = 118.0;
    spot.spotDepth = 3.0;
    drill_group six;
    six.diameter = 6.0;
    std::vector<drill_group> groups = {spot, six};
    RecallDrillSettings(drills, groups);
    // Without "tipAngle" the spot drill becomes a flat tool.
    EXPECT_EQ(groups[0].tipAngle, 0.0);
    EXPECT_EQ(groups[0].spotDepth, 0.0);
    // The integer settings are read leniently: the text "8000" becomes 8000 and, for the other
    // drill, the number 4.0 becomes 4.
    EXPECT_EQ(groups[0].rpm, 8000);
    EXPECT_EQ(groups[0].plungeRate, 100.0);
    EXPECT_EQ(groups[0].toolNumber, 1);
    // A text is no double; counts convert.
    EXPECT_EQ(groups[1].tipAngle, 0.0);
    EXPECT_EQ(groups[1].toolNumber, 4);
}

// A spot goes down from the hole's zmax by the smallest of three depths: where the cone is as wide
// as the hole, where it is as wide as the drill, and spotDepth. The result is then held at the
// hole's zmin. With a 90 degree tip, a Ø3 hole topped at 12 gives 12 - 1.5 = 10.5, and a Ø2 spot
// drill over a Ø6 hole gives 12 - 1 = 11. In the last case 12 - 3 = 9 would pass the floor, so
// 11.5 is used.
TEST(DrillHoles, DepthsThroughBreakThroughBlindAtTheFloorSpotByItsCone)
{
    drill_group drill;
    drill.diameter = 6.0;
    drill.breakThru = 1.5;
    drill_group spot;
    spot.spot = true;
    spot.tipAngle = 90.0;  // the cone is as deep as its radius
    spot.spotDepth = 3.0;
    spot.diameter = 10.0;
    // Copied only after the spot's fields are all set, so that each variant differs from it in one
    // value.
    drill_group narrowSpot = spot;
    narrowSpot.diameter = 2.0;
    drill_group shallowSpot = spot;
    shallowSpot.spotDepth = 0.5;
    struct Case {
        const char* what;
        // A reference, so the drills above must outlive the table.
        const drill_group& group;
        hole h;
        double z;
    };
    const Case cases[] = {
        {"through hole: bottom less the break-through", drill, MakeHole(0, 0, 6, 0, 12), -1.5},
        {"blind hole: its floor", drill, MakeHole(0, 0, 3, 6, 12, HoleType::Blind), 6.0},
        {"spot, the hole's width decides", spot, MakeHole(0, 0, 3, 6, 12, HoleType::Blind), 10.5},
        {"spot, its own width decides", narrowSpot, MakeHole(0, 0, 6, 0, 12), 11.0},
        {"spot, its largest depth decides", shallowSpot, MakeHole(0, 0, 6, 0, 12), 11.5},
        {"spot never below the bottom", spot, MakeHole(0, 0, 6, 11.5, 12, HoleType::Blind), 11.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(DrillDepth(c.group, c.h), c.z, 1e-9);
    }
}

TEST(DrillHoles, TheOperationDrillsTheEnabledHolesWithTheDrillAsItsTool)
{
    drill_group drill;
    drill.diameter = 6.0;
    drill.breakThru = 1.0;
    drill.toolNumber = 4;
    drill.rpm = 1500;
    drill.plungeRate = 120.0;
    // The second hole is switched off but still in the group, which shows that
    // MakeDrillingOperation does its own filtering and leaves it out.
    drill.holes = {MakeHole(12, -18, 6, 0, 12), MakeHole(28, -18, 6, 0, 12, HoleType::Through, false)};
    const auto op = MakeDrillingOperation(drill);
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->GetLocations().size(), 1u);
    EXPECT_DOUBLE_EQ(op->GetLocations()[0].p.x, 12.0);
    // The through hole's bottom at 0 less the break-through of 1.
    EXPECT_DOUBLE_EQ(op->GetLocations()[0].z, -1.0);
    // The name shows three decimals, unlike the settings key with its four.
    EXPECT_EQ(op->GetName(), L"6.000 Drill");
    EXPECT_FALSE(op->IsSpot());
    EXPECT_TRUE(op->IsEnabled());
    EXPECT_EQ(op->GetRPM(), 1500);
    EXPECT_NEAR(op->GetPlungerate().GetMM(), 120.0, 1e-9);
    const auto tool = op->CopyTool();
    EXPECT_EQ(tool->GetToolNumber(), 4);
    EXPECT_DOUBLE_EQ(tool->GetDiameterMM(), 6.0);
    EXPECT_EQ(tool->GetTaperAngle(), 0.0);

    drill_group spot;
    spot.spot = true;
    spot.tipAngle = 90.0;
    spot.diameter = 10.0;
    spot.spotDepth = 3.0;
    spot.holes = {MakeHole(12, -18, 6, 0, 12)};
    const auto spotOp = MakeDrillingOperation(spot);
    ASSERT_NE(spotOp, nullptr);
    EXPECT_EQ(spotOp->GetName(), L"Spot Drill");
    EXPECT_TRUE(spotOp->IsSpot());
    const auto pointed = spotOp->CopyTool();
    // A spot drill is modelled as a cone: its tip diameter is nearly nothing (0.0254 mm, a
    // thousandth of an inch), its taper is half the tip angle, 90 / 2 = 45, and the drill's real
    // width of 10 becomes the shaft diameter.
    EXPECT_NEAR(pointed->GetDiameterMM(), 0.0254, 1e-12);
    EXPECT_EQ(pointed->GetTaperAngle(), 45.0);
    EXPECT_DOUBLE_EQ(pointed->GetShaftDiameterMM(), 10.0);
}

// The drills of one run: the spot drill, Ø8 and Ø6 through holes, each
// with the number given (1 is the default of a drill nothing is
// remembered for).
std::vector<drill_group> SpotEightSix(int spot, int eight, int six)
{
    drill_group spotDrill;
    spotDrill.spot = true;
    spotDrill.tipAngle = 118.0;
    spotDrill.diameter = 10.0;
    spotDrill.spotDepth = 3.0;
    spotDrill.toolNumber = spot;
    // Both holes appear here and again in their own drills, as grouping would leave them. Every
    // drill thus has holes, without which it would not be numbered.
    spotDrill.holes = {MakeHole(10, 10, 8, 0, 12), MakeHole(30, 10, 6, 0, 12)};
    drill_group eightDrill;
    eightDrill.diameter = 8.0;
    eightDrill.toolNumber = eight;
    eightDrill.holes = {MakeHole(10, 10, 8, 0, 12)};
    drill_group sixDrill;
    sixDrill.diameter = 6.0;
    sixDrill.toolNumber = six;
    sixDrill.holes = {MakeHole(30, 10, 6, 0, 12)};
    return {spotDrill, eightDrill, sixDrill};
}

// A drill keeps its number if that is above 0 and neither a different cutter of the job nor an
// earlier drill holds it. The others get the lowest free number, and the numbers that later drills
// keep count as taken: from 3, 1, 4 with end mill #3 in the job, the spot drill skips the Ø8's 1
// and gets 2.
TEST(DrillHoles, DrillsGetNumbersOfTheirOwnThatNoOtherCutterOfTheJobUses)
{
    const std::shared_ptr<CTool> endMill1 = MakeFlatTool(1, 0.25, 0.75, 0.25, 1.5, 2);
    const std::shared_ptr<CTool> endMill3 = MakeFlatTool(3, 0.125, 0.5, 0.125, 1.5, 2);
    // These stand for a first run's result, numbered 1, 2, 3; the cutters made from them play the
    // job's existing tools in the later cases.
    const std::vector<drill_group> before = SpotEightSix(1, 2, 3);
    const std::shared_ptr<CTool> spotBefore = MakeDrillTool(before[0]);
    const std::shared_ptr<CTool> eightBefore = MakeDrillTool(before[1]);
    // The same Ø8 drill with another tip: another cutter.
    drill_group pointedEight = before[1];
    pointedEight.tipAngle = 118.0;
    const std::shared_ptr<CTool> pointedEightBefore = MakeDrillTool(pointedEight);
    // The spot drill at the list's first size (its size is not remembered).
    drill_group smallSpot = before[0];
    smallSpot.diameter = 0.1;

    struct Case {
        const char* why;
        std::vector<drill_group> groups;
        // The flag beside each cutter marks it as a spot drill. A spot drill is matched by that
        // flag whatever its size, while another drill must be the same cutter to share a number.
        std::vector<NumberedCutter> job;
        std::vector<int> numbers;  // worked out by hand
    };
    const Case cases[] = {
        {"all at the default 1 in an empty job", SpotEightSix(1, 1, 1), {}, {1, 2, 3}},
        {"the job's roughing end mill is #1", SpotEightSix(1, 1, 1), {{endMill1, false}}, {2, 3, 4}},
        {"end mills #1 and #3 in the job", SpotEightSix(1, 1, 1), {{endMill1, false}, {endMill3, false}}, {2, 4, 5}},
        {"remembered numbers of their own stay", SpotEightSix(7, 5, 2), {{endMill1, false}}, {7, 5, 2}},
        {"a second run over the drills of the first: the same numbers",
         SpotEightSix(1, 2, 1),
         {{spotBefore, true}, {eightBefore, false}},
         {1, 2, 3}},
        {"a spot drill of another size is still the job's spot drill", SpotEightSix(1, 2, 3),
         {{MakeDrillTool(smallSpot), true}, {MakeDrillTool(before[2]), false}}, {1, 2, 3}},
        {"a remembered number an end mill of the job has", SpotEightSix(3, 1, 4), {{endMill3, false}}, {2, 1, 4}},
        {"the job's #2 is a pointed Ø8, this Ø8 is flat", SpotEightSix(1, 2, 3), {{pointedEightBefore, false}},
         {1, 4, 3}},
        {"number 0 is no number", SpotEightSix(0, 0, 5), {}, {1, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // NumberDrillTools writes the numbers into the drills, so each case works on a copy.
        std::vector<drill_group> groups = c.groups;
        NumberDrillTools(groups, c.job);
        std::vector<int> numbers;
        for (const drill_group& group : groups) numbers.push_back(group.toolNumber);
        EXPECT_EQ(numbers, c.numbers);
    }

    // A drill without holes becomes no operation: its number stays.
    std::vector<drill_group> groups = SpotEightSix(1, 1, 1);
    groups[1].holes.clear();
    NumberDrillTools(groups, {});
    EXPECT_EQ(groups[0].toolNumber, 1);
    EXPECT_EQ(groups[1].toolNumber, 1);
    // The Ø6 moves to 2 because the spot drill holds 1. The empty Ø8 may share that 1, as no tool
    // is made from it for an operation.
    EXPECT_EQ(groups[2].toolNumber, 2);
}

// The stock reaches 2 below and 3 above the part, so the two boxes differ at both ends and show
// which solid set the height. The stock is passed as a plain pointer that may be null.
TEST(DrillHoles, TheMarkersSpanThePartAndTheStockOrThePartAloneWithoutStock)
{
    const BoundingBox part(Point(0, 0, 0), Point(80, 60, 27));
    const auto stock = MakeRectStock(Point(-5, -5, -2), Point(85, 65, 30));
    const BoundingBox both = DrillMarkerBox(part, stock.get());
    EXPECT_DOUBLE_EQ(both.min.z, -2.0);
    EXPECT_DOUBLE_EQ(both.max.z, 30.0);
    const BoundingBox alone = DrillMarkerBox(part, nullptr);
    EXPECT_DOUBLE_EQ(alone.min.z, 0.0);
    EXPECT_DOUBLE_EQ(alone.max.z, 27.0);
}

}  // namespace

}  // namespace drill_holes_test
