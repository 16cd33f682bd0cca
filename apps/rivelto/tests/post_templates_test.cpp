#include "output/post.h"

#include "camlib/tool.h"

#include "support/scratch_dir.h"

#include "rv/str.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace post_templates_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A feed template that prints what a feed sets, for the cases about other
// templates.
constexpr const char* kFeed = "FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\n";

// A Post read from the lines given, in millimetres, its programs ended by M2
// unless the lines give END; the test stops when the read fails.
void Read(Post& post, const std::string& lines)
{
    const std::string end = ("\n" + lines).find("\nEND =") == std::string::npos ? "END = M2\n" : "";
    ASSERT_TRUE(post.LoadText(("UNITS = MM\n" + lines + end).c_str())) << ToNarrow(post.GetError());
}

// ---- The modal scenario ----------------------------------------------------------

constexpr const char* kModal =
    "FORMAT = [X|#|X|1.3]\nFORMAT = [Y|#|Y|1.3]\nFORMAT = [Z|#|Z|1.3]\nFORMAT = [F|#|F|1.0]\n"
    "RAPID_RATE_MOVE = G0 [X] [Y] [Z]\n"
    "FIRST_FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\n"
    "FEED_RATE_MOVE = [X] [Y] [Z]\n";

TEST(PostTemplates, ModalVariablesPrintOnlyWhatChanged)
{
    Post post;
    Read(post, kModal);
    post.SetFeedRate(500);
    post.SetPlungeRate(100);
    // A first move to X0 is written: a first value always prints.
    EXPECT_EQ(post.RapidMove(0, 2, 5), "G0 X0.000 Y2.000 Z5.000\n");
    // The FIRST_ template after a rapid, with F and only the changed Z.
    EXPECT_EQ(post.FeedMove(0, 2, -1), "G1   Z-1.000 F500\n");
    // Only X changed: the other tokens come out empty, the blanks stay.
    EXPECT_EQ(post.FeedMove(3, 2, -1), "X3.000  \n");
    // Nothing changed: the line is dropped.
    EXPECT_EQ(post.FeedMove(3, 2, -1), "");
    // A rate change, even to the same rate, makes the next feed a first one.
    post.SetFeedRate(500);
    EXPECT_EQ(post.FeedMove(4, 2, -1), "G1 X4.000   F500\n");
    // A plunge uses FIRST_FEED_RATE_MOVE every time, F at the plunge rate
    // only after another kind of move.
    EXPECT_EQ(post.PlungeMove(-2), "G1   Z-2.000 F100\n");
    EXPECT_EQ(post.PlungeMove(-3), "G1   Z-3.000 \n");
    // A rapid whose tokens all came out empty is still written.
    EXPECT_EQ(post.RapidMove(4, 2, -3), "G0   \n");
    double x = 0;
    ASSERT_TRUE(post.GetVariable("X", x));
    EXPECT_EQ(x, 4.0);
}

TEST(PostTemplates, ForcedTokensAndTokenOrder)
{
    Post post;
    // In comments, where a letter may stand twice.
    Read(post, "FORMAT = [X|#|X|1.3]\nFORMAT = [Y|#|Y|1.3]\n" + std::string(kFeed) +
                   "START = ([X|@] [X] [X])\nEND = ([Y|@] [Y] [Y|@])\nEND = M2\n");
    post.ArcCW(1, 2, 3, 4);  // X and Y set, not printed: no arc template
    // Plain tokens first: the first [X] takes the new text, the second finds
    // nothing new; then the forced one prints the value.
    EXPECT_EQ(post.StartText(), "(X1.000 X1.000 )\n");
    EXPECT_EQ(post.EndText(), "(Y2.000 Y2.000 Y2.000)\nM2\n");
    EXPECT_EQ(post.EndText(), "(Y2.000  Y2.000)\nM2\n");
}

// ---- Template chains -------------------------------------------------------------------

// Each template writes its own name, so the output shows which one was
// used, and then what its move sets (compared without it).
struct ChainCase {
    std::string templates;
    std::vector<std::function<std::string(Post&)>> steps;
    std::vector<std::string> expected;
    const char* why;
};

std::string Rapid(Post& p) { return p.RapidMove(1, 2, 3); }
std::string Retract(Post& p) { return p.RetractMove(); }
std::string Feed(Post& p) { return p.FeedMove(1, 2, 3); }
std::string Plunge(Post& p) { return p.PlungeMove(-1); }
std::string Rotary(Post& p) { return p.RotaryMove(90); }
std::string Cw(Post& p) { return p.ArcCW(1, 2, 3, 4); }
std::string Ccw(Post& p) { return p.ArcCCW(1, 2, 3, 4); }
std::string FeedRate(Post& p) { return p.SetFeedRate(10); }
std::string PlungeRate(Post& p) { return p.SetPlungeRate(10); }
std::string RapidRate(Post& p) { return p.SetRapidRate(10); }

// The name of the template a text came from: the text before " X".
std::string Name(const std::string& text)
{
    return text.empty() ? text : text.substr(0, text.find(" X")) + "\n";
}

// What a rapid or feed sets; and with the feed rate, for the first feed.
const std::string kMove = " [X|@] [Y|@] [Z|@]\n";
const std::string kFeedMove = " [X|@] [Y|@] [Z|@] [F]\n";
const std::string kArc = " [X|@] [Y|@] [I] [J] [F]\n";
const std::string kAllLinear = "FIRST_RAPID_RATE_MOVE = first rapid" + kMove + "RAPID_RATE_MOVE = rapid" + kMove +
                               "FIRST_FEED_RATE_MOVE = first feed" + kFeedMove + "FEED_RATE_MOVE = feed" + kMove;

const ChainCase kChains[] = {
    {kAllLinear, {Rapid, Rapid, Feed, Feed, Rapid}, {"first rapid\n", "rapid\n", "first feed\n", "feed\n", "first rapid\n"},
     "FIRST_ after another kind of move"},
    {kAllLinear, {Retract, Rapid, Retract, Retract}, {"first rapid\n", "first rapid\n", "rapid\n", "rapid\n"},
     "without RETRACT_MOVE a retract is a rapid; a retract counts as a rapid only for the next retract"},
    {kAllLinear + "RETRACT_MOVE = retract" + kMove, {Rapid, Retract, Retract, Rapid}, {"first rapid\n", "retract\n", "retract\n", "first rapid\n"},
     "RETRACT_MOVE every time"},
    {"FIRST_FEED_RATE_MOVE = first feed" + kFeedMove + "FEED_RATE_MOVE = feed" + kMove,
     {Plunge, Rapid, Rapid, Retract, Feed, Retract},
     {"first feed\n", "first feed\n", "feed\n", "feed\n", "first feed\n", "first feed\n"},
     "no rapid templates: the feed templates (after a plunge, so that F holds a rate)"},
    {"FIRST_RAPID_RATE_MOVE = first rapid" + kMove + "FEED_RATE_MOVE = feed" + kFeedMove, {Plunge, Rapid, Rapid},
     {"feed\n", "first rapid\n", "feed\n"},
     "after a rapid without RAPID_RATE_MOVE: FEED_RATE_MOVE"},
    {kAllLinear, {Plunge, Plunge, Feed, Plunge}, {"first feed\n", "first feed\n", "first feed\n", "first feed\n"},
     "every plunge takes FIRST_FEED_RATE_MOVE"},
    {"FEED_RATE_MOVE = feed" + kFeedMove, {Plunge, Rapid, Feed}, {"feed\n", "feed\n", "feed\n"}, "FEED_RATE_MOVE alone serves all"},
    {kAllLinear, {Rotary, Feed, Rotary, Rapid, Rotary}, {"first feed\n", "feed\n", "feed\n", "first rapid\n", "first feed\n"},
     "a rotary move is a feed"},
    {kAllLinear, {Feed, RapidRate, Feed, FeedRate, Feed, Feed, PlungeRate, Feed},
     {"first feed\n", "", "feed\n", "", "first feed\n", "feed\n", "", "first feed\n"},
     "feed and plunge rates start a new first move; the rapid rate does not"},
    {kAllLinear + "FIRST_CW_ARC_MOVE = first cw" + kArc + "CW_ARC_MOVE = cw" + kArc + "FIRST_CCW_ARC_MOVE = first ccw" + kArc +
                      "CCW_ARC_MOVE = ccw" + kArc,
     {Cw, Cw, Ccw, Ccw, Cw, Feed, Ccw}, {"first cw\n", "cw\n", "first ccw\n", "ccw\n", "first cw\n", "first feed\n", "first ccw\n"},
     "arc chains by direction"},
    {kAllLinear + "CW_ARC_MOVE = cw" + kArc + "CCW_ARC_MOVE = ccw" + kArc, {Cw, Ccw, Ccw}, {"cw\n", "ccw\n", "ccw\n"},
     "the FIRST_ arc templates are optional"},
};

TEST(PostTemplates, TemplateChains)
{
    for (const ChainCase& c : kChains) {
        SCOPED_TRACE(c.why);
        Post post;
        Read(post, c.templates);
        post.SetFeedRate(100);
        post.SetPlungeRate(50);
        ASSERT_EQ(c.steps.size(), c.expected.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(Name(c.steps[i](post)), c.expected[i]) << "step " << i;
    }
}

TEST(PostTemplates, ArcsNeedBothDirections)
{
    Post post;
    Read(post, std::string(kFeed) + "CW_ARC_MOVE = G2\n");
    EXPECT_FALSE(post.SupportsArcs());
    Read(post, std::string(kFeed) + "CW_ARC_MOVE = G2 [X] [Y] [I] [J] [F]\nCCW_ARC_MOVE = G3 [X] [Y] [I] [J] [F]\n");
    EXPECT_TRUE(post.SupportsArcs());
    Read(post, std::string(kFeed) + "FIRST_CW_ARC_MOVE = G2\nFIRST_CCW_ARC_MOVE = G3\n");
    EXPECT_FALSE(post.SupportsArcs());
}

// ---- What each move sets --------------------------------------------------------------

TEST(PostTemplates, MovesSetTheirVariables)
{
    Post post;
    Read(post,
         "FORMAT = [R|#|A|1.1]\nFORMAT = [F|#|F|1.0]\nFORMAT = [Z|#|Z|1.3]\n"
         "RETRACT_MOVE = G0 [Z]\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [R] [F]\n"
         "CW_ARC_MOVE = G2 [X] [Y] [Z] [I] [J] [F]\nFIRST_CCW_ARC_MOVE = G3 [X] [Y] [I] [J] [F]\n"
         "CCW_ARC_MOVE = G3 [X] [Y] [I] [J]\n");
    post.SetFeedRate(300);
    post.SetSafeZ(5);
    // The retract forces Z to the safe height: printed again when unchanged.
    EXPECT_EQ(post.RetractMove(), "G0 Z5.000\n");
    EXPECT_EQ(post.RetractMove(), "G0 Z5.000\n");
    EXPECT_EQ(post.FeedMove(1, 2, 5), "G1 X1.000 Y2.000  A0.0 F300\n");
    // An angle is always printed; F is not, after a feed.
    EXPECT_EQ(post.RotaryMove(90), "G1 X1.000 Y2.000  A90.0 \n");
    EXPECT_EQ(post.RotaryMove(90), "G1 X1.000 Y2.000  A90.0 \n");
    // An arc leaves Z alone and prints F again as a new kind of move.
    EXPECT_EQ(post.ArcCW(3, 4, -1, 0.5), "G2 X3.000 Y4.000  I-1.000 J0.500 F300\n");
    EXPECT_EQ(post.ArcCCW(5, 6, 1, 1), "G3 X5.000 Y6.000 I1.000 J1.000 F300\n");
    EXPECT_EQ(post.ArcCCW(7, 6, 1, 1), "G3 X7.000 Y6.000 I1.000 J1.000\n");
    double value = 0;
    ASSERT_TRUE(post.GetVariable("Z", value));
    EXPECT_EQ(value, 5.0);
}

TEST(PostTemplates, RatesHomeAndStock)
{
    Post post;
    Read(post, std::string(kFeed) + "START = [FC] [FP] [FR] [XH] [YH] [ZH] [RH] [SZ]\n"
               "START = [XMIN] [YMIN] [ZMIN] [XMAX] [YMAX] [ZMAX] [STOCKX] [STOCKY] [STOCKZ]\n"
               "START = ([CUTVIEWERSTOCK])\n");
    EXPECT_EQ(post.SetFeedRate(500), "");
    post.SetPlungeRate(200);
    post.SetRapidRate(3000);
    post.SetHome(1, 2, 3);
    post.SetSafeZ(2.5);
    post.SetExtents(-10, -20, -5, 10, 20, 0);
    post.SetStockText("STOCK/BLOCK, 20.000, 40.000, 5.000, 10.000, 20.000, 5.000");
    EXPECT_EQ(post.StartText(),
              "FC500 FP200 FR3000 XH1.000 YH2.000 ZH3.000 RH0.000 2.500000\n"
              "-10.000 -20.000 -5.000 10.000 20.000 0.000 20.000 40.000 5.000\n"
              "(STOCK/BLOCK, 20.000, 40.000, 5.000, 10.000, 20.000, 5.000)\n");
}

// ---- Line numbers ------------------------------------------------------------------------

TEST(PostTemplates, LineNumbersRestartAtStartAndSpeedChange)
{
    Post post;
    Read(post, "LINE_NUM_START = 10\nLINE_NUM_INCREMENT = 2\nSTART = [N] G21\nSTART = [N] G90\n"
               "CHANGERPM = [N] M3\nFORMAT = [X|#|X|1.3]\nFORMAT = [Y|#|Y|1.3]\nFORMAT = [Z|#|Z|1.3]\n"
               "FORMAT = [F|#|F|1.0]\nFEED_RATE_MOVE = [N] G1 [X] [Y] [Z] [F]\n");
    post.SetFeedRate(100);
    EXPECT_EQ(post.StartText(), "N10 G21\nN12 G90\n");
    EXPECT_EQ(post.FeedMove(1, 0, 0), "N14 G1 X1.000 Y0.000 Z0.000 F100\n");
    // A dropped line has used its number.
    EXPECT_EQ(post.FeedMove(1, 0, 0), "");
    EXPECT_EQ(post.FeedMove(2, 0, 0), "N18 G1 X2.000   \n");
    // A speed change restarts the numbering.
    EXPECT_EQ(post.SpindleSpeedText(12000), "S12000\nN10 M3\n");
    EXPECT_EQ(post.FeedMove(3, 0, 0), "N12 G1 X3.000   \n");
    EXPECT_EQ(post.NextLineNumber(), "N14");
}

TEST(PostTemplates, LineNumbersBeforeAnyStartAndOtherSettings)
{
    Post post;
    Read(post, std::string(kFeed) + "START = [N]\nCOMMENT_START = (\nCOMMENT_END = )\n");
    EXPECT_EQ(post.CommentText("[N] [N|@]"), "(N0 N2)\n") << "N holds 0 before the first start";
    Read(post, std::string(kFeed) + "LINE_NUM_START = 0\nLINE_NUM_INCREMENT = 5\nSTART = [N]\nSTART = [N]\n");
    EXPECT_EQ(post.StartText(), "N0\nN5\n");
    Read(post, std::string(kFeed) + "LINE_NUM_START = 999999998\nLINE_NUM_INCREMENT = 999999999\nSTART = [N]\n"
               "START = [N]\n");
    EXPECT_EQ(post.StartText(), "N999999998\nN1999999997\n") << "the largest settings print whole";
    Read(post, std::string(kFeed) + "FORMAT = [N|@|N|04.0]\nSTART = [N]\n");
    EXPECT_EQ(post.StartText(), "N0010\n");
}

// ---- Tokens ---------------------------------------------------------------------------

// A configuration's templates hold only tokens (the reader refuses any other
// bracket); a comment's text, which the user typed, may hold anything, and
// is expanded like a template.
TEST(PostTemplates, TokensAndOrdinaryBracketsOfACommentsText)
{
    Post post;
    Read(post, std::string(kFeed) + "COMMENT_START = (\nCOMMENT_END = )\n");
    EXPECT_EQ(post.CommentText("[x] [Q] [X|#] [ X] [XX] [X|@ [N|@|] [[Y]] [FILENAME"),
              "([x] [Q] [X|#] [ X] [XX] [X|@ [N|@|] [Y0.000] [FILENAME)\n");
    // Plain tokens first ([Z], [N]); then [X|@]; [FILENAME|@] goes and ends
    // the expansion.
    EXPECT_EQ(post.CommentText("[X|@] [FILENAME|@] [Y|@] [Z] [N]"), "(X0.000  [Y|@] Z0.000 N0)\n");
}

TEST(PostTemplates, TextValuesArePrintableAsciiAndNotExpandedAgain)
{
    Post post;
    Read(post, std::string(kFeed) + "START = ([FILENAME]) ([PATHNAME]) [CUTVIEWERSTOCK]\n");
    post.SetFileName(L"fr\u00e4s\u20ac [X].nc");
    post.SetPathName(L"/home/a\nb/");
    post.SetStockText("[Y]");
    EXPECT_EQ(post.StartText(), "(fr_s_ [X].nc) (/home/a_b/) [Y]\n");
}

TEST(PostTemplates, ToolChanges)
{
    Post post;
    ASSERT_TRUE(post.LoadText("UNITS = inch\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M2\nFORMAT = [T|#|T|1.0]\n"
                              "TOOLCHANGE = M6 [T] (previous [TP]) [S]\nTOOLCHANGE = ([TOOLDESC]) ([CUTVIEWERTOOL])\n"))
        << post.GetError();
    CTool first;
    first.SetUnits(1);
    first.SetToolNumber(3);
    first.SetDiameter(6.0);
    first.SetCornerRadius(0.0);
    first.SetFluteLength(25.4);
    first.SetOverallLength(50.0);
    first.SetRPM(18000);
    EXPECT_EQ(post.ToolChangeText(first),
              "M6 T3 (previous T0) S18000\n(End Mill Diameter=6.000 mm, Length=50.000 mm, Index=3) "
              "(TOOL/MILL,0.2362,0.0000,1.0000,0.0)\n");
    CTool second = first;
    second.SetToolNumber(5);
    EXPECT_EQ(post.ToolChangeText(second), "M6 T5 (previous T3) S18000\n(End Mill Diameter=6.000 mm, Length=50.000 mm, Index=5) "
                                           "(TOOL/MILL,0.2362,0.0000,1.0000,0.0)\n");
    // The same number again: a modal T stays silent.
    EXPECT_EQ(post.ToolChangeText(second).substr(0, 20), "M6  (previous T5) S1");
}

TEST(PostTemplates, SpindleSpeedKeepsTheDefaultLineFirst)
{
    Post post;
    Read(post, std::string(kFeed) + "CHANGERPM = M3 [S]\n");
    EXPECT_EQ(post.SpindleSpeedText(1000), "S1000\nM3 S1000\n");
    Read(post, std::string(kFeed));
    EXPECT_EQ(post.SpindleSpeedText(0), "S0\n");
}

TEST(PostTemplates, Comments)
{
    const struct {
        const char* templates;
        const char* comment;
        const char* text;
        const char* why;
    } cases[] = {
        {"", "Roughing", "", "no comment marks: no comments"},
        {"COMMENT_START = (\nCOMMENT_END = )\n", "Roughing", "(Roughing)\n", "both marks"},
        {"COMMENT_START = \"; \"\n", "Roughing", "; Roughing\n", "only a start: the default line feed ends it"},
        {"COMMENT_END = \" )\"\n", "Roughing", "Roughing )\n", "only an end"},
        {"COMMENT_START = (\nCOMMENT_END = )\n", "a\nG0 Z-5\r\tb", "(a G0 Z-5  b)\n", "control characters stay on the line"},
        {"COMMENT_START = (\nCOMMENT_END = )\n", "at [X|@]", "(at X0.000)\n", "tokens in a comment are expanded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Post post;
        Read(post, std::string(kFeed) + c.templates);
        EXPECT_EQ(post.CommentText(c.comment), c.text);
    }
}

// ---- Output faults ---------------------------------------------------------------------

TEST(PostTemplates, UnprintableValuesFailTheLineAndAreReported)
{
    Post post;
    Read(post, "RAPID_RATE_MOVE = G0 [X] [Y] [Z]\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\n");
    post.SetFeedRate(100);
    EXPECT_EQ(post.GetOutputError(), L"");
    EXPECT_EQ(post.RapidMove(1, 2, 3), "G0 X1.000 Y2.000 Z3.000\n");
    // Never a line with a gap such as "G1 Y2.000 Z0.000".
    EXPECT_EQ(post.FeedMove(kNaN, 2, 0), "");
    EXPECT_EQ(post.GetOutputError(), L"Post Processor Error: Variable X cannot print the value nan.");
    // The program is broken: no further line; the first fault is kept.
    EXPECT_EQ(post.FeedMove(1, 2, 1e300), "");
    EXPECT_EQ(post.FeedMove(1, 2, 0), "");
    EXPECT_EQ(post.EndText(), "");
    EXPECT_EQ(post.GetOutputError(), L"Post Processor Error: Variable X cannot print the value nan.");
    // A new read forgets it.
    Read(post, kFeed);
    EXPECT_EQ(post.GetOutputError(), L"");
    post.SetFeedRate(100);
    EXPECT_EQ(post.FeedMove(1, 2, 0), "G1 X1.000 Y2.000 Z0.000 F100\n");
}

TEST(PostTemplates, FaultsInRatesAndSettingsReachTheirLines)
{
    const struct {
        std::function<void(Post&)> setting;
        std::function<std::string(Post&)> move;
        const wchar_t* error;
        const char* why;
    } cases[] = {
        {[](Post& p) { p.SetFeedRate(1e300); }, Feed, L"Post Processor Error: Variable FC cannot print the value 1e+300.",
         "the feed rate's own variable"},
        {[](Post& p) { p.SetPlungeRate(-std::numeric_limits<double>::infinity()); }, Plunge,
         L"Post Processor Error: Variable FP cannot print the value -inf.", "the plunge rate"},
        {[](Post& p) { p.SetSafeZ(kNaN); }, Retract, L"Post Processor Error: Variable  cannot print the value nan.",
         "the safe height (SZ has no name of its own)"},
        {[](Post& p) { p.SetExtents(0, 0, 0, kNaN, 1, 1); }, [](Post& p) { return p.StartText(); },
         L"Post Processor Error: Variable XMAX cannot print the value nan.", "the stock box"},
        {[](Post&) {}, [](Post& p) { return p.ArcCW(1, 2, kNaN, 0); },
         L"Post Processor Error: Variable I cannot print the value nan.", "an arc centre"},
        {[](Post&) {}, [](Post& p) { return p.RotaryMove(kNaN); },
         L"Post Processor Error: Variable R cannot print the value nan.", "an angle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Post post;
        Read(post, "START = [XMAX]\nRETRACT_MOVE = G0 [Z]\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\n"
                   "CW_ARC_MOVE = G2 [X] [Y] [I] [J] [F]\nCCW_ARC_MOVE = G3 [X] [Y] [I] [J] [F]\n");
        c.setting(post);
        EXPECT_EQ(c.move(post), "") << "the line that needs the value is not written";
        EXPECT_EQ(post.GetOutputError(), c.error);
    }
}

// ---- A whole program -------------------------------------------------------------

TEST(PostTemplates, SmallProgramFromTheFixture)
{
    Post post;
    ASSERT_TRUE(post.Load(L"" RIVELTO_TEST_DATA "/posts/mill_mm_crlf.con")) << post.GetError();
    CTool tool;
    tool.SetUnits(1);
    tool.SetToolNumber(2);
    tool.SetDiameter(3.0);
    tool.SetCornerRadius(1.5);
    tool.SetOverallLength(40.0);
    tool.SetRPM(16000);

    post.SetFileName(L"part.nc");
    post.SetSafeZ(5);
    post.SetFeedRate(800);
    post.SetPlungeRate(200);
    std::string program = post.StartText();
    program += post.ToolChangeText(tool);
    program += post.RetractMove();
    program += post.CommentText("Roughing");
    program += post.RapidMove(0, 0, 5);
    program += post.PlungeMove(-1);
    program += post.FeedMove(10, 0, -1);
    program += post.FeedMove(10, 0, -1);
    program += post.ArcCCW(10, 10, 0, 5);
    program += post.FeedMove(0, 10, -1);
    program += post.RetractMove();
    program += post.SpindleSpeedText(0);
    program += post.EndText();
    EXPECT_EQ(program,
              "%\n"
              "N100 G21 G90 G17\n"
              "N105 (part.nc)\n"
              "N110 M6 T2\n"
              "N115 (Ball End Diameter=3.000 mm, Length=40.000 mm, Index=2)\n"
              "N120 G0 Z5.000\n"
              "(Roughing)\n"
              "N125 G0 X0.000 Y0.000 \n"
              "N130 G1   Z-1.000 F200\n"
              "N135 G1 X10.000   F800\n"
              "N145 G3  Y10.000 I0.000 J5.000 F800\n"
              "N150 G1 X0.000   F800\n"
              "N155 G0 Z5.000\n"
              "S0\n"
              "N100 M3\n"
              "N105 M5\n"
              "N110 M30\n"
              "%\n");

    // LinuxCNC's interpreter reads it to its end: the arc's centre lies where
    // the arc needs it and every word is well formed.
    rv::test::ScratchDir dir;
    const std::string path = dir.Write("part.ngc", program);
    int status = -1;
    const std::string canon = rv::test::RunCommand("rs274 -g " + rv::test::ShellQuote(path) + " </dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << canon;
    EXPECT_NE(canon.find("N145   ARC_FEED(10.0000, 10.0000, 10.0000, 5.0000, 1, -1.0000"), std::string::npos) << canon;
    EXPECT_NE(canon.find("PROGRAM_END()"), std::string::npos) << canon;
}

}  // namespace

}  // namespace post_templates_test
