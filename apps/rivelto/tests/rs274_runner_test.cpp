/*
 * Runs short G-code programs through the rs274 runner and checks the Rs274Run that comes back:
 * calls decoded into millimetres, the error and the block it quotes, comments and line numbers.
 * RunRs274 takes the program as text and RunRs274File takes a path, with options for the tool
 * table and the time limit. The tests share no state, as each starts its own run. Where a run
 * should succeed, Ok() is asserted before its calls are read. The checks that other program tests
 * rely on are themselves tried here on passing and failing programs.
 */
#include "support/rs274_runner.h"

#include "rv/point.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace rivelto::test::rs274_runner_test {
namespace {

using Kind = Rs274Call::Kind;

// A tolerance of 0 demands equal coordinates, since EXPECT_NEAR accepts a difference up to and
// including the tolerance. The expectations are not fatal, so one failure still reports the other
// axes.
void ExpectPoint(const Point& actual, const Point& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << actual;
}

// One program drawn twice, in millimetres and in inches: a tool change, a
// rapid, a plunge, a feed, a counter-clockwise and a clockwise arc.
struct UnitsCase {
    const char* name;
    std::string program;
    bool inches;
    double tolerance;  // mm on every length: rs274 prints four decimals in the program's units
};

TEST(Rs274Runner, DecodesMovesOfMillimetreAndInchProgramsIntoMillimetres)
{
    // Both programs describe the same path, so one set of expected millimetres serves both:
    // X0.3937008 in is 10 mm and F10 in/min is 254 mm/min. The tolerances follow from rounding to
    // four decimals: half of the last place is 0.00005 mm in the first program, but 0.00005 in, or
    // 0.00127 mm, in the second.
    const UnitsCase cases[] = {
        {"millimetres",
         "G17 G21 G90 G94\n(first tool)\nT3 M6\nS12000 M3\nG0 X10 Y0 Z5\nG1 Z-1 F254\nG1 X20 F508\n"
         "G3 X30 Y10 I0 J10\nG2 X40 Y0 I10 J0\nM5\nM2\n",
         false, 1e-4},
        {"inches",
         "G17 G20 G90 G94\n(first tool)\nT3 M6\nS12000 M3\nG0 X0.3937008 Y0 Z0.1968504\nG1 Z-0.0393701 F10\n"
         "G1 X0.7874016 F20\nG3 X1.1811024 Y0.3937008 I0 J0.3937008\nG2 X1.5748031 Y0 I0.3937008 J0\nM5\nM2\n",
         true, 0.0013},
    };
    for (const UnitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rs274Run run = RunRs274(c.program);
        ASSERT_TRUE(run.Ok()) << run.Describe() << "\n" << run.transcript;

        const auto units = run.Calls(Kind::Units);
        ASSERT_FALSE(units.empty());
        // Only the last units call is compared, which leaves room for earlier ones before the
        // program sets its own.
        EXPECT_EQ(units.back().flag, c.inches);
        const auto tools = run.Calls(Kind::ChangeTool);
        ASSERT_EQ(tools.size(), 1u);
        EXPECT_EQ(tools[0].value, 3);
        const auto speeds = run.Calls(Kind::SpindleSpeed);
        ASSERT_EQ(speeds.size(), 1u);
        EXPECT_EQ(speeds[0].value, 12000);
        const auto spindleOn = run.Calls(Kind::SpindleOn);
        ASSERT_EQ(spindleOn.size(), 1u);
        EXPECT_TRUE(spindleOn[0].flag);
        EXPECT_EQ(run.Comments(), std::vector<std::string>{"first tool"});
        EXPECT_EQ(run.Calls(Kind::ProgramEnd).size(), 1u);

        // Moves() holds traverses, feeds and arcs together in program order, so indexes 0 to 4 are
        // the G0, the two G1, the G3 and the G2.
        const auto moves = run.Moves();
        ASSERT_EQ(moves.size(), 5u);
        EXPECT_EQ(moves[0].kind, Kind::Traverse);
        ExpectPoint(moves[0].start, Point(0, 0, 0), 0);
        ExpectPoint(moves[0].end, Point(10, 0, 5), c.tolerance);

        EXPECT_EQ(moves[1].kind, Kind::Feed);
        // Zero tolerance even for inches: a move has to start at the very point where the previous
        // one ended, not at a separately rounded copy.
        ExpectPoint(moves[1].start, moves[0].end, 0);
        ExpectPoint(moves[1].end, Point(10, 0, -1), c.tolerance);
        EXPECT_NEAR(moves[1].feedRate, 254, 1e-9);
        EXPECT_EQ(moves[2].kind, Kind::Feed);
        EXPECT_NEAR(moves[2].feedRate, 508, 1e-9);

        EXPECT_EQ(moves[3].kind, Kind::Arc);
        // The plane is named by the axis normal to it, so G17 gives Z.
        EXPECT_EQ(moves[3].plane, 'Z');
        EXPECT_EQ(moves[3].turns, 1);  // counter-clockwise, less than a turn
        ExpectPoint(moves[3].start, Point(20, 0, -1), c.tolerance);
        ExpectPoint(moves[3].centre, Point(20, 10, -1), c.tolerance);
        ExpectPoint(moves[3].end, Point(30, 10, -1), c.tolerance);
        EXPECT_NEAR(moves[3].feedRate, 508, 1e-9);

        EXPECT_EQ(moves[4].kind, Kind::Arc);
        EXPECT_EQ(moves[4].turns, -1);  // clockwise
        ExpectPoint(moves[4].centre, Point(40, 10, -1), c.tolerance);
        ExpectPoint(moves[4].end, Point(40, 0, -1), c.tolerance);
    }
}

TEST(Rs274Runner, ReportsTheInterpreterError)
{
    struct Case {
        const char* name;
        std::string program;
        // The tool table the interpreter is given. The T7 row lists just 1 and 2, so that its tool
        // change fails.
        std::vector<int> tools;
        const char* message;  // part of rs274's message
        const char* block;    // the block it quotes; empty when it quotes none
    };
    // Each program breaks one rule. In the arc row the centre is (4, 0), which is 4 mm from the
    // start but 6 mm from the end at X10, so no circle about it passes through both.
    const Case cases[] = {
        {"feed without a feed rate", "G21\nG1 X1\nM2\n", Rs274Options::DefaultTools(), "zero feed rate", "G1 X1"},
        {"comment inside a comment", "G21\n(a (b) c)\nM2\n", Rs274Options::DefaultTools(), "Nested comment",
         "(a (b) c)"},
        {"tool missing from the table", "G21\nT7 M6\nM2\n", {1, 2}, "tool 7 not found", "T7 M6"},
        {"arc whose end is off its circle", "G21\nG1 X0 Y0 F100\nG2 X10 Y0 I4 J0\nM2\n",
         Rs274Options::DefaultTools(), "Radius to end of arc differs", "G2 X10 Y0 I4 J0"},
        {"no program end", "G21\nG0 X1\n", Rs274Options::DefaultTools(), "no percent sign or program end", ""},
        {"unknown word", "G21\nG1 X1 Q F100\nM2\n", Rs274Options::DefaultTools(), "", "G1 X1 Q F100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rs274Options options;
        options.tools = c.tools;
        const Rs274Run run = RunRs274(c.program, options);
        EXPECT_FALSE(run.Ok());
        EXPECT_NE(run.exitStatus, 0);
        EXPECT_FALSE(run.error.empty());
        // The message is matched as a part, since the error may carry more text around it, whereas
        // a quoted block has to match in full.
        EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
        if (*c.block) {
            EXPECT_EQ(run.errorBlock, c.block);
        }
    }
}

TEST(Rs274Runner, ReadsAFileWithCarriageReturnsAndLineNumbers)
{
    // The directory object has to outlive the run, which reads the program from a file inside it.
    const rv::test::ScratchDir scratch;
    const std::string file =
        scratch.Write("crlf.nc", "N10 G21 G90\r\nN12 G0 X1 Y2 Z3\r\nN14 ; Tool 1: End Mill (3 mm)\r\n(Facing)\r\n"
                                 "G1 Z0 F100\r\nN16 M30\r\n");
    const Rs274Run run = RunRs274File(file);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const auto moves = run.Moves();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].lineNumber, 12);
    // The G1 block has no N word, and -1 marks that; the move does not inherit 12 or 14 from the
    // blocks before it.
    EXPECT_EQ(moves[1].lineNumber, -1);
    ExpectPoint(moves[0].end, Point(1, 2, 3), 0);
    // rs274 passes on comments in parentheses; those after a semicolon it drops.
    EXPECT_EQ(run.Comments(), std::vector<std::string>{"Facing"});
}

TEST(Rs274Runner, ArcsOutsideTheXYPlaneKeepTheirAxes)
{
    // G18 (normal Y): from (10, 2, 0) about (0, 2, 0) to (0, 2, 10); then
    // G19 (normal X): from there about (0, 2, 0) to (0, -8, 0).
    const Rs274Run run = RunRs274("G21 G18\nG0 X10 Y2 Z0\nG2 X0 Z10 I-10 K0 F100\nG19\nG3 Y-8 Z0 J0 K-10\nM2\n");
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const auto arcs = run.Calls(Kind::Arc);
    // Both arcs have radius 10, and the first keeps Y at 2 throughout. That non-zero value shows
    // that the coordinate along the plane's normal is carried into centre and end, and would
    // expose swapped axes.
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].plane, 'Y');
    ExpectPoint(arcs[0].centre, Point(0, 2, 0), 1e-9);
    ExpectPoint(arcs[0].end, Point(0, 2, 10), 1e-9);
    EXPECT_EQ(arcs[1].plane, 'X');
    ExpectPoint(arcs[1].centre, Point(0, 2, 0), 1e-9);
    ExpectPoint(arcs[1].end, Point(0, -8, 0), 1e-9);
}

// The shared checks of written programs: each passes a program that keeps
// it and names the call of one that breaks it.
TEST(Rs274Runner, SharedChecksPassGoodProgramsAndCatchBadOnes)
{
    using Check = std::function<testing::AssertionResult(const Rs274Run&)>;
    // These wrappers fix the limits of each shared check, so that checks with different parameters
    // fit one table.
    const Check clean = [](const Rs274Run& run) { return RunsCleanly(run); };
    const Check safe = [](const Rs274Run& run) { return TraversesInXYAtSafeHeight(run, 5, 1e-3); };
    // Rates of 100 and 200 are allowed within 0.5, so F150 lies between them and has to be
    // rejected.
    const Check rates = [](const Rs274Run& run) { return FeedsCarryRates(run, {100, 200}, 0.5); };
    const Check floor = [](const Rs274Run& run) { return NothingBelow(run, -1, 1e-3); };
    // This floor lies above Z0, where the first move starts, so a check that counted that start
    // would wrongly reject a program staying at Z1 or higher.
    const Check above = [](const Rs274Run& run) { return NothingBelow(run, 1, 1e-3); };
    struct Case {
        const char* name;
        std::string program;
        Check check;
        bool passes;
    };
    // Several failing rows look right at their end points. The climbing rapid ends at Z5 but
    // leaves from Z0. The G18 arc from X0 to X10 has both ends at Z0, yet with centre X5 and
    // radius 5 its G2 direction dips to Z-5, below the floor of -1; the G3 twin rises to Z5
    // instead.
    const Case cases[] = {
        {"a clean program", "G21\nG0 Z5\nM2\n", clean, true},
        {"an interpreter error", "G21\nG1 X1\nM2\n", clean, false},
        {"no program end", "G21\nG0 Z5\n", clean, false},
        {"rapids in XY at the safe height, down and up along Z",
         "G21\nG0 Z5\nG0 X10 Y10\nG0 Z1\nG1 Z-1 F100\nG0 Z5\nG0 X0\nM2\n", safe, true},
        {"a rapid in XY below the safe height", "G21\nG0 Z5\nG0 Z1\nG0 X10\nM2\n", safe, false},
        {"a rapid that climbs while it moves in XY", "G21\nG0 X10 Y10 Z5\nM2\n", safe, false},
        {"cuts at the given rates, arcs included", "G21\nG1 Z-1 F100\nG1 X2 F200\nG2 X4 I1 J0\nM2\n", rates,
         true},
        {"a cut at another rate", "G21\nG1 Z-1 F100\nG1 X2 F150\nM2\n", rates, false},
        {"nothing below the floor", "G21\nG1 Z-1 F100\nG0 Z5\nM2\n", floor, true},
        {"a plunge below the floor", "G21\nG1 Z-1.1 F100\nM2\n", floor, false},
        {"the first move's start is the machine's, not the program's", "G21\nG0 Z5\nG1 Z1 F100\nM2\n", above, true},
        {"a later move below the floor", "G21\nG0 Z5\nG1 Z0.5 F100\nM2\n", above, false},
        {"a G18 arc that bulges up", "G21 G18\nG1 X0 Z0 F100\nG3 X10 Z0 I5 K0\nM2\n", floor, true},
        {"a G18 arc that dips between ends on the floor", "G21 G18\nG1 X0 Z0 F100\nG2 X10 Z0 I5 K0\nM2\n", floor,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rs274Run run = RunRs274(c.program);
        const testing::AssertionResult result = c.check(run);
        // The result is compared with the expected outcome instead of being asserted, because a
        // failed check is the right result for some rows.
        EXPECT_EQ(static_cast<bool>(result), c.passes) << result.message() << "\n" << run.transcript;
        if (!c.passes) {
            // A failing check also has to explain itself, as its message is what a test using it
            // prints.
            EXPECT_NE(std::string(result.message()), "");
        }
    }
}

TEST(Rs274Runner, StopsAnInterpreterThatDoesNotFinish)
{
    Rs274Options options;
    options.timeout = std::chrono::seconds(1);
    // The condition [1] stays true, so M2 is never reached and the one-second limit is what ends
    // the run.
    const Rs274Run run = RunRs274("G21\no100 while [1]\n#1 = [#1 + 1]\no100 endwhile\nM2\n", options);
    EXPECT_FALSE(run.Ok());
    // A timeout is reported through the same error field as the interpreter's own messages, so
    // callers have one place to look.
    EXPECT_NE(run.error.find("did not finish"), std::string::npos) << run.error;
}

}  // namespace
}  // namespace rivelto::test::rs274_runner_test
