// The program-zero dialog's choices without its window: where a position
// code puts the zero on the stock, where the nine spots of the picture sit
// and what they stand for, which spot a click hits, and which place of the
// stock a typed coordinate stands for.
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

// A coordinate typed as the dialog shows it (3 decimals in millimetres, 4
// in inches) is the place the dialog showed: a side or the middle of the
// stock, its code and its exact coordinate. More or fewer decimals than
// shown that read otherwise stay the user's own point.
TEST(ProgramZeroChoice, ACoordinateTypedAsTheDialogShowsAPlaceIsThatPlace)
{
    // The stock of the window test: shown as -39.046, 39.046 and so on.
    const Point min(-39.0457, -20.12349, -19.8431);
    const Point max(39.0457, 20.12349, 0.0);
    struct Case {
        const char* why;
        bool mm;
        ProgramZeroChoice typed;
        ProgramZeroChoice expected;
    };
    const Case cases[] = {
        {"the front left bottom corner as shown in mm", true, {Point(-39.046, -20.123, -19.843), 3, 3, 3},
         {min, 0, 0, 0}},
        {"the back right top corner as shown in mm", true, {Point(39.046, 20.123, 0), 3, 3, 3},
         {Point(max.x, max.y, 0), 1, 1, 1}},
        {"the centre, its middle height shown as -9.922", true, {Point(0, 0, -9.922), 3, 3, 3},
         {Point(0, 0, (min.z + max.z) / 2), 2, 2, 2}},
        {"the exact corner", true, {min, 3, 3, 3}, {min, 0, 0, 0}},
        {"a zero shown as -0.000 is the middle", true, {Point(-0.0002, 0.0004, -19.8431), 3, 3, 3},
         {Point(0, 0, min.z), 2, 2, 0}},
        {"a digit fewer than shown is the user's own", true, {Point(-39.05, -20.12, -19.84), 3, 3, 3},
         {Point(-39.05, -20.12, -19.84), 3, 3, 3}},
        {"half a shown digit off is the user's own", true, {Point(-39.0452, 0.0006, 0), 3, 3, 1},
         {Point(-39.0452, 0.0006, 0), 3, 3, 1}},
        // -39.0457 mm is -1.537232 in, shown as -1.5372 in.
        {"the corner as shown in inches", false,
         {Point(-1.5372 * 25.4, -0.7923 * 25.4, -0.7812 * 25.4), 3, 3, 3}, {min, 0, 0, 0}},
        {"three decimals in inches are the user's own", false, {Point(-1.537 * 25.4, 0, 0), 3, 3, 3},
         {Point(-1.537 * 25.4, 0, 0), 3, 2, 1}},
        {"axes placed by their codes are left as they are", true, {Point(-39.046, 5, -19.843), 2, 1, 3},
         {Point(-39.046, 5, min.z), 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ProgramZeroChoice choice = c.typed;
        MatchTypedPlaces(choice, min, max, c.mm);
        EXPECT_EQ(choice.xMode, c.expected.xMode);
        EXPECT_EQ(choice.yMode, c.expected.yMode);
        EXPECT_EQ(choice.zMode, c.expected.zMode);
        // A matched place is the stock's own coordinate, not the one typed.
        EXPECT_EQ(choice.offset.x, c.expected.offset.x);
        EXPECT_EQ(choice.offset.y, c.expected.offset.y);
        EXPECT_EQ(choice.offset.z, c.expected.offset.z);
    }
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
