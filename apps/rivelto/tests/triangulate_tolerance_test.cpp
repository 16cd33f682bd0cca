// The reduced relief export's tolerance bookkeeping: which tolerance the
// dialog shows next and whether the relief is reduced again, after a
// completed reduction, none, or one stopped by the user; the range check's
// messages at and beyond the limits, in millimetres and in inches.
#include "dialog_logic/triangulate_tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace triangulate_tolerance_test {

namespace {

TEST(TriangulateTolerance, ShownAndLastAfterEachRun)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* why;
        Dimension tolerance;  // the dialog's
        bool interrupted;
        double bestError;     // of the last scan, mm
        double heightRange;   // mm
        double shown;         // mm, the next dialog's and the last
    } const cases[] = {
        {"completed at 0.2 mm", Dimension::MM(0.2), false, 0.0, 3.0, 0.2},
        {"completed at 0.3 mm keeps its 4 decimals", Dimension::MM(0.3), false, 0.0, 3.0, 0.3},
        {"completed in inches, kept in mm", Dimension::Inch(0.01), false, 0.0, 3.0, 0.254},
        {"more decimals are cut, not rounded", Dimension::MM(0.123456), false, 0.0, 3.0, 0.1234},
        {"stopped: the largest error left, cut to 4 decimals", Dimension::MM(0.2), true, 0.876549, 3.0, 0.8765},
        {"stopped before any scan: the height range", Dimension::MM(0.2), true, -1.0, 2.5, 2.5},
        {"stopped with nothing above the tolerance: the height range", Dimension::MM(0.2), true, 0.0, 2.5, 2.5},
        {"stopped with cells under no triangle: the height range", Dimension::MM(0.2), true, inf, 2.5, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TriangulateTolerances t;
        EXPECT_TRUE(NeedsReduction(t, c.tolerance)) << "nothing reduced yet";
        UpdateTolerances(t, c.tolerance, c.interrupted, c.bestError, c.heightRange);
        EXPECT_NEAR(t.shown.GetMM(), c.shown, 1e-12);
        ASSERT_TRUE(t.last.has_value());
        EXPECT_EQ(*t.last, t.shown);
        // The tolerance shown, read back unchanged, needs no new reduction.
        EXPECT_FALSE(NeedsReduction(t, Dimension::MM(c.shown)));
        EXPECT_TRUE(NeedsReduction(t, Dimension::MM(c.shown + 0.0001)));
    }
}

TEST(TriangulateTolerance, FirstShowingAndLimits)
{
    const TriangulateTolerances t;
    EXPECT_EQ(t.shown, Dimension::MM(0.2));
    EXPECT_EQ(t.minimum, Dimension::MM(0.01));
    EXPECT_EQ(t.maximum, Dimension::MM(10.0));
    EXPECT_FALSE(t.last.has_value());

    struct Case {
        Dimension tolerance;
        std::wstring message;
    } const cases[] = {
        {Dimension::MM(10.0), L""},
        {Dimension::MM(0.01), L""},
        {Dimension::MM(0.2), L""},
        {Dimension::MM(10.0001), L"Tolerance must be less than 10.0000 mm"},
        {Dimension::MM(0.0099), L"Tolerance must be greater than 0.0100 mm"},
        // Compared as lengths: 0.4 in is 10.16 mm, 0.0003 in 0.00762 mm.
        {Dimension::Inch(0.3937), L""},
        {Dimension::Inch(0.4), L"Tolerance must be less than 10.0000 mm"},
        {Dimension::Inch(0.0003), L"Tolerance must be greater than 0.0100 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance.ToString(6, true));
        EXPECT_EQ(ToleranceRangeMessage(c.tolerance, t.minimum, t.maximum), c.message);
    }
}

}  // namespace

}  // namespace triangulate_tolerance_test
