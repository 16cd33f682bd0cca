// The G-code writer: what each move and setting writes, unit conversion,
// tool changes, comments, the program's start and end, the file it writes
// (CR LF, FILENAME and PATHNAME, no half file after a fault, a failed write
// or an abandoned output).
#include "output/post_output.h"

#include "camlib/tool.h"

#include "rv/point.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/file_size_limit.h"
#include "support/rs274_runner.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace post_output_test {

namespace {

using rivelto::test::RunRs274;
using rivelto::test::Rs274Run;
using rivelto::test::RunsCleanly;
using rv::test::ScratchDir;

// Neither value has a G-code form. The fault cases pass them to moves and settings to check that
// the program fails rather than printing them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Templates under the default formats: every variable printed on every use,
// coordinates with three decimals, rates and speeds whole.
constexpr const char* kTemplates =
    "START = %\n"
    "END = M30\n"
    "RAPID_RATE_MOVE = G0 [X] [Y] [Z]\n"
    "FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\n"
    "CW_ARC_MOVE = G2 [X] [Y] [I] [J] [F]\n"
    "CCW_ARC_MOVE = G3 [X] [Y] [I] [J] [F]\n"
    "RETRACT_MOVE = G0 [Z]\n"
    "TOOLCHANGE = [T] M6 [S]\n"
    "COMMENT_START = (\n"
    "COMMENT_END = )\n";

// The UNITS line goes first and the given lines follow it. Passing lines replaces the default
// templates as a whole, so a caller that does so brings its own FEED_RATE_MOVE and END.
std::string Mm(const std::string& lines = kTemplates)
{
    return "UNITS = MM\n" + lines;
}

// Only the program's units change: the calls still pass millimetres unless a case calls
// SetUnits(0), so these cases show the division by 25.4.
std::string Inch(const std::string& lines = kTemplates)
{
    return "UNITS = INCH\n" + lines;
}

std::string ShippedPost(const std::string& name)
{
    return rivelto::test::PostsFolder() + "/" + name;
}

// A writer with the configuration read, feeding at 254 mm/min and plunging
// at 127 (10 and 5 inches per minute: whole numbers in either unit); the
// test fails when it cannot be read.
std::unique_ptr<CPostOutput> Writer(const std::string& config)
{
    // The argument is the tolerance for arcs written as chords. A test that needs another
    // tolerance builds its writer directly.
    auto writer = std::make_unique<CPostOutput>(Dimension::MM(0.01));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. After a failed read the caller still gets the
    // writer, so further failures may follow this one.
    EXPECT_TRUE(writer->LoadPostText(config.c_str())) << ToNarrow(writer->GetError());
    writer->SetFeedRate(254);
    writer->SetPlungeRate(127);
    return writer;
}

// Each call makes a new object, so two calls with the same arguments give equal tools at different
// addresses; the tool change case needs that to tell equality of values from identity. The lengths
// are fixed, so tools differ in number, speed and diameter alone.
std::shared_ptr<CTool> Tool(int number, int rpm, double diameter)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetToolNumber(number);
    tool->SetDiameter(diameter);
    tool->SetFluteLength(20);
    tool->SetOverallLength(50);
    tool->SetRPM(rpm);
    return tool;
}

// Turns the memory copy into the bytes expected in the file: "%\nM30\n" becomes "%\r\nM30\r\n".
// The input must have bare line feeds, since a CR already there would be doubled.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Counts matches that do not overlap, as the search goes on behind each match. The part must not
// be empty: the search would then stay at one place and never end.
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The line feeds are dropped, and one at the very end adds no empty line: "a\nb\n" gives two lines
// and an empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- What each call writes --------------------------------------------------------

struct WriteCase {
    const char* name;
    std::string config;
    // Runs on a writer that is open in memory and already has Writer's rates, so a case that sets
    // no rate gets F254 in millimetres or F10 in inches for a feed.
    std::function<void(CPostOutput&)> drive;
    std::string expected;  // the memory copy afterwards
};

TEST(CPostOutput, WritesEachCallThroughItsTemplateInTheConfigurationsUnits)
{
    const WriteCase cases[] = {
        {"an inch program's first feed: millimetres and mm/min become inches and inches/min",
         Inch(),
         [](CPostOutput& w) {
             // 25.4 mm is one inch, so X is 25.4 / 25.4 = 1, Z is -2.54 / 25.4 = -0.1 and the rate
             // is 254 / 25.4 = 10.
             w.SetFeedRate(254);
             w.Feed(Point(25.4, 50.8, -2.54));
         },
         "G1 X1.000 Y2.000 Z-0.100 F10\n"},
        {"a rapid along Z after a feed keeps the feed's X and Y",
         Mm(),
         [](CPostOutput& w) {
             w.SetFeedRate(100);
             w.Feed(Point(1, 2, 0));
             // Only a height is passed. The template prints X and Y on every use, so the writer
             // has to supply them from the feed before.
             w.RapidZ(5);
         },
         "G1 X1.000 Y2.000 Z0.000 F100\nG0 X1.000 Y2.000 Z5.000\n"},
        {"a rapid in XY keeps the last height, whatever the target's z",
         Inch(),
         [](CPostOutput& w) {
             // This feed sets the height to keep, -25.4 mm or -1 inch. The 99 in the next call
             // would print as Z3.898 if the target's z were used.
             w.Feed(Point(0, 0, -25.4));
             w.RapidXY(Point(25.4, 50.8, 99));
         },
         "G1 X0.000 Y0.000 Z-1.000 F10\nG0 X1.000 Y2.000 Z-1.000\n"},
        {"a clockwise arc from where the writer stands: the end, and the centre less the start",
         Mm(),
         [](CPostOutput& w) {
             w.SetFeedRate(300);
             w.Rapid(Point(10, 0, 0));
             w.ArcXY(Point(0, 0, 0), Point(10, 0, 0), Point(0, 10, 0), false);
         },
         "G0 X10.000 Y0.000 Z0.000\nG2 X0.000 Y10.000 I-10.000 J0.000 F300\n"},
        {"a counter-clockwise arc in inches",
         Inch(),
         [](CPostOutput& w) {
             w.SetFeedRate(127);
             w.Rapid(Point(50.8, 0, -1));
             w.ArcXY(Point(25.4, 0, -1), Point(50.8, 0, -1), Point(25.4, 25.4, -1), true);
         },
         "G0 X2.000 Y0.000 Z-0.039\nG3 X1.000 Y1.000 I-1.000 J0.000 F5\n"},
        {"a retract goes to the safe height in the program's units; the sink answers it as given",
         Inch(),
         [](CPostOutput& w) {
             w.SetSafeZ(12.7);
             // The getter must give back the 12.7 mm that was set, although the retract prints it
             // as 12.7 / 25.4 = 0.5 inch.
             EXPECT_EQ(w.GetSafeZ(), 12.7);
             w.Retract();
         },
         "G0 Z0.500\n"},
        {"inch input into a millimetre program",
         Mm(),
         [](CPostOutput& w) {
             // From here on input counts as inches: -0.5 becomes -12.7 mm, and 2 inches per minute
             // become 50.8 mm/min, printed as F51 because rates have no decimals. X and Y are zero
             // since nothing has moved yet.
             w.SetUnits(0);
             w.SetPlungeRate(2);
             w.Plunge(-0.5);
         },
         "G1 X0.000 Y0.000 Z-12.700 F51\n"},
        {"a drill is a plunge at the plunge rate",
         Mm(),
         [](CPostOutput& w) {
             w.SetPlungeRate(80);
             // A different feed rate, set after the plunge rate, shows that the drill takes its
             // own rate and not the one set last.
             w.SetFeedRate(500);
             w.Drill(-4);
         },
         "G1 X0.000 Y0.000 Z-4.000 F80\n"},
        {"an expanded line that is a bare line feed is not written",
         Mm("FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M30\nSTART = [TOOLDESC]\n"),
         [](CPostOutput& w) { w.Start(); },
         ""},
        {"a spindle speed through the default CHANGERPM",
         Mm(),
         [](CPostOutput& w) { w.SetSpindleSpeed(0); },
         "S0\n"},
        {"one tool change for equal tools, another for a new speed or a new tool",
         Mm(),
         [](CPostOutput& w) {
             // The result tells whether the tool was accepted, not whether a line was written:
             // five calls return true, yet three lines come out. A null tool is refused and writes
             // nothing.
             auto first = Tool(1, 12000, 6);
             EXPECT_TRUE(w.ToolChange(first));
             EXPECT_TRUE(w.ToolChange(first));               // the very same object
             EXPECT_TRUE(w.ToolChange(Tool(1, 12000, 6)));   // an equal copy
             EXPECT_TRUE(w.ToolChange(Tool(1, 16000, 6)));   // the same tool at a new speed
             EXPECT_TRUE(w.ToolChange(Tool(2, 16000, 3)));   // another tool
             EXPECT_FALSE(w.ToolChange(nullptr));
         },
         "T1 M6 S12000\nT1 M6 S16000\nT2 M6 S16000\n"},
        {"a tool object given a new speed after it was written is a new tool change",
         Mm(),
         [](CPostOutput& w) {
             auto tool = Tool(1, 12000, 6);
             w.ToolChange(tool);
             // The change is made through the pointer the writer was given. A writer that only
             // compared the pointer, or the object with itself, would see no difference and leave
             // out the new speed.
             tool->SetRPM(18000);
             w.ToolChange(tool);
         },
         "T1 M6 S12000\nT1 M6 S18000\n"},
        {"a comment inside parentheses cannot hold parentheses of its own",
         Mm(),
         [](CPostOutput& w) { EXPECT_TRUE(w.CommentText("Rough (6 mm)")); },
         "(Rough <6 mm>)\n"},
        {"a comment after a semicolon keeps its parentheses",
         Mm("FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M30\nCOMMENT_START = \"; \"\n"),
         [](CPostOutput& w) { EXPECT_TRUE(w.CommentText("Rough (6 mm)")); },
         "; Rough (6 mm)\n"},
        {"a comment mark that closes its parenthesis leaves the text alone",
         Mm("FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M30\nCOMMENT_START = \"(note) \"\n"),
         [](CPostOutput& w) { EXPECT_TRUE(w.CommentText("Rough (6 mm)")); },
         "(note) Rough (6 mm)\n"},
        {"nothing but START and END from Start and Close",
         Mm(),
         [](CPostOutput& w) {
             EXPECT_TRUE(w.Start());
             EXPECT_TRUE(w.Close());
         },
         "%\nM30\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = Writer(c.config);
        ASSERT_TRUE(writer->OpenMemory());
        c.drive(*writer);
        // The text is read without closing the writer, so M30 appears only where the case itself
        // calls Close.
        EXPECT_EQ(writer->GetText(), c.expected);
        EXPECT_EQ(writer->GetOutputError(), L"");
    }
}

TEST(CPostOutput, ArcsBecomeFeedsWhenEitherArcTemplateIsMissing)
{
    struct Case {
        const char* name;
        Dimension tolerance;
        int segments;  // ceil(quarter turn / (2 asin(sqrt(tolerance / 2r)))) for r = 10 mm
    };
    // For 0.01 mm: 0.01 / 20 = 0.0005, its root is 0.02236, and twice the arcsine is 0.0447
    // radians a chord; the quarter turn of 1.5708 holds 35.1 of these, so 36. For 0.01 inch, 0.254
    // mm gives 0.2259 radians and 6.95, so 7. Taken as 0.01 mm by mistake, the second case would
    // give 36.
    const Case cases[] = {
        {"0.01 mm", Dimension::MM(0.01), 36},
        {"0.01 inch, taken in millimetres", Dimension::Inch(0.01), 7},
    };
    // Only CW_ARC_MOVE: a configuration without both directions has no arcs.
    const std::string config = Mm("FIRST_FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nFEED_RATE_MOVE = G1 [X] [Y] [Z]\n"
                                  "CW_ARC_MOVE = G2 [X] [Y] [I] [J]\nEND = M30\n");
    for (const Case& c : cases) {
        for (const bool ccw : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ccw ? ", counter-clockwise" : ", clockwise"));
            CPostOutput writer(c.tolerance);
            ASSERT_TRUE(writer.LoadPostText(config.c_str()));
            ASSERT_TRUE(writer.OpenMemory());
            writer.SetFeedRate(100);
            // Start and end change places with the direction, so both directions sweep the same
            // quarter, where x and y are not negative. The checks on each line rely on that.
            const Point start = ccw ? Point(10, 0, -1) : Point(0, 10, -1);
            const Point end = ccw ? Point(0, 10, -1) : Point(10, 0, -1);
            writer.ArcXY(Point(0, 0, -1), start, end, ccw);
            const auto lines = Lines(writer.GetText());
            // One line more than the chords: the writer has not moved yet, so it first feeds to
            // the arc's start.
            ASSERT_EQ(static_cast<int>(lines.size()), c.segments + 1);
            // FIRST_FEED_RATE_MOVE prints the rate and FEED_RATE_MOVE does not, so F100 stands on
            // the first line and the last one has none.
            EXPECT_EQ(lines.front(), ccw ? "G1 X10.000 Y0.000 Z-1.000 F100" : "G1 X0.000 Y10.000 Z-1.000 F100");
            EXPECT_EQ(lines.back(), ccw ? "G1 X0.000 Y10.000 Z-1.000" : "G1 X10.000 Y0.000 Z-1.000");
            for (const std::string& line : lines) {
                double x = 0, y = 0, z = 0;
                ASSERT_EQ(std::sscanf(line.c_str(), "G1 X%lf Y%lf Z%lf", &x, &y, &z), 3) << line;
                // Three decimals put each coordinate off by up to 0.0005, which moves the radius
                // by up to about 0.0007; 0.001 leaves room for that and for little else.
                EXPECT_NEAR(std::hypot(x, y), 10.0, 0.001) << line;  // on the arc, to the printed precision
                EXPECT_GE(x, -0.0005) << line;                        // within the quarter swept
                EXPECT_GE(y, -0.0005) << line;
            }
        }
    }
}

// An arc is written as G2/G3 only where the numbers printed give a
// controller the arc meant; otherwise as chords within the arc tolerance
// (0.01 mm here), each a G1 to a point on the arc.
TEST(CPostOutput, AnArcWhosePrintedNumbersMeanAnotherArcIsWrittenAsChords)
{
    const struct {
        const char* why;
        Point from;  // where the writer stands
        Point centre, start, end;
        bool ccw;
        std::vector<std::string> lines;  // what the arc writes; "..." stands for chords between
    } cases[] = {
        {"a chord of 0.0004 mm on a radius of 50: the ends print alike, the arc is no circle but a line",
         Point(50, 0, -1), Point(0, 0, -1), Point(50, 0, -1), Point(49.9999999984, 0.0004, -1), true,
         {"G1 X50.000 Y0.000 Z-1.000 F254", "G1 X50.000 Y0.000 Z-1.000 F254"}},
        {"the same ends meant as a full circle",
         Point(50, 0, -1), Point(0, 0, -1), Point(50, 0, -1), Point(50, 0, -1), true,
         {"G3 X50.000 Y0.000 I-50.000 J0.000 F254"}},
        {"an arc that starts away from where the writer stands: a line to its start, then chords",
         Point(0, 0, -1), Point(0, 0, -1), Point(10, 0, -1), Point(0, -10, -1), false,
         {"G1 X10.000 Y0.000 Z-1.000 F254", "...", "G1 X0.000 Y-10.000 Z-1.000 F254"}},
        {"a quarter of a circle of 10 mm",
         Point(10, 0, -1), Point(0, 0, -1), Point(10, 0, -1), Point(0, 10, -1), true,
         {"G3 X0.000 Y10.000 I-10.000 J0.000 F254"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto writer = Writer(Mm());
        ASSERT_TRUE(writer->OpenMemory());
        writer->Rapid(c.from);
        // The length before the arc is kept so that the rapid's line can be cut off and the arc's
        // own lines compared alone.
        const std::size_t before = writer->GetText().size();
        writer->ArcXY(c.centre, c.start, c.end, c.ccw);
        const std::vector<std::string> lines = Lines(writer->GetText().substr(before));
        // Stops the test before front and back are called on an empty list.
        ASSERT_GE(lines.size(), c.lines.size());
        if (c.lines.size() == 3 && c.lines[1] == "...") {
            // A quarter of radius 10 at 0.01 mm takes 36 chords and the line to the start. The
            // exact count is checked in the test above, so here a lower bound is enough.
            EXPECT_GT(lines.size(), 10u);
            EXPECT_EQ(lines.front(), c.lines.front());
            EXPECT_EQ(lines.back(), c.lines.back());
            for (const std::string& line : lines) EXPECT_EQ(line.substr(0, 3), "G1 ") << line;
        } else {
            EXPECT_EQ(lines, c.lines);
        }
        EXPECT_TRUE(writer->Close());
    }
}

TEST(CPostOutput, AClosedWriterWritesNothingAndClosesOnce)
{
    auto writer = Writer(Mm());
    // Never opened: the start is refused, moves and comments write nothing,
    // a close has nothing to end.
    EXPECT_FALSE(writer->Start());
    EXPECT_FALSE(writer->CommentText("note"));
    EXPECT_FALSE(writer->ToolChange(Tool(1, 1000, 6)));
    writer->Feed(Point(1, 2, 3));
    writer->SetSpindleSpeed(1000);
    EXPECT_FALSE(writer->SupportsRotaryAxis());
    // Closing a writer that was never opened succeeds: there is no program that could have failed.
    EXPECT_TRUE(writer->Close());
    EXPECT_EQ(writer->GetText(), "");

    ASSERT_TRUE(writer->OpenMemory());
    EXPECT_FALSE(writer->OpenMemory()) << "an open writer is not opened again";
    EXPECT_TRUE(writer->Start());
    writer->Feed(Point(1, 2, 3));
    EXPECT_TRUE(writer->Close());
    // The second close succeeds too, but must not write a second M30; the text compared below
    // holds one.
    EXPECT_TRUE(writer->Close());
    writer->SetSpindleSpeed(0);  // after the end: not part of the program
    EXPECT_FALSE(writer->Start());
    EXPECT_EQ(writer->GetText(), "%\nG1 X1.000 Y2.000 Z3.000 F254\nM30\n");
}

// ---- The file -------------------------------------------------------------------------

TEST(CPostOutput, TheFileHasCrLfLineEndsAndTheMemoryCopyBareLineFeeds)
{
    ScratchDir dir;
    const std::string path = dir.File("part.nc");
    auto writer = Writer(Mm());
    ASSERT_TRUE(writer->OpenFile(ToWide(path)));
    EXPECT_EQ(writer->GetPathName(), ToWide(path));
    EXPECT_TRUE(writer->Start());
    EXPECT_TRUE(writer->ToolChange(Tool(1, 12000, 6)));
    // A line feed inside a comment would leave the rest of the text as a line of G-code. It is
    // written as a blank, which gives "(two lines)".
    writer->CommentText("two\nlines");
    writer->SetFeedRate(300);
    writer->Feed(Point(1, 2, 3));
    writer->ArcXY(Point(0, 2, 3), Point(1, 2, 3), Point(-1, 2, 3), true);
    writer->SetSpindleSpeed(0);
    EXPECT_EQ(rv::test::ScratchDir::Read(path), "") << "nothing at the path before Close";
    ASSERT_TRUE(writer->Close()) << ToNarrow(writer->GetOutputError());

    const std::string memory = writer->GetText();
    EXPECT_EQ(memory,
              "%\nT1 M6 S12000\n(two lines)\nG1 X1.000 Y2.000 Z3.000 F300\nG3 X-1.000 Y2.000 I-1.000 J0.000 F300\n"
              "S0\nM30\n");
    const std::string file = rv::test::ScratchDir::Read(path);
    // The file is compared with the memory copy as a whole, so the two may differ in their line
    // ends and nowhere else.
    EXPECT_EQ(file, Crlf(memory));
    EXPECT_EQ(CountOf(file, "\n"), CountOf(file, "\r\n"));
    EXPECT_EQ(dir.Listing(), "part.nc") << "no temporary file is left";
}

TEST(CPostOutput, FileNameAndPathNameSplitAtTheLastSeparator)
{
    ScratchDir dir;
    struct Case {
        const char* name;
        std::wstring path;      // as the user gave it
        std::string file;       // [FILENAME]
        std::string folder;     // [PATHNAME]
        std::string created;    // the file made in the scratch folder
    };
    const std::wstring base = ToWide(dir.Path());
    // On Linux a backslash is an ordinary character in a file name, so the second case makes a
    // file called job\part.nc in the scratch folder although the variables split there. In the
    // third, the literal is broken after \xa8 because the c that follows would be read as another
    // hex digit.
    const Case cases[] = {
        {"a slash", base + L"/part.nc", "part.nc", dir.Path() + "/", "part.nc"},
        {"a backslash after the last slash", base + L"/job\\part.nc", "part.nc", dir.Path() + "/job\\",
         "job\\part.nc"},
        {"characters outside ASCII print as underscores; the file keeps its name", base + L"/pi\u00e8ce.nc",
         "pi_ce.nc", dir.Path() + "/", "pi\xc3\xa8" "ce.nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = Writer(Mm("FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M30\nSTART = [PATHNAME]|[FILENAME]\n"));
        ASSERT_TRUE(writer->OpenFile(c.path));
        writer->Start();
        EXPECT_EQ(writer->GetText(), c.folder + "|" + c.file + "\n");
        ASSERT_TRUE(writer->Close());
        EXPECT_TRUE(std::filesystem::exists(dir.File(c.created)));
        std::filesystem::remove(dir.File(c.created));
    }

    // A path without a separator gives the whole path to both. The file would
    // go to the working folder: the output is abandoned, which leaves none.
    auto writer = Writer(Mm("FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M30\nSTART = [PATHNAME]|[FILENAME]\n"));
    // The process number keeps test runs that share a working folder from using the same name.
    const std::string bare = "rivelto-writer-test-" + std::to_string(::getpid()) + ".nc";
    ASSERT_TRUE(writer->OpenFile(ToWide(bare)));
    writer->Start();
    EXPECT_EQ(writer->GetText(), bare + "|" + bare + "\n");
    writer->Abandon();
    EXPECT_FALSE(std::filesystem::exists(bare));
}

TEST(CPostOutput, OpeningAnOpenWriterIsRefusedAndTheFirstFileKeepsTheProgram)
{
    ScratchDir dir;
    auto writer = Writer(Mm());
    ASSERT_TRUE(writer->OpenFile(ToWide(dir.File("first.nc"))));
    EXPECT_FALSE(writer->OpenFile(ToWide(dir.File("second.nc"))));
    EXPECT_FALSE(writer->OpenMemory());
    EXPECT_EQ(writer->GetPathName(), ToWide(dir.File("first.nc")));
    writer->Start();
    writer->Feed(Point(1, 2, 3));
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ(dir.Listing(), "first.nc");
    EXPECT_EQ(ScratchDir::Read(dir.File("first.nc")), "%\r\nG1 X1.000 Y2.000 Z3.000 F254\r\nM30\r\n");
}

TEST(CPostOutput, AFileThatCannotBeCreatedIsRefused)
{
    ScratchDir dir;
    auto writer = Writer(Mm());
    EXPECT_FALSE(writer->OpenFile(ToWide(dir.File("no/such/folder/part.nc"))));
    // The length of 8 keeps the NUL and what follows it in the string; from the bare literal only
    // "part" would be taken.
    EXPECT_FALSE(writer->OpenFile(std::wstring(L"part\0.nc", 8)));  // a NUL would cut the name
    EXPECT_FALSE(writer->IsOpen());
    // The two refusals leave the writer closed but usable.
    EXPECT_TRUE(writer->OpenMemory());
}

// ---- Programs that must not look complete ------------------------------------------

// A program with an earlier version at its path; each case spoils it.
struct FaultCase {
    const char* name;
    std::function<void(CPostOutput&)> fault;
};

const FaultCase kFaults[] = {
    {"a feed to a point that is not a number", [](CPostOutput& w) { w.Feed(Point(kNaN, 1, 1)); }},
    {"a rapid to an infinite height", [](CPostOutput& w) { w.RapidZ(kInf); }},
    {"an arc about an infinite centre",
     [](CPostOutput& w) { w.ArcXY(Point(kInf, 0, 0), Point(1, 0, 0), Point(0, 1, 0), true); }},
    {"a coordinate too long for its format (1e120 mm with three decimals)",
     [](CPostOutput& w) { w.Feed(Point(1e120, 0, 0)); }},
    {"a feed rate that is not a number", [](CPostOutput& w) { w.SetFeedRate(kNaN); }},
    {"a safe height that is not a number, then a retract",
     [](CPostOutput& w) {
         w.SetSafeZ(kNaN);
         w.Retract();
     }},
    {"inch input that overflows on its way to millimetres",
     [](CPostOutput& w) {
         // 1e308 is still a finite number, but times 25.4 it passes the largest double, about
         // 1.8e308, and becomes infinite. A check of the input alone would not catch it.
         w.SetUnits(0);
         w.Feed(Point(1e308, 0, 0));
     }},
};

TEST(CPostOutput, AnUnprintableValueFailsTheProgramAndLeavesTheEarlierFile)
{
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.Write("part.nc", "earlier program\r\n");
        auto writer = Writer(Mm());
        ASSERT_TRUE(writer->OpenFile(ToWide(path)));
        writer->Start();
        writer->Feed(Point(1, 2, 3));
        c.fault(*writer);
        // Two good calls after the fault: they must write nothing and must not clear the failure.
        writer->Feed(Point(4, 5, 6));
        writer->Retract();
        EXPECT_FALSE(writer->Close());
        EXPECT_FALSE(writer->Close()) << "a second close does not turn the failure into success";
        EXPECT_NE(writer->GetOutputError(), L"");
        EXPECT_EQ(ScratchDir::Read(path), "earlier program\r\n");
        EXPECT_EQ(dir.Listing(), "part.nc");
        EXPECT_EQ(writer->GetText().find("M30"), std::string::npos) << "no END after a fault";
        EXPECT_EQ(writer->GetText().find("G1 X4.000"), std::string::npos) << "no line after a fault";

        // The same fault without a file, straight after opening: the failure belongs to the
        // program and not to the writing of a file.
        auto memory = Writer(Mm());
        ASSERT_TRUE(memory->OpenMemory());
        c.fault(*memory);
        EXPECT_FALSE(memory->Close());
    }
}

TEST(CPostOutput, AWriteThatFailsMidwayFailsTheCloseAndLeavesTheEarlierFile)
{
    ScratchDir dir;
    const std::string earlier = "earlier program\r\n";
    const std::string path = dir.Write("part.nc", earlier);
    auto writer = Writer(Mm());
    // Starts as true, so the check after the block passes only if Close really returned false.
    bool closed = true;
    {
        // Files may grow to 4 KiB: the program, some 25 bytes a line, runs out
        // after about 160 lines, as on a full disk.
        rv::test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        ASSERT_TRUE(writer->OpenFile(ToWide(path)));
        writer->Start();
        for (int i = 0; i < 2000; ++i) writer->Feed(Point(i, i, -1));
        // The close stays inside the block so that the limit still holds while the last buffered
        // bytes are written.
        closed = writer->Close();
    }
    EXPECT_FALSE(closed);
    // The message has to name the path the user chose.
    EXPECT_NE(writer->GetOutputError().find(ToWide(path)), std::wstring::npos) << ToNarrow(writer->GetOutputError());
    EXPECT_EQ(ScratchDir::Read(path), earlier);
    EXPECT_EQ(dir.Listing(), "part.nc");
}

TEST(CPostOutput, AnAbandonedOutputWritesNoEndAndLeavesNoFile)
{
    ScratchDir dir;
    const std::string path = dir.Write("part.nc", "earlier program\r\n");
    auto writer = Writer(Mm());
    ASSERT_TRUE(writer->OpenFile(ToWide(path)));
    writer->Start();
    writer->Feed(Point(1, 2, 3));
    writer->Abandon();
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_FALSE(writer->Close()) << "an abandoned program is not complete";
    EXPECT_EQ(writer->GetText(), "%\nG1 X1.000 Y2.000 Z3.000 F254\n");
    EXPECT_EQ(ScratchDir::Read(path), "earlier program\r\n");
    EXPECT_EQ(dir.Listing(), "part.nc");

    // A new path: nothing is made at all, neither by abandoning nor by
    // destroying a writer that is still open.
    auto abandoned = Writer(Mm());
    ASSERT_TRUE(abandoned->OpenFile(ToWide(dir.File("new.nc"))));
    abandoned->Start();
    abandoned->Abandon();
    {
        // This writer is destroyed at the end of the block while still open, which must leave no
        // file, just as Abandon does.
        auto dropped = Writer(Mm());
        ASSERT_TRUE(dropped->OpenFile(ToWide(dir.File("dropped.nc"))));
        dropped->Start();
    }
    EXPECT_EQ(dir.Listing(), "part.nc");
}

// ---- Comments that a controller reads -------------------------------------------------

TEST(CPostOutput, CommentsWithParenthesesStayOneCommentForRs274)
{
    // Operation names as a user may type them; the second would close the
    // comment early and run G0 Z-5 if its parentheses were written.
    const std::vector<std::string> comments = {"Rough (6 mm)", "a) G0 Z-5 (b", "((nested))"};
    for (const char* name : {"rs274_generic_mm.con", "mach3_inch.con", "linuxcnc_mm.con", "grbl_inch.con"}) {
        SCOPED_TRACE(name);
        CPostOutput writer(Dimension::MM(0.01));
        ASSERT_TRUE(writer.LoadPost(ToWide(ShippedPost(name)))) << ToNarrow(writer.GetError());
        ASSERT_TRUE(writer.OpenMemory());
        writer.Start();
        for (const std::string& comment : comments) EXPECT_TRUE(writer.CommentText(comment.c_str()));
        ASSERT_TRUE(writer.Close());
        SCOPED_TRACE(writer.GetText());

        const Rs274Run run = RunRs274(writer.GetText());
        EXPECT_TRUE(RunsCleanly(run));
        // The second comment is the one that matters here: with its parentheses written, G0 Z-5
        // would stand outside the comment and show up as a move.
        EXPECT_TRUE(run.Moves().empty()) << "a comment's text ran as G-code";
        // The shipped configurations mark comments in one of two ways. The text itself tells
        // which, so the list above needs no flag for each name.
        const bool inParentheses = writer.GetText().find("(Rough") != std::string::npos;
        if (inParentheses) {
            EXPECT_EQ(run.Comments(), (std::vector<std::string>{"Rough <6 mm>", "a> G0 Z-5 <b", "<<nested>>"}));
        } else {
            // After a semicolon any text may stand: the comments are as typed.
            for (const std::string& comment : comments)
                EXPECT_NE(writer.GetText().find("; " + comment + "\n"), std::string::npos) << comment;
        }
    }
    // What the writer prevents: rs274 refuses the comment written as typed.
    EXPECT_FALSE(RunRs274("G21\n(Rough (6 mm))\nM2\n").Ok());
}

}  // namespace

}  // namespace post_output_test
