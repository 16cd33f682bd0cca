// The stock dialog's linked fields: every edit keeps size = part size + the
// two margins on its axis; a size centres the part, a margin moves the size
// or, with the size fixed, the opposite margin; centring averages the two
// margins; fitting gives the part's box. And the values of a stock box
// around the part, and the box made back from them.
#include "dialog_logic/stock_fields.h"

#include <gtest/gtest.h>

#include <functional>

namespace stock_fields_test {

namespace {

// The part of the examples: 100 × 80 × 20 mm, from (10, 20, -20) to
// (110, 100, 0); the stock 2 mm beyond it on every side but the top (1 mm)
// and the bottom (3 mm).
const BoundingBox kPart(Point(10, 20, -20), Point(110, 100, 0));
const BoundingBox kStock(Point(8, 18, -23), Point(112, 102, 1));

struct Expected {
    double size[3];
    double margin[6];  // left, right, front, back, bottom, top
};

void ExpectValues(const StockValues& v, const Expected& e)
{
    // Sums of a few millimetre values: exact to well below a micrometre.
    constexpr double kTolerance = 1e-9;
    EXPECT_NEAR(v.stockSizeX, e.size[0], kTolerance);
    EXPECT_NEAR(v.stockSizeY, e.size[1], kTolerance);
    EXPECT_NEAR(v.stockSizeZ, e.size[2], kTolerance);
    EXPECT_NEAR(v.marginLeft, e.margin[0], kTolerance);
    EXPECT_NEAR(v.marginRight, e.margin[1], kTolerance);
    EXPECT_NEAR(v.marginFront, e.margin[2], kTolerance);
    EXPECT_NEAR(v.marginBack, e.margin[3], kTolerance);
    EXPECT_NEAR(v.marginBottom, e.margin[4], kTolerance);
    EXPECT_NEAR(v.marginTop, e.margin[5], kTolerance);
    for (StockAxis axis : {StockAxis::X, StockAxis::Y, StockAxis::Z}) {
        StockValues copy = v;
        const StockSide low = axis == StockAxis::X ? StockSide::Left
                              : axis == StockAxis::Y ? StockSide::Front
                                                     : StockSide::Bottom;
        EXPECT_NEAR(StockSize(copy, axis),
                    GeometrySize(copy, axis) + StockMargin(copy, low) + StockMargin(copy, OppositeSide(low)),
                    kTolerance)
            << "size = part size + both margins on every axis";
    }
}

TEST(StockFields, TheValuesOfAStockBoxAroundThePartAndTheBoxMadeBack)
{
    const StockValues values = StockValuesFromBoxes(kPart, kStock, false);
    EXPECT_FALSE(values.fixedStock);
    EXPECT_FALSE(values.displayMM);
    EXPECT_EQ(values.geometrySizeX, 100.0);
    EXPECT_EQ(values.geometrySizeY, 80.0);
    EXPECT_EQ(values.geometrySizeZ, 20.0);
    ExpectValues(values, {{104, 84, 24}, {2, 2, 2, 2, 3, 1}});
    const BoundingBox back = StockBoxFromValues(kPart, values);
    EXPECT_TRUE(back.IsValid()) << "a box the machine check can measure";
    EXPECT_EQ(back.min, kStock.min);
    EXPECT_EQ(back.max, kStock.max);

    // A stock that no longer holds the part (moved 30 mm to +X): the left
    // margin is negative, and the box comes back the same.
    const BoundingBox moved(Point(38, 18, -23), Point(142, 102, 1));
    const StockValues shifted = StockValuesFromBoxes(kPart, moved, true);
    ExpectValues(shifted, {{104, 84, 24}, {-28, 32, 2, 2, 3, 1}});
    EXPECT_EQ(StockBoxFromValues(kPart, shifted).min, moved.min);

    // The right, back and top margins enter the box only through the sizes.
    StockValues inconsistent = values;
    inconsistent.marginRight = 50;
    inconsistent.marginTop = -7;
    const BoundingBox built = StockBoxFromValues(kPart, inconsistent);
    EXPECT_EQ(built.min, kStock.min);
    EXPECT_EQ(built.max, kStock.max);
}

TEST(StockFields, EachEditKeepsTheOtherValuesConsistent)
{
    struct Case {
        const char* why;
        std::function<void(StockValues&)> edit;
        Expected expected;
    };
    const Case cases[] = {
        {"X size 120 centres the part in X; Y and Z untouched",
         [](StockValues& v) { ApplyStockSize(v, StockAxis::X, 120); },
         {{120, 84, 24}, {10, 10, 2, 2, 3, 1}}},
        {"Y size 70, smaller than the part: both Y margins -5",
         [](StockValues& v) { ApplyStockSize(v, StockAxis::Y, 70); },
         {{104, 70, 24}, {2, 2, -5, -5, 3, 1}}},
        {"Z size 30", [](StockValues& v) { ApplyStockSize(v, StockAxis::Z, 30); }, {{104, 84, 30}, {2, 2, 2, 2, 5, 5}}},
        {"fixed size, left +2: right -2, size kept",
         [](StockValues& v) {
             v.fixedStock = true;
             ApplyStockMargin(v, StockSide::Left, 4);
         },
         {{104, 84, 24}, {4, 0, 2, 2, 3, 1}}},
        {"free size, left +2: the size grows by 2",
         [](StockValues& v) { ApplyStockMargin(v, StockSide::Left, 4); },
         {{106, 84, 24}, {4, 2, 2, 2, 3, 1}}},
        {"free size, right margin", [](StockValues& v) { ApplyStockMargin(v, StockSide::Right, 7); },
         {{109, 84, 24}, {2, 7, 2, 2, 3, 1}}},
        {"fixed size, back margin: the front takes up the change",
         [](StockValues& v) {
             v.fixedStock = true;
             ApplyStockMargin(v, StockSide::Back, 5);
         },
         {{104, 84, 24}, {2, 2, -1, 5, 3, 1}}},
        {"free size, top margin 2: Z size 25", [](StockValues& v) { ApplyStockMargin(v, StockSide::Top, 2); },
         {{104, 84, 25}, {2, 2, 2, 2, 3, 2}}},
        {"fixed size, a bottom margin beyond the size turns the top negative",
         [](StockValues& v) {
             v.fixedStock = true;
             ApplyStockMargin(v, StockSide::Bottom, 30);
         },
         {{104, 84, 24}, {2, 2, 2, 2, 30, -26}}},
        {"free size, front margin negative", [](StockValues& v) { ApplyStockMargin(v, StockSide::Front, -4); },
         {{104, 78, 24}, {2, 2, -4, 2, 3, 1}}},
        {"centre Z of bottom 1 and top 5: 3 and 3, size kept",
         [](StockValues& v) {
             ApplyStockMargin(v, StockSide::Bottom, 1);
             ApplyStockMargin(v, StockSide::Top, 5);
             CentreStock(v, StockAxis::Z, v.marginBottom, v.marginTop);
         },
         {{104, 84, 26}, {2, 2, 2, 2, 3, 3}}},
        {"centre X of the margins as read", [](StockValues& v) { CentreStock(v, StockAxis::X, 0, 4); },
         {{104, 84, 24}, {2, 2, 2, 2, 3, 1}}},
        {"fit: the part's box, no margins", [](StockValues& v) { FitStockToGeometry(v); },
         {{100, 80, 20}, {0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StockValues values = StockValuesFromBoxes(kPart, kStock, true);
        c.edit(values);
        ExpectValues(values, c.expected);
    }
}

TEST(StockFields, SidesAndAxesPairUp)
{
    struct Case {
        StockSide side;
        StockSide opposite;
        StockAxis axis;
    };
    const Case cases[] = {
        {StockSide::Left, StockSide::Right, StockAxis::X},  {StockSide::Right, StockSide::Left, StockAxis::X},
        {StockSide::Front, StockSide::Back, StockAxis::Y},  {StockSide::Back, StockSide::Front, StockAxis::Y},
        {StockSide::Bottom, StockSide::Top, StockAxis::Z},  {StockSide::Top, StockSide::Bottom, StockAxis::Z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        EXPECT_EQ(OppositeSide(c.side), c.opposite);
        EXPECT_EQ(AxisOf(c.side), c.axis);
    }
}

}  // namespace

}  // namespace stock_fields_test
