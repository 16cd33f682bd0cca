// The program-zero dialog's choices without its window: where a position
// code puts the zero on the stock, where the nine spots of the picture sit
// and what they stand for, and which spot a click hits.
#include "dialog_logic/program_zero_choice.h"

#include <gtest/gtest.h>

namespace program_zero_choice_test {

namespace {

TEST(ProgramZeroChoice, ACodePutsTheZeroOnTheStockInTheUnitOfItsMinimum)
{
    struct Case {
        const char* why;
        int code;
        Dimension min, max;
        Dimension expected;
        double tolerance;  // in the expected length's unit
    };
    const Case cases[] = {
        {"bottom", kZeroAtMinimum, Dimension::MM(-20), Dimension::MM(0), Dimension::MM(-20), 0},
        {"top", kZeroAtMaximum, Dimension::MM(-20), Dimension::MM(0), Dimension::MM(0), 0},
        {"middle", kZeroAtCentre, Dimension::MM(-20), Dimension::MM(0), Dimension::MM(-10), 0},
        // The inch display of the same stock: -10 mm is -0.3937 in (to the
        // rounding of the 1/25.4 factor).
        {"middle in inches", kZeroAtCentre, Dimension::Inch(-20 / 25.4), Dimension::Inch(0),
         Dimension::Inch(-10 / 25.4), 1e-12},
        {"a maximum in other units comes back in the minimum's", kZeroAtMaximum, Dimension::MM(0), Dimension::Inch(1),
         Dimension::MM(25.4), 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Dimension placed = CodedCoordinate(c.code, c.min, c.max);
        EXPECT_EQ(placed.GetUnits(), c.min.GetUnits());
        EXPECT_NEAR(placed.GetValue(), c.expected.GetValue(), c.tolerance);
    }
    EXPECT_EQ(CodedCoordinate(kZeroAtCentre, Dimension::Inch(-20 / 25.4), Dimension::Inch(0)).ToString(4, true),
              "-0.3937 in");
}

TEST(ProgramZeroChoice, NineSpotsOnTheTopFaceEachStandingForAPairOfCodes)
{
    struct Case {
        int x, y;  // with the picture's corner at (10, 20)
        int xCode, yCode;
    };
    const Case cases[] = {
        {73, 27, 0, 1},  {133, 27, 2, 1}, {193, 27, 1, 1},  // back edge
        {43, 57, 0, 2},  {103, 57, 2, 2}, {163, 57, 1, 2},  // middle
        {13, 87, 0, 0},  {73, 87, 2, 0},  {133, 87, 1, 0},  // front edge
    };
    const std::vector<PictureSpot> spots = PlaceSpots(10, 20);
    ASSERT_EQ(spots.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(spots[static_cast<std::size_t>(i)].x, c.x);
        EXPECT_EQ(spots[static_cast<std::size_t>(i)].y, c.y);
        EXPECT_FALSE(spots[static_cast<std::size_t>(i)].selected);
        EXPECT_EQ(ProgramZeroSpotPlaces()[static_cast<std::size_t>(i)].xCode, c.xCode);
        EXPECT_EQ(ProgramZeroSpotPlaces()[static_cast<std::size_t>(i)].yCode, c.yCode);
        EXPECT_EQ(SpotOfCodes(c.xCode, c.yCode), i);
    }
    EXPECT_EQ(SpotOfCodes(0, 0), 6) << "a new job's codes: the front left corner";
    EXPECT_EQ(SpotOfCodes(3, 0), -1);
    EXPECT_EQ(SpotOfCodes(0, 3), -1);
    EXPECT_EQ(SpotOfCodes(3, 3), -1);
    EXPECT_EQ(SpotOfCodes(5, 0), -1) << "a pair without a spot";
}

TEST(ProgramZeroChoice, AClickHitsTheFirstSpotWithin25PixelsOfItsOwnPoint)
{
    EXPECT_EQ(CentredPictureOffset(200, 200), 0);
    EXPECT_EQ(CentredPictureOffset(200, 150), 25);
    EXPECT_EQ(CentredPictureOffset(200, 0), 100) << "no picture: the panel's centre";
    EXPECT_EQ(CentredPictureOffset(200, 203), -1) << "truncated towards zero, not floored";
    EXPECT_EQ(CentredPictureOffset(120, 117), 1);

    const std::vector<PictureSpot> spots = PlaceSpots(0, 0);
    struct Case {
        const char* why;
        int x, y;
        int hit;
    };
    const Case cases[] = {
        {"on spot 6's point", 3, 67, 6},
        {"24 pixels right of spot 6", 27, 67, 6},
        {"25 pixels right: a miss", 28, 67, -1},
        {"15 and 20 away (25 exactly): a miss", 18, 87, -1},
        {"the radio picture's centre hits the spot itself", 100, 44, 4},
        {"between spots 0 and 3, nearer 3: the first in list order", 47, 22, 0},
        {"far from every spot", 199, 119, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(HitSpot(spots, c.x, c.y), c.hit);
    }
}

}  // namespace

}  // namespace program_zero_choice_test
