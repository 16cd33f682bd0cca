// The quick-flip dialogs' checks and the quick-flip arithmetic, without a
// window: the stock sizes' limits (from 0.001, to 2000 mm or 60 in) and
// the part's size, a block no larger than the part told once for its
// cause, the second dialog's tools and lengths (first failure only), the values a new
// job opens with, the blocks, zeros and depths of both set-ups (only a
// ticked group cuts), and the refusal of values that leave the turned block
// without a positive size or the part standing out of its top.
#include "dialog_logic/quick_flip.h"

#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace quick_flip_values_test {

namespace {

// Sums and differences of a few millimetre values.
constexpr double kTolerance = 1e-9;

// Joins the field number and the message into one text, so a single comparison checks both where a
// failure is shown and what it says. No failure gives an empty text, which is why rows that must
// pass expect L"". A field of -1 goes with the messages that are pinned to none of the length
// fields.
std::wstring FailureText(const std::optional<FieldFailure>& failure)
{
    return failure ? std::to_wstring(failure->field) + L" " + failure->message : L"";
}

// Each size from 0.001 to 2000 mm or 60 in; then, when the part's size is
// known, not below the part's on that axis, refused on the field where it
// is typed; the part's own size passes here (the second dialog tells what
// it leaves to cut). The part's rows are worked out by hand for 90 × 70 ×
// 20.
TEST(FlipStockChecks, EachSizeFrom0001To2000MmOr60InThenNotBelowThePartsFirstFailureOnly)
{
    const Point unknown;
    const Point part(90, 70, 20);
    // Rows that leave out the last member get a zero part size, so they meet the range checks
    // alone. Where two sizes are bad, as in (100, 0, -5), the expected text names the first in the
    // order width, height, thickness.
    struct Case {
        const char* why;
        Point size;
        bool mm;
        std::wstring expected;
        Point part = Point();  // the part's size; 0: not known
    } cases[] = {
        {"the part's own size", Point(90, 70, 20), true, L""},
        {"the smallest size", Point(0.001, 0.001, 0.001), true, L""},
        {"the largest size", Point(2000, 2000, 2000), true, L""},
        {"a flat block has no thickness", Point(100, 80, 0), true,
         L"2 Stock Thickness must be between '0.001' and '2000.000'"},
        {"just beyond", Point(2000.001, 80, 30), true, L"0 Stock Width must be between '0.001' and '2000.000'"},
        {"negative height", Point(100, -1, 30), true, L"1 Stock Height must be between '0.001' and '2000.000'"},
        {"two bad: the first", Point(100, 0, -5), true, L"1 Stock Height must be between '0.001' and '2000.000'"},
        {"60 in", Point(60 * 25.4, 10, 1), false, L""},
        {"0.001 in", Point(0.0254, 0.0254, 0.0254), false, L""},
        {"60.0001 in, less than 2000 mm", Point(60.0001 * 25.4, 10, 1), false,
         L"0 Stock Width must be between '0.0010' and '60.0000'"},
        {"0 in", Point(10, 10, 0), false, L"2 Stock Thickness must be between '0.0010' and '60.0000'"},
        {"the part's own size, known", Point(90, 70, 20), true, L"", part},
        {"a size a hair below the part's, as a conversion leaves it", Point(90 - 1e-7, 70, 20), true, L"", part},
        {"narrower", Point(89.9, 70, 20), true,
         L"0 Stock Width must not be less than '90.000 mm': the stock would be narrower than the part", part},
        {"a height below the part's", Point(100, 69, 30), true,
         L"1 Stock Height must not be less than '70.000 mm': the stock would be narrower than the part", part},
        {"thinner", Point(100, 80, 19), true,
         L"2 Stock Thickness must not be less than '20.000 mm': the stock would be thinner than the part", part},
        {"the ranges first", Point(100, 0, 19), true, L"1 Stock Height must be between '0.001' and '2000.000'", part},
        {"a height below the part's, in inches", Point(100, 69, 30), false,
         L"1 Stock Height must not be less than '2.7560 in': the stock would be narrower than the part", part},
        {"below a part's size not known", Point(100, 69, 30), true, L"", unknown},
    };
    for (const Case& c : cases) {
        // Names the row in the output of a failed check, since the rows share one assertion.
        SCOPED_TRACE(c.why);
        FlipStockValues values;
        values.geometrySize = c.part;
        values.stockSize = c.size;
        // Sizes are held in millimetres whatever the display; this flag selects the limits and the
        // unit of the message. 60.0001 in is 1524.00254 mm, within the 2000 mm limit, yet refused
        // in inches. The part's 70 mm is 2.75590… in, and the expected limit is '2.7560', rounded
        // up: 2.7559 in would be 69.99986 mm, again below the part.
        values.displayMM = c.mm;
        EXPECT_EQ(FailureText(CheckFlipStock(values)), c.expected);
    }
}

// A block no larger than the part on an axis a ticked group cuts leaves
// that group nothing to cut: told first, once for both groups, naming the
// cause, before any tool or length (which no choice of them mends). The
// part is 90 × 70 × 20; "none" means no tool chosen.
TEST(FlipOperationChecks, ABlockNoLargerThanThePartIsToldOnceForItsCause)
{
    // The rows vary only whether a tool is chosen; the tool's own sizes appear in none of the
    // expected texts.
    const auto tool = MakeFlatTool(1, 6, 20, 6, 50, 2);
    // Starts from the millimetre defaults, both groups ticked and 2 mm for the offset, the facing
    // depth and the edge distance, then sets tools, block and part. The edit runs last, so it can
    // override what was set before it.
    const auto with = [&](const Point& block, bool tools, auto edit) {
        FlipOpValues values = NewFlipOpValues(true);
        values.facingTool = tools ? tool : nullptr;
        values.edgeTool = tools ? tool : nullptr;
        values.stockSize = block;
        values.partSize = Point(90, 70, 20);
        edit(values);
        return values;
    };
    const auto asShown = [](FlipOpValues&) {};
    // The groups unticked, and the part on the block's bottom.
    const auto unticking = [](bool facing, bool edges) {
        // Captures by copy because the returned function runs after unticking has ended and its
        // parameters are gone.
        return [=](FlipOpValues& v) {
            // Clears the tick only when asked to; with false the group keeps the state it had.
            v.faceTop = v.faceTop && !facing;
            v.cutEdges = v.cutEdges && !edges;
            // With the default offset of 2 a part 20 high would reach 22 in an unfaced block of 20
            // and be refused for that, hiding what the row is about.
            v.bottomOffset = 0;
        };
    };
    // One text covers both groups when neither has anything to cut. The row with 90.0004 × 70.0004
    // × 20.0004 shares it, since those sizes also print as 90.000, 70.000 and 20.000.
    const std::wstring ownSize =
        L"-1 The stock, 90.000 mm × 70.000 mm × 20.000 mm, is no larger than the part, 90.000 mm × 70.000 mm × "
        L"20.000 mm: it leaves nothing to face off its top or to cut off its edges. Give a larger stock in Stock "
        L"Dimensions, or untick Face Top of Stock and Cut Reference Edges";
    // For the edges one axis without room is enough: a block of 100 × 70 spares 10 across X but
    // nothing across Y, and is refused. The rows without tools fix the order of the checks,
    // because a missing tool would otherwise be named first; with room on each axis, the last row
    // does get the tool message.
    struct Case {
        const char* why;
        FlipOpValues values;
        std::wstring expected;
    } cases[] = {
        {"the part's own size, no tools: the cause, not the tools", with(Point(90, 70, 20), false, asShown), ownSize},
        {"the part's own size with both tools", with(Point(90, 70, 20), true, asShown), ownSize},
        // Less than the thousandth the dialogs print.
        {"within a thousandth of it", with(Point(90.0004, 70.0004, 20.0004), true, asShown), ownSize},
        {"the part's own size with both unticked and the part on its bottom",
         with(Point(90, 70, 20), false, unticking(true, true)), L""},
        {"as thick as the part, facing ticked", with(Point(100, 80, 20), false, asShown),
         L"-1 The stock, 100.000 mm × 80.000 mm × 20.000 mm, is no thicker than the part, 90.000 mm × 70.000 mm × "
         L"20.000 mm: it leaves nothing to face off its top. Give a thicker stock in Stock Dimensions, or untick "
         L"Face Top of Stock"},
        {"as thick as the part, facing unticked", with(Point(100, 80, 20), true, unticking(true, false)), L""},
        {"as high as the part across Y, edges ticked", with(Point(100, 70, 30), false, asShown),
         L"-1 The stock, 100.000 mm × 70.000 mm × 30.000 mm, is no larger across than the part, 90.000 mm × "
         L"70.000 mm × 20.000 mm: it leaves nothing to cut off its edges. Give a wider stock in Stock Dimensions, "
         L"or untick Cut Reference Edges"},
        {"as high as the part across Y, edges unticked", with(Point(100, 70, 30), true, unticking(false, true)),
         L""},
        {"narrower than the part is the sizes' to tell", with(Point(80, 70, 30), true, unticking(false, true)),
         L"-1 The stock is narrower than the part: its width '80.000 mm' and height '70.000 mm' must hold the part's "
         L"'90.000 mm' and '70.000 mm'"},
        {"room for both: the tools are asked for", with(Point(100, 80, 30), false, asShown),
         L"-1 No facing tool selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FailureText(CheckFlipOperations(c.values)), c.expected);
    }
}

// Fixes the order of the checks: the tools of the ticked groups, then the offset, the facing
// depth, the edge distance and the edge depth, with only the first failure returned. The rows set
// no block or part size, so the lengths meet nothing but their ranges.
TEST(FlipOperationChecks, ToolsFirstThenTheTickedGroupsLengths)
{
    const auto tool = MakeFlatTool(1, 6, 20, 6, 50, 2);
    const auto with = [&](bool mm, auto edit) {
        FlipOpValues values = NewFlipOpValues(mm);
        values.facingTool = tool;
        values.edgeTool = tool;
        edit(values);
        return values;
    };
    struct Case {
        const char* why;
        FlipOpValues values;
        std::wstring expected;
    } cases[] = {
        {"the defaults with both tools", with(true, [](FlipOpValues&) {}), L""},
        {"no tools: the facing one is named",
         with(true,
              [](FlipOpValues& v) {
                  v.facingTool = nullptr;
                  v.edgeTool = nullptr;
                  // Out of range as well, so the row also shows that a missing tool is told before
                  // a bad length.
                  v.bottomOffset = -1;
              }),
         L"-1 No facing tool selected"},
        {"no edge tool", with(true, [](FlipOpValues& v) { v.edgeTool = nullptr; }), L"-1 No edge tool selected"},
        {"facing off: no tool, any depth",
         with(true,
              [](FlipOpValues& v) {
                  v.faceTop = false;
                  v.facingTool = nullptr;
                  // Far below the range, yet accepted: an unticked group is asked neither for its
                  // tool nor for its depth.
                  v.facingDepth = -5;
              }),
         L""},
        {"the offset is checked with both groups off",
         with(true,
              [](FlipOpValues& v) {
                  v.faceTop = false;
                  v.cutEdges = false;
                  // The offset belongs to neither group, so unticking both does not switch off its
                  // range. 200.001 is one printed step beyond the limit.
                  v.bottomOffset = 200.001;
              }),
         L"0 Offset from Stock Bottom must be between '0.000' and '200.000'"},
        {"200 mm passes", with(true, [](FlipOpValues& v) { v.edgeDepth = 200; }), L""},
        {"facing depth", with(true, [](FlipOpValues& v) { v.facingDepth = 200.001; }),
         L"1 Facing Depth must be between '0.000' and '200.000'"},
        {"edge distance before edge depth",
         with(true,
              [](FlipOpValues& v) {
                  v.edgeDistance = -0.1;
                  // Both edge values are bad here, and the expected text names field 2 alone.
                  v.edgeDepth = -0.1;
              }),
         L"2 Distance to Remove must be between '0.000' and '200.000'"},
        {"edge depth", with(true, [](FlipOpValues& v) { v.edgeDepth = 201; }),
         L"3 Cut Depth must be between '0.000' and '200.000'"},
        {"8 in passes", with(false, [](FlipOpValues& v) { v.edgeDepth = 8 * 25.4; }), L""},
        {"8.0001 in", with(false, [](FlipOpValues& v) { v.edgeDepth = 8.0001 * 25.4; }),
         L"3 Cut Depth must be between '0.0000' and '8.0000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FailureText(CheckFlipOperations(c.values)), c.expected);
    }
}

TEST(FlipOperationValues, ANewJobOpensOnTheDefaultsOfTheDisplayUnits)
{
    const FlipOpValues mm = NewFlipOpValues(true);
    // Compared exactly, as these defaults are whole millimetres; the inch defaults below are
    // products with 25.4 and need the tolerance.
    EXPECT_EQ(mm.bottomOffset, 2.0);
    EXPECT_EQ(mm.facingDepth, 2.0);
    EXPECT_EQ(mm.edgeDistance, 2.0);
    EXPECT_EQ(mm.edgeDepth, 8.0);
    EXPECT_TRUE(mm.faceTop && mm.cutEdges);
    // No tool is preselected, so with both groups ticked these values do not pass
    // CheckFlipOperations until tools are chosen.
    EXPECT_FALSE(mm.facingTool || mm.edgeTool);
    // The inch defaults are also held in millimetres: 0.08 × 25.4 = 2.032 and 0.375 × 25.4 =
    // 9.525. They are not the millimetre defaults converted.
    const FlipOpValues inch = NewFlipOpValues(false);
    EXPECT_NEAR(inch.bottomOffset, 2.032, kTolerance);
    EXPECT_NEAR(inch.facingDepth, 2.032, kTolerance);
    EXPECT_NEAR(inch.edgeDistance, 2.032, kTolerance);
    EXPECT_NEAR(inch.edgeDepth, 9.525, kTolerance);
    EXPECT_FALSE(inch.displayMM);
}

// The part 90 × 70 × 20 from (10, 20, -20); the block 100 × 80 × 30 centred
// on it with its bottom 2 below the part's.
const BoundingBox kPart(Point(10, 20, -20), Point(100, 90, 0));
// X runs from 10 - 5 to 100 + 5, Y from 20 - 5 to 90 + 5, and Z from -20 - 2 up by 30 to 8. The
// block thus stands 5 proud of the part on each side and 8 above its top at z = 0.
const BoundingBox kFirst(Point(5, 15, -22), Point(105, 95, 8));

TEST(QuickFlipPlan, TheTurnedBlockItsZerosAndDepthsAndTheValuesReadBack)
{
    const FlipOpValues values = NewFlipOpValues(true);
    const QuickFlipPlan plan = PlanQuickFlip(kFirst, values);
    // The default edge distance of 2 moves each side inwards: 5 + 2 = 7 and 105 - 2 = 103 across
    // X, 15 + 2 = 17 and 95 - 2 = 93 across Y. Facing takes 2 off the top, 8 - 2 = 6, and the
    // bottom stays at -22.
    EXPECT_EQ(plan.second.min, Point(7, 17, -22));
    EXPECT_EQ(plan.second.max, Point(103, 93, 6)) << "96 × 76 × 28, the same bottom";
    EXPECT_EQ(plan.firstOrigin, Point(55, 55, 8)) << "the centre of the block's top";
    // The second zero lies on a top corner of the turned block, at its smallest X and largest Y,
    // and not at the centre as the first one does.
    EXPECT_EQ(plan.secondOrigin, Point(7, 93, 6));
    // From the block's top at 8 to the part's bottom at -20 is 28, which is the thickness of 30
    // less the offset of 2.
    EXPECT_NEAR(plan.firstDepth, 28, kTolerance);
    // The whole height of the turned block, 6 - (-22). It equals the first depth here only because
    // the offset and the facing depth are both 2.
    EXPECT_NEAR(plan.secondDepth, 28, kTolerance);
    EXPECT_NEAR(plan.xMargin, 2, kTolerance);
    EXPECT_NEAR(plan.yMargin, 2, kTolerance);

    // The next run opens on what this one placed.
    const FlipOpValues back = FlipOpValuesFromSetups(kPart, kFirst, plan.second, true);
    // The values come back from the boxes alone: the offset from the bottoms of part and block,
    // -20 - (-22) = 2, the facing from the two tops, 8 - 6 = 2, and the edge distance from the
    // sides, 7 - 5 = 2.
    EXPECT_NEAR(back.bottomOffset, 2, kTolerance);
    EXPECT_NEAR(back.facingDepth, 2, kTolerance);
    EXPECT_NEAR(back.edgeDistance, 2, kTolerance);
}

TEST(QuickFlipPlan, OnlyATickedGroupCutsTheBlock)
{
    struct Case {
        const char* why;
        bool faceTop;
        bool cutEdges;
        Point secondMin;
        Point secondMax;
        // How far each side moves in, expected alike for X and Y; 0 when the edges are not cut.
        double margin;
    } cases[] = {
        {"both ticked", true, true, Point(7, 17, -22), Point(103, 93, 6), 2},
        {"facing unticked: the top stays", false, true, Point(7, 17, -22), Point(103, 93, 8), 2},
        {"edges unticked: the sides stay", true, false, Point(5, 15, -22), Point(105, 95, 6), 0},
        {"neither: the block as it is", false, false, kFirst.min, kFirst.max, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FlipOpValues values = NewFlipOpValues(true);
        // The lengths keep their defaults of 2 even when a group is unticked, so a plan that used
        // them without looking at the tick would give a smaller block than the row expects.
        values.faceTop = c.faceTop;
        values.cutEdges = c.cutEdges;
        const QuickFlipPlan plan = PlanQuickFlip(kFirst, values);
        EXPECT_EQ(plan.second.min, c.secondMin);
        EXPECT_EQ(plan.second.max, c.secondMax);
        // Built from the expected box and not from kFirst, so the zero has to follow the cuts:
        // with the edges unticked it is (5, 95, 6), with facing unticked (7, 93, 8).
        EXPECT_EQ(plan.secondOrigin, Point(c.secondMin.x, c.secondMax.y, c.secondMax.z))
            << "the turned block's zero sits on the block as it really is";
        // 28 where the top is faced and 30 where it stays, 8 - (-22).
        EXPECT_NEAR(plan.secondDepth, c.secondMax.z - c.secondMin.z, kTolerance);
        EXPECT_NEAR(plan.xMargin, c.margin, kTolerance);
        EXPECT_NEAR(plan.yMargin, c.margin, kTolerance);
        // The same in each row: neither tick changes the depth of the first set-up.
        EXPECT_NEAR(plan.firstDepth, 28, kTolerance);
    }
}

// Covers the checks that need the block and the part, which come after the ranges. A length that
// can mend the fault is named by its field with the limit to keep; a block that cannot hold the
// part at all is told under -1.
TEST(FlipOperationChecks, ValuesThatDoNotFitTheBlockAreRefusedByField)
{
    // The block 100 × 80 × 30 around a part 90 × 70 × 20.
    const auto tool = MakeFlatTool(1, 6, 20, 6, 50, 2);
    // The block spares 10 on each axis. The defaults fit, as 2 for the offset, 20 for the part and
    // 2 for the facing make 24 of the 30. The edit comes last and may replace the sizes too.
    const auto with = [&](bool mm, auto edit) {
        FlipOpValues values = NewFlipOpValues(mm);
        values.facingTool = tool;
        values.edgeTool = tool;
        values.stockSize = Point(100, 80, 30);
        values.partSize = Point(90, 70, 20);
        edit(values);
        return values;
    };
    struct Case {
        const char* why;
        FlipOpValues values;
        std::wstring expected;
    } cases[] = {
        {"the defaults", with(true, [](FlipOpValues&) {}), L""},
        {"facing as deep as the block", with(true, [](FlipOpValues& v) { v.facingDepth = 30; }),
         L"1 Facing Depth must be less than the stock thickness of '30.000 mm'"},
        {"edges meeting across the narrower side", with(true, [](FlipOpValues& v) { v.edgeDistance = 40; }),
         L"2 Distance to Remove must be less than half the stock's narrower side of '80.000 mm'"},
        {"edges just apart, into the part", with(true, [](FlipOpValues& v) { v.edgeDistance = 39.999; }),
         L"2 Distance to Remove must not be more than '5.000 mm': the block held for the Bottom Setup would be "
         L"narrower than the part"},
        // The part is 10 narrower than the block across X and Y alike.
        {"edges flush with the part", with(true, [](FlipOpValues& v) { v.edgeDistance = 5; }), L""},
        {"edges into the part across Y only",
         with(true,
              [](FlipOpValues& v) {
                  // Leaves (100 - 60) / 2 = 20 on each side across X, so the limit of 5.000 can
                  // come only from Y, (80 - 70) / 2.
                  v.partSize.x = 60;
                  v.edgeDistance = 5.001;
              }),
         L"2 Distance to Remove must not be more than '5.000 mm': the block held for the Bottom Setup would be "
         L"narrower than the part"},
        {"edges into the part across X only",
         with(true,
              [](FlipOpValues& v) {
                  // The mirror of the row above: Y now has 20 to spare on each side and X sets the
                  // limit, (100 - 90) / 2 = 5.
                  v.partSize.y = 40;
                  v.edgeDistance = 5.001;
              }),
         L"2 Distance to Remove must not be more than '5.000 mm': the block held for the Bottom Setup would be "
         L"narrower than the part"},
        {"the block narrower than the part",
         with(true,
              [](FlipOpValues& v) {
                  v.partSize.x = 100.5;
                  // With the edges unticked no distance is at fault; the block is too narrow as it
                  // stands, and the failure names no field.
                  v.cutEdges = false;
              }),
         L"-1 The stock is narrower than the part: its width '100.000 mm' and height '80.000 mm' must hold the "
         L"part's '100.500 mm' and '70.000 mm'"},
        {"edges unticked: any distance, the block as wide as the part",
         with(true,
              [](FlipOpValues& v) {
                  v.partSize = Point(100, 80, 20);
                  v.cutEdges = false;
                  // The part fills the block across X and Y, so a distance of 30 would cut deep
                  // into it if the group were ticked.
                  v.edgeDistance = 30;
              }),
         L""},
        {"the part's width not known", with(true, [](FlipOpValues& v) {
             // A zero width and height switch off the comparison with the part across X and Y. The
             // distance must still be below half of the narrower side, and 39.999 is just below
             // 40.
             v.partSize = Point(0, 0, 20);
             v.edgeDistance = 39.999;
         }),
         L""},
        {"the part flush with the faced top", with(true, [](FlipOpValues& v) { v.bottomOffset = 8; }), L""},
        {"the part standing out of the faced top", with(true, [](FlipOpValues& v) { v.bottomOffset = 8.001; }),
         L"0 Offset from Stock Bottom must not be more than '8.000 mm': the part would stand out of the top "
         L"of the stock"},
        {"facing into the part",
         with(true,
              [](FlipOpValues& v) {
                  v.bottomOffset = 5;
                  // The faced top is at 30 - 6 = 24, which leaves 24 - 20 = 4 for the offset.
                  // Lowering the offset can mend this, so the failure is put on the offset and not
                  // on the facing depth.
                  v.facingDepth = 6;
              }),
         L"0 Offset from Stock Bottom must not be more than '4.000 mm': the part would stand out of the top "
         L"of the stock"},
        {"facing unticked: the block's own top",
         with(true,
              [](FlipOpValues& v) {
                  v.faceTop = false;
                  // Flush with the unfaced top, 30 - 20 = 10. With the default facing of 2 the
                  // limit would be 8.
                  v.bottomOffset = 10;
              }),
         L""},
        {"the part higher than the block",
         with(true,
              [](FlipOpValues& v) {
                  v.partSize.z = 31;
                  // Even with the part on the block's bottom, 31 does not fit into 30. No length
                  // can mend that, so no field is named.
                  v.bottomOffset = 0;
              }),
         L"-1 The stock is thinner than the part: its thickness '30.000 mm' is less than the part's height "
         L"'31.000 mm'"},
        {"the part higher than the block, facing unticked",
         with(true,
              [](FlipOpValues& v) {
                  v.faceTop = false;
                  // The default offset of 2 does not fit either, but the thickness is told first
                  // because a smaller offset would not help.
                  v.partSize.z = 30.5;
              }),
         L"-1 The stock is thinner than the part: its thickness '30.000 mm' is less than the part's height "
         L"'30.500 mm'"},
        {"the part as high as the block, unfaced", with(true, [](FlipOpValues& v) {
             v.faceTop = false;
             v.partSize.z = 30;
             // Equal heights are allowed, and only an offset of 0 then keeps the part inside.
             v.bottomOffset = 0;
         }),
         L""},
        {"facing leaves the block thinner than the part",
         with(true,
              [](FlipOpValues& v) {
                  v.partSize.z = 27;
                  v.bottomOffset = 0;
                  // Leaves 30 - 4 = 26 for a part of 27. The offset is already 0 and cannot give
                  // way, so the failure falls on the facing depth with the limit 30 - 27 = 3.
                  v.facingDepth = 4;
              }),
         L"1 Facing Depth must not be more than '3.000 mm': the faced stock would be thinner than the part"},
        {"unticked groups: their lengths are not used",
         with(true,
              [](FlipOpValues& v) {
                  v.faceTop = false;
                  v.cutEdges = false;
                  // These three lengths are outside their ranges, which shows that an unticked
                  // group skips the range checks as well as the fit to the block.
                  v.facingDepth = 300;
                  v.edgeDistance = -3;
                  v.edgeDepth = -3;
              }),
         L""},
        {"a range failure before the block's", with(true, [](FlipOpValues& v) { v.facingDepth = 250; }),
         L"1 Facing Depth must be between '0.000' and '200.000'"},
        {"inch display", with(false, [](FlipOpValues& v) { v.facingDepth = 30; }),
         L"1 Facing Depth must be less than the stock thickness of '1.1811 in'"},
        {"no block known: not checked",
         with(true,
              [](FlipOpValues& v) {
                  // A zero block size switches off the fit checks. The depth of 50 is more than
                  // the usual block's 30 but within the range of 200, so it passes.
                  v.stockSize = Point();
                  v.facingDepth = 50;
              }),
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FailureText(CheckFlipOperations(c.values)), c.expected);
    }
}

}  // namespace

}  // namespace quick_flip_values_test
