/*
 * Checks a sink that takes tool moves and sums three totals from them: cutting time in minutes,
 * cutting length and rapid length in mm. The table test sends a new sink the steps of one case,
 * either after a retract to the safe height or with no position known yet, and compares the totals
 * with lengths worked out by hand. Arcs are compared with a chord chain computed here in closed
 * form and, in a second test, with the true arc length. The last test covers the sink's answers
 * when no motion is sent.
 */
#include "output/calc_time_output.h"

#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/point.h"
#include "rv/rigid_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace calc_time_output_test {

namespace {

using Step = std::function<void(CCalcTimeOutput&)>;

// The length of the chord chain that stands for an arc of radius r and the
// given sweep (radians) when no chord may stray more than tolerance from it:
// k equal chords of 2 r sin(sweep / 2k), k the smallest count whose step
// stays within acos((r - tolerance) / r).
double ChordChainLength(double r, double sweep, double tolerance)
{
    // Rounding the count up keeps the step within the permitted angle. For r 10, a tolerance of
    // 0.001 and a quarter turn, acos(0.9999) is about 0.01414 and 1.5708 / 0.01414 about 111.07,
    // so k is 112.
    const double k = std::ceil(sweep / std::acos((r - tolerance) / r));
    return 2.0 * r * k * std::sin(sweep / (2.0 * k));
}

// Sends a stored move through its own Emit, so the drill and arc cases cover the calls a move
// record makes on the sink, not calls picked by the test.
void Emit(const CMove& move, CCalcTimeOutput& out)
{
    move.Emit(&out);
}

TEST(CCalcTimeOutput, TimesCuttingMotionAndMeasuresRapids)
{
    struct Case {
        const char* name;
        bool prime;  // SetSafeZ(safeZ) and a Retract before the rates, as the inspection command does
        double safeZ, feedRate, plungeRate;
        std::vector<Step> steps;
        double minutes, cutLength, rapidLength;
        double tolerance;  // on all three totals
        const char* why;
    };
    const double quarterChain = ChordChainLength(10.0, std::numbers::pi / 2.0, CCalcTimeOutput::kArcTolerance);
    // Primed cases start at (0, 0, safeZ). So the drill case goes from (0, 0, 5) to (6, 8, 5), a
    // rapid of 10 mm, then down to -5, 10 mm at 50 mm/min or 0.2 min. The reset case expects 0.3
    // min for its last 30 mm, so the feed rate of 100 has to outlive Reset.
    const Case cases[] = {
        {"a disabled operation sends nothing after the priming retract",
         true, 5, 100, 100, {}, 0, 0, 0, 0, "nothing is summed"},
        {"the first move of a new sink only sets the position",
         false, 5, 100, 100,
         {[](CCalcTimeOutput& o) { o.Feed(Point(100, 0, 0)); }, [](CCalcTimeOutput& o) { o.Feed(Point(100, 10, 0)); }},
         0.1, 10, 0, 1e-12, "one exact length"},
        {"with feed rate 0 feeds add length but no time",
         true, 5, 0, 100, {[](CCalcTimeOutput& o) { o.Feed(Point(3, 4, 5)); }}, 0, 5, 0, 1e-12, "one exact length"},
        {"a plunge of 10 mm at 100 mm/min starts from the safe height",
         true, 5, 1000, 100, {[](CCalcTimeOutput& o) { o.Plunge(-5); }}, 0.1, 10, 0, 1e-12, "one exact length"},
        {"an xy rapid keeps the height, the plunge after it starts there",
         true, 5, 1000, 100,
         {[](CCalcTimeOutput& o) { o.RapidXY(Point(10, 0, 0)); }, [](CCalcTimeOutput& o) { o.Plunge(-1); }},
         0.06, 6, 10, 1e-12, "exact lengths"},
        {"a drill record is timed as a plunge at the plunge rate",
         true, 5, 1000, 50,
         {[](CCalcTimeOutput& o) { o.RapidXY(Point(6, 8, 0)); }, [](CCalcTimeOutput& o) { Emit(CDrillMove(-5), o); }},
         0.2, 10, 10, 1e-12, "exact lengths"},
        {"a retract is cutting motion at the feed rate, not the plunge rate",
         true, 5, 200, 50, {[](CCalcTimeOutput& o) { o.Plunge(-5); }, [](CCalcTimeOutput& o) { o.Retract(); }},
         10.0 / 50 + 10.0 / 200, 20, 0, 1e-12, "exact lengths"},
        {"rapids count their 3-D length and no time",
         true, 5, 100, 100,
         {[](CCalcTimeOutput& o) { o.Rapid(Point(3, 4, -7)); }, [](CCalcTimeOutput& o) { o.RapidZ(1); }},
         0, 0, 13 + 8, 1e-12, "exact lengths"},
        {"a quarter arc of radius 10 at 100 mm/min is timed along its chords",
         true, 5, 100, 100,
         {[](CCalcTimeOutput& o) { o.Rapid(Point(10, 0, -1)); },
          [](CCalcTimeOutput& o) {
              // The arc starts where the rapid ended, so no joining stretch adds to the cut
              // length. That rapid ran from (0, 0, 5) to (10, 0, -1), hence the root of 100 + 36.
              Emit(CArcMoveXY(Pointf(10, 0, -1), Pointf(0, 10, -1), Pointf(0, 0, -1), true), o);
          }},
         quarterChain / 100, quarterChain, std::sqrt(136.0), 1e-9,
         "112 chords summed in another order than the closed form"},
        {"rotary moves, spindle speeds, the rapid rate, tools and comments change nothing",
         true, 5, 100, 100,
         {[](CCalcTimeOutput& o) { o.RotaryMove(90); }, [](CCalcTimeOutput& o) { o.SetSpindleSpeed(12000); },
          [](CCalcTimeOutput& o) { o.SetRapidRate(5000); },
          [](CCalcTimeOutput& o) { EXPECT_TRUE(o.ToolChange(MakeDefaultOperationTool())); },
          [](CCalcTimeOutput& o) { o.Comment("Facing"); }, [](CCalcTimeOutput& o) { o.Feed(Point(0, 0, -5)); }},
         0.1, 10, 0, 1e-12, "one exact length"},
        {"a feed rate set between moves times the moves after it",
         true, 5, 100, 100,
         {[](CCalcTimeOutput& o) { o.Feed(Point(0, 0, -5)); }, [](CCalcTimeOutput& o) { o.SetFeedRate(20); },
          [](CCalcTimeOutput& o) { o.Feed(Point(10, 0, -5)); }},
         0.1 + 0.5, 20, 0, 1e-12, "exact lengths"},
        {"reset zeroes the totals and the next move only sets the position",
         true, 5, 100, 100,
         {[](CCalcTimeOutput& o) { o.Feed(Point(0, 0, -5)); }, [](CCalcTimeOutput& o) { o.Rapid(Point(0, 9, 5)); },
          [](CCalcTimeOutput& o) { EXPECT_TRUE(o.Reset(1)); }, [](CCalcTimeOutput& o) { o.Feed(Point(40, 0, -5)); },
          [](CCalcTimeOutput& o) { o.Feed(Point(40, 30, -5)); }},
         0.3, 30, 0, 1e-12, "exact lengths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCalcTimeOutput out;
        out.SetUnits(1);
        out.SetFlags(1);
        if (c.prime) {
            // The height has to be set before the retract that goes to it. As the first move of
            // the sink, this retract sets the position and leaves the totals at zero.
            out.SetSafeZ(c.safeZ);
            out.Retract();
        }
        out.SetFeedRate(c.feedRate);
        out.SetPlungeRate(c.plungeRate);
        for (const Step& step : c.steps) step(out);
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(out.GetTime(), c.minutes, c.tolerance);
        EXPECT_NEAR(out.GetLength(), c.cutLength, c.tolerance);
        EXPECT_NEAR(out.GetRapidLength(), c.rapidLength, c.tolerance);
    }
}

TEST(CCalcTimeOutput, QuarterArcTakesJustUnderItsTrueLengthOverTheRate)
{
    CCalcTimeOutput out;
    out.SetSafeZ(5);
    out.Rapid(Point(10, 0, 0));
    out.SetFeedRate(100);
    // The centre comes first here, then start and end, unlike the CArcMoveXY record above, which
    // takes the centre third. The rapid before it is the sink's first move and just places the
    // tool at the arc's start.
    out.ArcXY(Point(0, 0, 0), Point(10, 0, 0), Point(0, 10, 0), true);
    const double arcMinutes = 5.0 * std::numbers::pi / 100.0;  // 15.708 mm at 100 mm/min
    EXPECT_LT(out.GetTime(), arcMinutes);
    // Chords within 0.001 mm of the arc are shorter than it by about
    // 0.0002 mm over the quarter; 0.2 mm is a bound no tolerance error reaches.
    EXPECT_GT(out.GetTime(), arcMinutes - 0.2 / 100.0);
}

// No move is sent in this test, so the zero totals at its end also show that the extents, the
// stock, a tool change and Start count as no motion. A null tool and a null stock must be
// accepted.
TEST(CCalcTimeOutput, AnswersOfTheSink)
{
    CCalcTimeOutput out;
    out.SetSafeZ(12.5);
    EXPECT_EQ(out.GetSafeZ(), 12.5);
    EXPECT_TRUE(out.SupportsRotaryAxis());
    EXPECT_FALSE(out.WantsProgramHeader());
    EXPECT_FALSE(out.IsOpen());
    EXPECT_TRUE(out.ToolChange(nullptr));
    EXPECT_TRUE(out.CommentText("Parallel Finish"));
    out.SetExtents(Point(0, 0, 0), Point(1, 1, 1));
    EXPECT_TRUE(out.SetStock(RigidTransform(), nullptr));
    EXPECT_TRUE(out.Start());
    EXPECT_EQ(out.GetTime(), 0.0);
    EXPECT_EQ(out.GetLength(), 0.0);
    EXPECT_EQ(out.GetRapidLength(), 0.0);
}

}  // namespace

}  // namespace calc_time_output_test
