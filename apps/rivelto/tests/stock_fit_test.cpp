// The rule every stock dialog keeps: the block holds the part. The 3-axis
// "Stock Dimensions" (the block as sizes and margins around the part) and
// the quick flip's (sizes only, the block centred on the part) judge the
// same block alike, each on its own field; the limit a message names is the
// least the field shows that passes, so typing it back is accepted.
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/stock_fields.h"
#include "dialog_logic/stock_fit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stock_fit_test {

namespace {

std::wstring FailureText(const std::optional<FieldFailure>& failure)
{
    return failure ? std::to_wstring(failure->field) + L" " + failure->message : L"";
}

// The 3-axis values of a block of the given size centred on the part.
StockValues Centred(const Point& part, const Point& block, bool mm)
{
    StockValues values;
    values.geometrySizeX = part.x;
    values.geometrySizeY = part.y;
    values.geometrySizeZ = part.z;
    values.displayMM = mm;
    ApplyStockSize(values, StockAxis::X, block.x);
    ApplyStockSize(values, StockAxis::Y, block.y);
    ApplyStockSize(values, StockAxis::Z, block.z);
    return values;
}

// One block, both dialogs. The part of the first rows is the turned part
// of a quick flip, 85.82 × 43.19 × 27.22; the expected limits are worked
// out by hand: the part's size rounded up to the digits the field shows.
TEST(StockFit, BothDialogsRefuseABlockSmallerThanThePartOnTheFieldOfItsAxis)
{
    const Point part(85.82, 43.19, 27.22);
    struct Case {
        const char* why;
        Point part;
        Point block;
        bool mm;
        std::wstring threeAxis;  // empty: accepted
        std::wstring quickFlip;
    } cases[] = {
        {"the part's own size", part, part, true, L"", L""},
        {"a block around the part", part, Point(100, 60, 40), true, L"", L""},
        {"80 wide for an 85.82 part", part, Point(80, 60, 40), true,
         L"0 X must not be less than '85.820 mm': the stock would be narrower than the part",
         L"0 Stock Width must not be less than '85.820 mm': the stock would be narrower than the part"},
        {"0.01 narrower in X", part, part - Point(0.01, 0, 0), true,
         L"0 X must not be less than '85.820 mm': the stock would be narrower than the part",
         L"0 Stock Width must not be less than '85.820 mm': the stock would be narrower than the part"},
        {"0.01 narrower in Y", part, part - Point(0, 0.01, 0), true,
         L"1 Y must not be less than '43.190 mm': the stock would be narrower than the part",
         L"1 Stock Height must not be less than '43.190 mm': the stock would be narrower than the part"},
        {"0.01 thinner", part, part - Point(0, 0, 0.01), true,
         L"2 Z must not be less than '27.220 mm': the stock would be thinner than the part",
         L"2 Stock Thickness must not be less than '27.220 mm': the stock would be thinner than the part"},
        {"smaller on two axes: the first told", part, part - Point(0, 0.01, 0.01), true,
         L"1 Y must not be less than '43.190 mm': the stock would be narrower than the part",
         L"1 Stock Height must not be less than '43.190 mm': the stock would be narrower than the part"},
        // The part's and the block's boxes come from float corners: a block
        // fitted to the part may fall short of it by far less than a
        // micrometre.
        {"short by a float's rounding", part, part - Point(2e-5, 2e-5, 2e-5), true, L"", L""},
        // 43.19 mm is 1.70039 in: the field takes 1.7004 in and not 1.7003.
        {"0.01 narrower in Y, in inches", part, part - Point(0, 0.01, 0), false,
         L"1 Y must not be less than '1.7004 in': the stock would be narrower than the part",
         L"1 Stock Height must not be less than '1.7004 in': the stock would be narrower than the part"},
        {"1.7003 in for a 43.19 part", part, Point(85.82, 1.7003 * 25.4, 27.22), false,
         L"1 Y must not be less than '1.7004 in': the stock would be narrower than the part",
         L"1 Stock Height must not be less than '1.7004 in': the stock would be narrower than the part"},
        {"1.7004 in, the limit shown", part, Point(85.82, 1.7004 * 25.4, 27.22), false, L"", L""},
        // A part of 85.8237 shows as 85.824 and no smaller block passes.
        {"85.823 for an 85.8237 part", Point(85.8237, 40, 20), Point(85.823, 40, 20), true,
         L"0 X must not be less than '85.824 mm': the stock would be narrower than the part",
         L"0 Stock Width must not be less than '85.824 mm': the stock would be narrower than the part"},
        {"85.824, the limit shown", Point(85.8237, 40, 20), Point(85.824, 40, 20), true, L"", L""},
        {"a part's size not known", Point(), Point(80, 60, 40), true, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FailureText(CheckStockAroundPart(Centred(c.part, c.block, c.mm))), c.threeAxis);
        FlipStockValues flip;
        flip.geometrySize = c.part;
        flip.stockSize = c.block;
        flip.displayMM = c.mm;
        EXPECT_EQ(FailureText(CheckFlipStock(flip)), c.quickFlip);
    }
}

// The 3-axis block is also placed: a margin below 0 puts the part out of
// the block on that side, whatever the sizes; it is refused on the
// margin's field (3 left ... 8 top). The part is 100 × 80 × 20 in a block
// 2 mm beyond it on every side.
TEST(StockFit, TheThreeAxisDialogRefusesAMarginBelowZeroOnItsField)
{
    struct Case {
        const char* why;
        StockSide side;
        double margin;   // that side's, its opposite taking up the change (the size kept)
        std::wstring expected;
    } cases[] = {
        {"left 0", StockSide::Left, 0.0, L""},
        {"left -0.01", StockSide::Left, -0.01,
         L"3 Left must not be less than '0.000 mm': the part would stand out of the stock"},
        {"right -0.01", StockSide::Right, -0.01,
         L"4 Right must not be less than '0.000 mm': the part would stand out of the stock"},
        {"front -0.01", StockSide::Front, -0.01,
         L"5 Front must not be less than '0.000 mm': the part would stand out of the stock"},
        {"back -0.01", StockSide::Back, -0.01,
         L"6 Back must not be less than '0.000 mm': the part would stand out of the stock"},
        {"bottom -0.01", StockSide::Bottom, -0.01,
         L"7 Bottom must not be less than '0.000 mm': the part would stand out of the stock"},
        {"top -0.01, the part's top above the block", StockSide::Top, -0.01,
         L"8 Top must not be less than '0.000 mm': the part would stand out of the stock"},
        {"the whole margin moved across: the other side 0", StockSide::Back, 4.0, L""},
        {"moved past it", StockSide::Back, 4.01,
         L"5 Front must not be less than '0.000 mm': the part would stand out of the stock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StockValues values = Centred(Point(100, 80, 20), Point(104, 84, 24), true);
        values.fixedStock = true;
        ApplyStockMargin(values, c.side, c.margin);
        EXPECT_EQ(FailureText(CheckStockAroundPart(values)), c.expected);
    }
}

}  // namespace

}  // namespace stock_fit_test
