/*
 * Pins the toolpath tuning values that free getter and setter functions share across the whole
 * process. One test reads the starting values, one checks that the default link distance is handed
 * out as a copy, and one drives the integer setters through a table of cases. Since the state
 * outlives each test, a case that writes must put the old value back, or a later check of the
 * starting values would fail.
 */
#include "camlib/toolpath_tuning.h"

#include "rv/dimension.h"

#include <gtest/gtest.h>

#include <functional>

namespace toolpath_tuning_test {

namespace {

// The values every calculation reads: exact constants, compared exactly.
TEST(ToolpathTuning, InitialValues)
{
    EXPECT_EQ(GetClGridMaxCells(), 500);
    EXPECT_EQ(GetClGridMinCells(), 30);
    EXPECT_EQ(GetMinPathLengthFactor(), 1.0);
    EXPECT_EQ(GetBendAngleDegrees(), 15.0);
    // 0.2 has no exact binary form, so this holds only for the double nearest to it; a computed
    // 0.6 / 3 would miss by the last bit.
    EXPECT_EQ(GetReduceToleranceFactor(), 0.2);
    EXPECT_EQ(GetDropAngleDegrees(), 2.0);
    EXPECT_EQ(GetGridToleranceDivisor(), 5.0);
    EXPECT_EQ(GetRefineMaxSlope(), 11.0);
    EXPECT_EQ(GetZEpsilon(), 1e-6);
    EXPECT_EQ(GetArcFitMinPoints(), 12);
    EXPECT_TRUE(GetPolygonModelOption());
    EXPECT_TRUE(GetReliefOption());
    EXPECT_EQ(GetArcFitMinLengthFactor(), 1.0);
    EXPECT_EQ(GetArcFitMinSweepDegrees(), 15.0);
    EXPECT_EQ(GetArcFitMinRadiusFactor(), 0.5);
    EXPECT_EQ(GetArcFitMaxRadiusFactor(), 100.0);
    EXPECT_EQ(GetOpDimensionFactor(), 2.0);
    EXPECT_EQ(GetReliefMinCells(), 300);
    EXPECT_EQ(GetRoughValueA(), 250.0);
    EXPECT_EQ(GetRoughToleranceFactor(), 2.0);
}

TEST(ToolpathTuning, DefaultLinkDistanceIsATenthOfAnInch)
{
    const Dimension d = GetDefaultLinkDistance();
    EXPECT_TRUE(d.IsInch());
    EXPECT_EQ(d.GetValue(), 0.1);
    EXPECT_NEAR(d.GetMM(), 2.54, 1e-12);  // 0.1 * 25.4 in double
    // A copy: changing it leaves the global length alone.
    Dimension copy = GetDefaultLinkDistance();
    copy.SetValue(7.0);
    // Fetched anew because d is itself a copy and would still read 0.1 if the global had changed.
    EXPECT_EQ(GetDefaultLinkDistance().GetValue(), 0.1);
}

// The three bounded setters raise a smaller value to their bound and keep a
// larger one. Each case restores the initial value.
struct BoundCase {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
    int initial;
    int given;
    int stored;
};

TEST(ToolpathTuning, BoundedSettersRaiseSmallValues)
{
    const BoundCase cases[] = {
        {"min cells 1 -> 3", SetClGridMinCells, GetClGridMinCells, 30, 1, 3},
        {"min cells -7 -> 3", SetClGridMinCells, GetClGridMinCells, 30, -7, 3},
        {"min cells 3 kept", SetClGridMinCells, GetClGridMinCells, 30, 3, 3},
        {"min cells 40 kept", SetClGridMinCells, GetClGridMinCells, 30, 40, 40},
        {"max cells 2 -> 4", SetClGridMaxCells, GetClGridMaxCells, 500, 2, 4},
        {"max cells 4 kept", SetClGridMaxCells, GetClGridMaxCells, 500, 4, 4},
        {"max cells 900 kept", SetClGridMaxCells, GetClGridMaxCells, 500, 900, 900},
        {"arc points 5 -> 10", SetArcFitMinPoints, GetArcFitMinPoints, 12, 5, 10},
        {"arc points 10 kept", SetArcFitMinPoints, GetArcFitMinPoints, 12, 10, 10},
        {"arc points 11 kept", SetArcFitMinPoints, GetArcFitMinPoints, 12, 11, 11},
        {"relief cells unbounded", SetReliefMinCells, GetReliefMinCells, 300, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, so a value left over from an earlier row stops the test here.
        ASSERT_EQ(c.get(), c.initial);
        c.set(c.given);
        // Not fatal, so the restore below still runs after a mismatch.
        EXPECT_EQ(c.get(), c.stored);
        // Goes through the same bounded setter, so each initial value must not lie under its
        // bound: 30 against 3, 500 against 4, 12 against 10.
        c.set(c.initial);
        EXPECT_EQ(c.get(), c.initial);
    }
}

}  // namespace

}  // namespace toolpath_tuning_test
