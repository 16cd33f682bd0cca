#include "output/post.h"

#include "support/scratch_dir.h"

#include "rv/file_utils.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <string>

namespace post_reader_test {

namespace {

using rv::test::ScratchDir;

// The smallest complete configuration, to which cases add their lines.
constexpr const char* kComplete = "UNITS = MM\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M2\n";

// RIVELTO_TEST_DATA has to be defined by the build as the path of the test data folder, without a
// slash at its end.
std::string DataFile(const char* name)
{
    return std::string(RIVELTO_TEST_DATA) + "/posts/" + name;
}

// ---- Messages ------------------------------------------------------------------

struct MessageCase {
    // Passed to LoadText as a C string, so a case here cannot hold a NUL; those cases are read
    // from a file in a later test.
    std::string text;
    const wchar_t* error;  // empty: the read succeeds
    const char* why;
};

// Exactly as long as a line may be, so any character before it makes the line too long.
// "DESCRIPTION = " has 14 characters, and kLong.substr(14) behind it gives a line of exactly 4096.
// It must stay above the tables that use it, since objects at this level are initialised in the
// order they are written.
const std::string kLong(Post::MaxLineLength, 'x');

// Messages are compared whole, so the capital in "in Line" and the line feed at the end of some of
// them count. Mistakes within a line are told before those that need the whole configuration:
// FEED_RATE_MOVE = G1 alone is refused for printing no X, but with a line without an equals sign
// after it, that line is reported. A conflict of units also waits until everything is read, as
// UNITS may come last.
const MessageCase kMessages[] = {
    {"", L"Post Processor Error: The configuration is empty: UNITS and FEED_RATE_MOVE are not defined.",
     "empty configuration"},
    {"\xEF\xBB\xBF", L"Post Processor Error: The configuration is empty: UNITS and FEED_RATE_MOVE are not defined.",
     "a byte-order mark alone"},
    {"; only a comment\n\n   \n\t; another\n",
     L"Post Processor Error: Lines 1 to 4, the whole configuration, are comments or blank: UNITS and "
     L"FEED_RATE_MOVE are not defined.",
     "comments and blank lines"},
    {"; only a comment",
     L"Post Processor Error: Line 1, the configuration's only line, is a comment or blank: UNITS and "
     L"FEED_RATE_MOVE are not defined.",
     "one comment line"},
    {"UNITS = MM\nfeed_rate_move = G1 [X]\n",
     L"Post Processor Error in line 2: Unknown key \"feed_rate_move\" (did you mean FEED_RATE_MOVE?).",
     "keys are case-sensitive: an unknown key, with the key it likely means"},
    {"UNITS = MM\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M2\n", L"", "the smallest configuration"},
    {"UNITS = MM\nFEED_RATE_MOVE = G1\n",
     L"Post Processor Error in line 2: FEED_RATE_MOVE prints no X, which its move sets: a controller would make "
     L"another move.",
     "a feed that moves nothing"},
    {"UNITS = MM\nFEEDRATE = G1\n", L"Post Processor Error in line 2: Unknown key \"FEEDRATE\".",
     "a key too far from any to name one"},
    {"UNITS = MM\nFORMATS = [X|#|X|1.3]\n",
     L"Post Processor Error in line 2: Unknown key \"FORMATS\" (did you mean FORMAT?).", "a letter more"},
    {"FEED_RATE_MOVE = [X][Y][Z]\n", L"Post Processor Error: UNITS not defined.", "no UNITS line"},
    {"FEED_RATE_MOVE = [X][Y][Z][F]\nEND = M2\nUNITS = MM", L"", "a last line without line feed is read"},
    {"UNITS = MM\nFEED_RATE_MOVE = G1\nSTART\nDESCRIPTION = after\n", L"Post Processor Error: Line 3 is invalid.",
     "a line without an equals sign"},
    {"UNITS = MM\n\n; comment\nSTART\n", L"Post Processor Error: Line 4 is invalid.",
     "blank and comment lines are counted"},
    {"UNITS = MM\r\nFEED_RATE_MOVE = G1\r\n\r\nbad\r\n", L"Post Processor Error: Line 4 is invalid.",
     "CR LF line ends count one line each"},
    {"UNITS = MM\rFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\rEND = M2\r", L"",
     "carriage returns alone end lines, as old Macintosh editors write them"},
    {"UNITS = MM\r\rbad\r", L"Post Processor Error: Line 3 is invalid.", "each carriage return alone counts a line"},
    {"UNITS = M\rM\n", L"Post Processor Error: Line 2 is invalid.", "a carriage return inside a line ends it"},
    {"START =\n", L"Post Processor Error in Line 1: Right-Hand Side is Blank", "nothing after the equals sign"},
    {"UNITS = MM\nSTART = \"\"\n", L"Post Processor Error in Line 2: Right-Hand Side is Blank", "only quotes"},
    {"UNITS = MM\nSTART = \"\n", L"Post Processor Error in Line 2: Right-Hand Side is Blank", "a lone quote"},
    {"UNITS = feet\n", L"Post Processor Error in Line 1: Invalid Unit Type", "unknown units"},
    {"UNITS = mil\n", L"Post Processor Error in Line 1: Invalid Unit Type", "thousandths of an inch are no millimetres"},
    {"UNITS = metres\n", L"Post Processor Error in Line 1: Invalid Unit Type", "nor are metres"},
    {"\nFORMAT = [Q|#|Q|1.3]\n", L"Post Processor Error in line 2: No Variable Named \"Q\".\n", "no such variable"},
    {"FORMAT = [x|#|X|1.3]\n", L"Post Processor Error in line 1: No Variable Named \"x\".\n",
     "variable names are case-sensitive"},
    {"FORMAT = [X|#|X|10.3]\n", L"Post Processor Error in line 1: Bad Variable Format\n", "two-digit width"},
    {"FORMAT = X|#|X|1.3\n", L"Post Processor Error in line 1: Bad Variable Format\n", "no brackets"},
    {"FORMAT = [X|#|X|1.3|nan]\n",
     L"Post Processor Error in line 1: The scale \"nan\" of variable X is not a positive decimal number.",
     "a scale that is no number"},
    {"; " + kLong + "\n", L"Post Processor Error: Line 1 is longer than 4096 characters.",
     "an over-long comment line is refused too"},
    {std::string(kComplete) + "\n\nSTART = " + kLong + "\n", L"Post Processor Error: Line 6 is longer than 4096 characters.",
     "an over-long template line"},
    {std::string(kComplete) + "FORMAT = [X|@|" + kLong + "|1.3]\n",
     L"Post Processor Error: Line 4 is longer than 4096 characters.", "an over-long format text"},
    {std::string(kComplete) + "DESCRIPTION = " + kLong.substr(14) + "\n", L"", "a line of exactly 4096 characters"},
    {std::string(kComplete) + "DESCRIPTION = " + kLong.substr(14) + "\r\n", L"", "its CR does not count"},
    // Keys that hold one value, given twice: which was meant is anyone's guess.
    {std::string(kComplete) + "UNITS = inch\n",
     L"Post Processor Error in line 4: UNITS is given a second time; line 1 gives it first.", "UNITS twice"},
    {std::string(kComplete) + "FORMAT = [X|#|X|1.3]\n\nFORMAT = [X|@|X|1.4]\n",
     L"Post Processor Error in line 6: The FORMAT of variable X is given a second time; line 4 gives it first.",
     "a variable's format twice"},
    {std::string(kComplete) + "FORMAT = [T|@||1.0]\nFORMAT = [TP|@|T|1.0]\n", L"", "formats of two variables"},
    {std::string(kComplete) + "CW_ARC_MOVE = G2 [X]\nCW_ARC_MOVE = G3 [X]\n",
     L"Post Processor Error in line 5: CW_ARC_MOVE is given a second time; line 4 gives it first.",
     "an arc template twice"},
    {std::string(kComplete) + "COMMENT_END = )\nCOMMENT_END = ]\n",
     L"Post Processor Error in line 5: COMMENT_END is given a second time; line 4 gives it first.",
     "a comment mark twice"},
    {std::string(kComplete) + "ROTARY_AXIS_SIGNED = 1\nFILE_EXTENSION = nc\nFILE_EXTENSION = ngc\n",
     L"Post Processor Error in line 6: FILE_EXTENSION is given a second time; line 5 gives it first.",
     "the extension twice"},
    // Tokens: each names one of the values, closed by its own "]".
    {std::string(kComplete) + "START = [N|@] [X|@] [TOOLDESC] [TP] [CUTVIEWERSTOCK]\n", L"", "tokens"},
    {std::string(kComplete) + "START = [x]\n", L"Post Processor Error in line 4: The token [x] of START names no variable.",
     "names are capitals"},
    {std::string(kComplete) + "TOOLCHANGE = M6 [X|#]\n",
     L"Post Processor Error in line 4: The token [X|#] of TOOLCHANGE names no variable.", "no modal form"},
    {std::string(kComplete) + "START = [[X]]\n",
     L"Post Processor Error in line 4: The token \"[\" of START is not closed by \"]\".", "a bracket in a bracket"},
    {std::string(kComplete) + "START = G0 [X\n",
     L"Post Processor Error in line 4: The token \"[X\" of START is not closed by \"]\".", "not closed at the end"},
    {std::string(kComplete) + "START = [X]]\n",
     L"Post Processor Error in line 4: START holds a \"]\" at character 4 that closes no \"[\".", "a stray close"},
    {std::string(kComplete) + "END = M30 [FILENAME|@]\n",
     L"Post Processor Error in line 4: The token [FILENAME|@] of END names a text, which has no \"|@\" form.",
     "the forced form of a text"},
    {std::string(kComplete) + "COMMENT_START = ([Q]\n",
     L"Post Processor Error in line 4: The token [Q] of COMMENT_START names no variable.", "in a comment mark"},
    {std::string(kComplete) + "START = (Fr\xC3\xA4se)\n",
     L"Post Processor Error in line 4: START holds a character outside ASCII at character 4, which a controller "
     L"may refuse.",
     "a program is ASCII"},
    {std::string(kComplete) + "DESCRIPTION = Fr\xC3\xA4se\nWARNING = \xE2\x9A\xA0\n", L"", "a description need not be"},
    // Line numbers: whole numbers, an increment of at least one.
    {std::string(kComplete) + "LINE_NUM_START = abc\n",
     L"Post Processor Error in line 4: LINE_NUM_START must be a whole number from 0 to 999999999, not \"abc\".",
     "a word"},
    {std::string(kComplete) + "LINE_NUM_START = -3\n",
     L"Post Processor Error in line 4: LINE_NUM_START must be a whole number from 0 to 999999999, not \"-3\".",
     "a negative start"},
    {std::string(kComplete) + "LINE_NUM_INCREMENT = \" 5 lines\"\n",
     L"Post Processor Error in line 4: LINE_NUM_INCREMENT must be a whole number from 1 to 999999999, not \" 5 "
     L"lines\".",
     "a number and words"},
    {std::string(kComplete) + "LINE_NUM_INCREMENT = 0\n",
     L"Post Processor Error in line 4: LINE_NUM_INCREMENT must be a whole number from 1 to 999999999, not \"0\".",
     "no increment"},
    {std::string(kComplete) + "LINE_NUM_INCREMENT = 99999999999\n",
     L"Post Processor Error in line 4: LINE_NUM_INCREMENT must be a whole number from 1 to 999999999, not "
     L"\"99999999999\".",
     "too large"},
    {std::string(kComplete) + "LINE_NUM_START = 0\nLINE_NUM_INCREMENT = 999999999\nLINE_NUM_MAXIMUM = 0\n", L"",
     "the ends of the ranges"},
    // Scales: a plain positive number.
    {std::string(kComplete) + "FORMAT = [X|#|X|1.3|0]\n",
     L"Post Processor Error in line 4: The scale \"0\" of variable X is not a positive decimal number.", "zero"},
    {std::string(kComplete) + "FORMAT = [X|#|X|1.3|0.0]\n",
     L"Post Processor Error in line 4: The scale \"0.0\" of variable X is not a positive decimal number.", "zero too"},
    {std::string(kComplete) + "FORMAT = [Y|#|Y|1.3|l.0]\n",
     L"Post Processor Error in line 4: The scale \"l.0\" of variable Y is not a positive decimal number.", "a letter"},
    {std::string(kComplete) + "FORMAT = [F|#|F|1.0|1e3]\n",
     L"Post Processor Error in line 4: The scale \"1e3\" of variable F is not a positive decimal number.",
     "an exponent"},
    {std::string(kComplete) + "FORMAT = [Z|#|Z|1.3|-1]\n",
     L"Post Processor Error in line 4: The scale \"-1\" of variable Z is not a positive decimal number.", "a mirror"},
    {std::string(kComplete) + "FORMAT = [X|#|X|1.3|1.]\n",
     L"Post Processor Error in line 4: The scale \"1.\" of variable X is not a positive decimal number.",
     "a point without decimals"},
    {std::string(kComplete) + "FORMAT = [X|#|X|1.3|]\nFORMAT = [Y|#|Y|1.3|2]\nFORMAT = [Z|#|Z|1.3|0.5]\n", L"",
     "no scale, a whole number, a fraction"},
    // The units the templates select must be those of UNITS.
    {"UNITS = MM\nFEED_RATE_MOVE = G1\nSTART = G17 G20 G90\n",
     L"Post Processor Error in line 3: START selects inches (G20), but UNITS is millimetres.", "G20 in millimetres"},
    {"FEED_RATE_MOVE = G1\nEND = M5\nEND = g 21 M30\nUNITS = inch\n",
     L"Post Processor Error in line 3: END selects millimetres (G21), but UNITS is inch.",
     "G21 in inches, told once UNITS is read"},
    {std::string(kComplete) + "START = G21 (G20) ; G20\nTOOLCHANGE = G20.1 G200 [TOOLDESC]\n", L"",
     "comments, other codes"},
    // Programs a controller refuses or reads as other moves.
    {std::string(kComplete) + "CW_ARC_MOVE = G2 [X] [Y] [I] [F]\nCCW_ARC_MOVE = G3 [X] [Y] [I] [J] [F]\n",
     L"Post Processor Error in line 4: CW_ARC_MOVE prints no J, which its move sets: a controller would make another "
     L"move.",
     "an arc without its centre's J"},
    {std::string(kComplete) + "CW_ARC_MOVE = G2 [X] [Y] [I] [J]\n", L"",
     "one arc direction alone is never written: arcs go out as lines"},
    {std::string(kComplete) + "TOOLCHANGE = T[T] M6\n",
     L"Post Processor Error in line 4: TOOLCHANGE writes two T words in one line, which a controller refuses or "
     L"reads as another move.",
     "a T written before a T that prints its own letter"},
    {std::string(kComplete) + "START = G17 (X1 X2) ; X3\nTOOLCHANGE = M6 [TOOLDESC] [TOOLDESC]\n", L"",
     "letters in comments, text values"},
    {std::string(kComplete) + "END = \"M30\" M5\n",
     L"Post Processor Error in line 4: The value of END is followed by text after its closing quote; only a comment, "
     L"after \";\", may follow it.",
     "text after a quoted value"},
    {std::string(kComplete) + "START = M3 0\n",
     L"Post Processor Error in line 4: START holds \"M3 0\", which a controller reads as M30: a G or M word has no "
     L"blanks inside its number.",
     "a spindle start read as a program end"},
    {"UNITS = MM\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M5\nEND = %\n", L"", "a program ended by %"},
    {std::string(kComplete) + "=\n", L"Post Processor Error in Line 4: Right-Hand Side is Blank",
     "an empty key with an empty value"},
    {std::string(kComplete) + "= x\n", L"Post Processor Error in line 4: Unknown key \"\".", "an empty key"},
    {std::string(kComplete) + "WARNING = x\nWARNING = y\nEND_OF_LINE = x\nFEED_RATE_CHANGE = x\nRAPID_FEED_RATE = x\n"
                              "RAPID_FEED_RATE = y\n",
     L"", "warnings, and keys kept for older configurations, may repeat"},
    {std::string(kComplete) + "START = G21\nSTART = G90\nFEED_RATE_MOVE = G1\nCHANGERPM = M3\nCHANGERPM = G4 P1\n", L"",
     "the template keys that build lines may repeat"},
};

TEST(PostReader, MessagesWithTheirLineNumbers)
{
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.why);
        Post post;
        // An empty message in the table means success, so the result expected of LoadText needs no
        // column of its own.
        const bool expected = std::wstring(c.error).empty();
        EXPECT_EQ(post.LoadText(c.text.c_str()), expected);
        // Checked for the good cases as well: a successful read must leave no message.
        EXPECT_EQ(post.GetError(), c.error);
    }
}

TEST(PostReader, ReadingStopsAtTheFirstErrorAndKeepsWhatCameBefore)
{
    Post post;
    // The third line has no equals sign. The lines before it set description and units, and the
    // two after it would change the description and set an extension if reading went on.
    ASSERT_FALSE(post.LoadText("DESCRIPTION = before\nUNITS = inch\nbroken\nDESCRIPTION = after\nFILE_EXTENSION = nc\n"));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: Line 3 is invalid.");
    EXPECT_EQ(post.GetDescription(), "before");
    EXPECT_EQ(post.GetFileExtension(), "");
    // 0 stands for inches and 1 for millimetres.
    EXPECT_EQ(post.GetUnits(), 0);
}

TEST(PostReader, EveryReadStartsFromTheDefaults)
{
    Post post;
    // This read sets two things that the next successful one must not inherit: a description and
    // the rotary axis, which ROTARY_AXIS_SIGNED turns on.
    ASSERT_TRUE(post.LoadText((std::string(kComplete) + "DESCRIPTION = first\nROTARY_AXIS_SIGNED = yes\n").c_str()));
    ASSERT_TRUE(post.HasRotaryAxis());
    // A failed read in between, without UNITS, leaves a message and another description behind.
    // The read after it has to clear these too.
    ASSERT_FALSE(post.LoadText("DESCRIPTION = second\n"));
    ASSERT_TRUE(post.LoadText(kComplete));
    EXPECT_EQ(post.GetError(), L"");
    EXPECT_EQ(post.GetDescription(), "");
    EXPECT_FALSE(post.HasRotaryAxis());
}

TEST(PostReader, NullTextIsAnEmptyConfiguration)
{
    Post post;
    // Null must give the same message as an empty text and must not be dereferenced.
    EXPECT_FALSE(post.LoadText(nullptr));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: The configuration is empty: UNITS and FEED_RATE_MOVE are not "
                               L"defined.");
}

// ---- Key rules -------------------------------------------------------------------

struct ValueCase {
    // One configuration line without its line feed; the test puts it behind kComplete and adds the
    // line end.
    const char* line;
    const char* description;
    const char* why;
};

// Blanks around the value go first, then one quote off each end, each on its own: say "hi" loses
// only its last quote. A semicolon starts a comment only behind the closing quote of a value that
// began with one; in an unquoted value it is text. In the last case the closing quote is the one
// before the semicolon, so the quotes inside the value and in the comment both stay out of the
// matter.
const ValueCase kValues[] = {
    {"DESCRIPTION = plain words  ", "plain words", "an unquoted value is trimmed"},
    {"DESCRIPTION = \"  inner blanks  \"", "  inner blanks  ", "quotes keep inner blanks"},
    {"DESCRIPTION=\"a\"", "a", "no blanks around the equals sign"},
    {"DESCRIPTION = a = b", "a = b", "only the first equals sign splits"},
    {"DESCRIPTION = \"\"x\"\"", "\"x\"", "one quote off each end only"},
    {"DESCRIPTION = say \"hi\"", "say \"hi", "a trailing quote alone is removed"},
    {"DESCRIPTION = \"open", "open", "a leading quote alone is removed"},
    {"  DESCRIPTION   =   x ; not a comment", "x ; not a comment", "a later semicolon is text"},
    {"DESCRIPTION = \"x\" ; a comment", "x", "a comment after a quoted value"},
    {"DESCRIPTION = \"x ; y\";z", "x ; y", "a semicolon inside the quotes is text"},
    {"DESCRIPTION = \"a \"b\" c\" ; the \"end\"", "a \"b\" c", "inner quotes, a quote in the comment"},
};

TEST(PostReader, ValuesAreTrimmedAndUnquoted)
{
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(c.why);
        Post post;
        // A value case that fails to load stops the test here, with the reader's message, before
        // the description is compared.
        ASSERT_TRUE(post.LoadText((std::string(kComplete) + c.line + "\n").c_str())) << post.GetError();
        EXPECT_EQ(post.GetDescription(), c.description);
    }
}

TEST(PostReader, UnitsSpelledOut)
{
    const struct {
        const char* value;
        // The number GetUnits should return, or -1 where the spelling is refused.
        int units;
    } cases[] = {{"Metric", 1},  {"mm", 1},   {"MM", 1},     {"Millimetres", 1}, {"millimeter", 1},
                 {"Imperial", 0}, {"inch", 0}, {"INCHES", 0}, {"in", 0},          {"M", 1},
                 {"I", 0},        {"m", 1},    {"i", 0},      {"mil", -1},        {"metres", -1},
                 {"mm.", -1},     {"\"  in\"", -1}, {"feet", -1}};
    // Capitals make no difference, and a single letter m or i is enough, but a longer word has to
    // match in full: mil and metres begin with m and are still refused. Blanks kept by quotes
    // count as part of the word, so "  in" is refused as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Post post;
        // UNITS stands last, behind a feed and an END that are complete, so the spelling is the
        // only thing that can make the read fail.
        const std::string text = std::string("FEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M2\nUNITS = ") + c.value + "\n";
        EXPECT_EQ(post.LoadText(text.c_str()), c.units >= 0);
        if (c.units >= 0) {
            // Compared only after a successful read; the cases with -1 end with the refusal.
            EXPECT_EQ(post.GetUnits(), c.units);
        }
    }
}

TEST(PostReader, FormatLinesRedefineVariables)
{
    Post post;
    // The variables exist before anything is read: a FORMAT line changes how one prints and does
    // not create it.
    ASSERT_TRUE(post.HasVariable("X"));
    ASSERT_TRUE(post.HasVariable("STOCKZ"));
    ASSERT_TRUE(post.HasVariable("TP"));
    EXPECT_FALSE(post.HasVariable("Q"));
    EXPECT_FALSE(post.HasVariable("x"));
    // A value no variable holds here, so that the two checks below show both outcomes: an unknown
    // name leaves it untouched, and a known one overwrites it with 0.
    double value = -1;
    EXPECT_FALSE(post.GetVariable("Q", value));
    EXPECT_EQ(value, -1);

    EXPECT_FALSE(post.HasRotaryAxis());
    // The configuration has no ROTARY_AXIS_SIGNED line, so the axis can only have been turned on
    // by the format for R.
    ASSERT_TRUE(post.LoadText((std::string(kComplete) + "FORMAT = [R|@|A|1.3]\nFORMAT = [X|#|X|1.3]\n").c_str()));
    EXPECT_TRUE(post.HasRotaryAxis()) << "a format for R turns the rotary axis on";
    EXPECT_TRUE(post.GetVariable("X", value));
    EXPECT_EQ(value, 0.0);
}

// What the template keys build, seen through the texts they expand to.
TEST(PostReader, TemplateKeysAppendOrReplace)
{
    // All three texts are checked in every case, so a key that spilled into another template would
    // show. CHANGERPM starts with a default line that prints S100, and lines from the
    // configuration are added behind it. START begins empty, so its repeated lines are all there
    // is.
    const struct {
        const char* lines;
        const char* start;  // StartText
        const char* arc;    // ArcCW(1, 2, 3, 4)
        const char* rpm;    // SpindleSpeedText(100)
        const char* why;
    } cases[] = {
        {"START = G21\nSTART = G90\n", "G21\nG90\n", "", "S100\n", "repeated START lines in file order"},
        {"CW_ARC_MOVE = G2 [X]\n", "", "G2 X1.000\n", "S100\n", "an arc's one line"},
        {"CHANGERPM = M3 [S]\nCHANGERPM = G4 P1\n", "", "", "S100\nM3 S100\nG4 P1\n", "after the default line"},
        {"START = \"  G21  \"\nSTART =   G90   \n", "  G21  \nG90\n", "", "S100\n", "quotes keep blanks"},
        {"START = G0 X=1 \"Y\"\n", "G0 X=1 \"Y\n", "", "S100\n", "equals signs and inner quotes stay"},
        {"START = ; not a comment\n", "; not a comment\n", "", "S100\n", "a semicolon in a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Post post;
        // The configuration's own lines come after kComplete, which has no START, arc or CHANGERPM
        // line, so the texts below come from the case and the defaults.
        ASSERT_TRUE(post.LoadText((std::string(kComplete) + c.lines).c_str())) << post.GetError();
        EXPECT_EQ(post.StartText(), c.start);
        EXPECT_EQ(post.ArcCW(1, 2, 3, 4), c.arc);
        EXPECT_EQ(post.SpindleSpeedText(100), c.rpm);
    }
}

// ---- Files --------------------------------------------------------------------

TEST(PostReader, FileAndTextReadTheSame)
{
    const std::string path = DataFile("mill_mm_crlf.con");
    std::string bytes;
    ASSERT_TRUE(ReadFile(path, bytes));
    // Guards the fixture itself: if its line ends were converted to bare line feeds, the test
    // would still pass but no longer cover CR LF.
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);

    Post fromFile;
    Post fromText;
    ASSERT_TRUE(fromFile.Load(ToWide(path))) << fromFile.GetError();
    ASSERT_TRUE(fromText.LoadText(bytes.c_str())) << fromText.GetError();
    // The values are checked against literals first. Comparing the two readers alone would also
    // pass if both had read nothing.
    EXPECT_EQ(fromFile.GetDescription(), "Test mill (mm)");
    EXPECT_EQ(fromFile.GetFileExtension(), "nc");
    EXPECT_EQ(fromFile.GetUnits(), 1);
    EXPECT_EQ(fromText.GetDescription(), fromFile.GetDescription());
    EXPECT_EQ(fromText.GetFileExtension(), fromFile.GetFileExtension());

    // A broken line gives the same message, with the same line number, from
    // a file as from memory.
    ScratchDir dir;
    const std::string broken = bytes + "oops\r\n";
    Post brokenFile;
    EXPECT_FALSE(brokenFile.Load(ToWide(dir.Write("broken.con", broken))));
    Post brokenText;
    EXPECT_FALSE(brokenText.LoadText(broken.c_str()));
    EXPECT_EQ(brokenFile.GetError(), L"Post Processor Error: Line 32 is invalid.");
    EXPECT_EQ(brokenText.GetError(), brokenFile.GetError());
}

// What cannot stand in a text file is refused where it stands, in every
// line (comments too): a file holding it is no configuration written by hand.
TEST(PostReader, BytesOfNoTextAreRefusedAtTheirLine)
{
    const struct {
        // A std::string and not a C string, because two of the cases hold a NUL.
        std::string line;
        // Only the middle of the message: the test adds the line number before it and the closing
        // words after it. Characters count from 1, so the NUL behind the 18 characters of
        // "DESCRIPTION = kept" is at 19. For a broken UTF-8 sequence the position is that of its
        // first byte, as with E2 at 17 behind "ab".
        const wchar_t* error;  // empty: read
        const char* why;
    } cases[] = {
        {std::string("DESCRIPTION = kept") + '\0' + "after", L"The byte 0x00 at character 19", "a NUL"},
        {std::string(1, '\0'), L"The byte 0x00 at character 1", "a NUL alone on its line"},
        {"; a comment \x1B[1m", L"The byte 0x1B at character 13", "an escape, in a comment"},
        {"START = G21\x0C", L"The byte 0x0C at character 12", "a form feed"},
        {"START = G21\x7F", L"The byte 0x7F at character 12", "DEL"},
        {"DESCRIPTION = Fr\xE4se", L"The byte 0xE4 at character 17", "Latin-1, no UTF-8"},
        {"DESCRIPTION = Fr\xC3\xA4se \xE2\x82\xAC \xF0\x9F\x94\xA7", L"", "UTF-8 in a description"},
        {"DESCRIPTION = \xC0\xAF", L"The byte 0xC0 at character 15", "an overlong form"},
        {"DESCRIPTION = \xED\xA0\x80", L"The byte 0xED at character 15", "a surrogate"},
        {"DESCRIPTION = \xF4\x90\x80\x80", L"The byte 0xF4 at character 15", "past U+10FFFF"},
        {"DESCRIPTION = ab\xE2\x82", L"The byte 0xE2 at character 17", "a character cut short"},
        {"DESCRIPTION = \xBF", L"The byte 0xBF at character 15", "a continuation byte alone"},
        {"DESCRIPTION =\ta\tb", L"", "tabs are text"},
        // A comment is never written: a Windows editor's code page (cp1252
        // é, °, Ø) may stand in it.
        {"; Fr\xE9se \xB0 \xD8 6 mm (Windows-1252)", L"", "a comment in a Windows code page"},
        {"END = \"M2\" ; fin de programme \xE9", L"", "a comment after a quoted value"},
        {"DESCRIPTION = Fr\xE9se ; not a comment", L"The byte 0xE9 at character 17",
         "a semicolon after an unquoted value is text"},
        {"; \xE9 \x1B", L"The byte 0x1B at character 5", "a control character, in any comment"},
        {"\xEF\xBB\xBF; a byte-order mark past the start", L"The byte 0xEF at character 1",
         "a byte-order mark only at the very start is read past"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string bytes = std::string(kComplete) + c.line + "\nbroken\n";
        Post post;
        // Read from a file because LoadText takes a C string, which would end at the NUL and hide
        // it.
        EXPECT_FALSE(post.Load(ToWide(dir.Write("bytes.con", bytes))));
        const std::wstring error = std::wstring(c.error).empty()
                                       ? L"Post Processor Error: Line 5 is invalid."
                                       : L"Post Processor Error in line 4: " + std::wstring(c.error) +
                                             L" cannot be in a text file.";
        EXPECT_EQ(post.GetError(), error);
    }
}

// A UTF-8 byte-order mark, which some editors put at the start of every
// file they save, is read past: the first line is read as it stands.
TEST(PostReader, AByteOrderMarkAtTheStartIsReadPast)
{
    // The mark sits in front of whatever comes first, so the cases put a description, UNITS and a
    // comment there. Read as text, it would become part of the first key and make it unknown. The
    // last case also ends without a line feed.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"DESCRIPTION = \"first\"\n" + std::string(kComplete), "a description first"},
        {std::string(kComplete) + "DESCRIPTION = \"first\"\n", "UNITS first"},
        {"; a comment\n" + std::string(kComplete) + "DESCRIPTION = \"first\"", "a comment first"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each text runs once as it is and once with the mark in front, and both must give the
        // same description.
        for (const std::string& text : {c.text, "\xEF\xBB\xBF" + c.text}) {
            Post fromText;
            ASSERT_TRUE(fromText.LoadText(text.c_str())) << ToNarrow(fromText.GetError());
            EXPECT_EQ(fromText.GetDescription(), "first");
            Post fromFile;
            ASSERT_TRUE(fromFile.Load(ToWide(dir.Write("bom.con", text)))) << ToNarrow(fromFile.GetError());
            EXPECT_EQ(fromFile.GetDescription(), "first");
            std::string scanned;
            // The scanner reads the file by itself, so it has to skip the mark too; otherwise a
            // description on the first line would not be found.
            EXPECT_TRUE(Post::ScanDescription(ToWide(dir.File("bom.con")), scanned));
            EXPECT_EQ(scanned, "first");
        }
    }
}

TEST(PostReader, FilesThatCannotBeRead)
{
    ScratchDir dir;
    Post post;
    const std::wstring missing = ToWide(dir.File("missing.con"));
    EXPECT_FALSE(post.Load(missing));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: Couldn't open configuration file \"" + missing + L"\" for read.");

    const std::wstring folder = ToWide(dir.Path());
    // On Linux a folder can be opened for reading and fails only at the first read. It must give
    // the same message as a file that is not there, and no empty configuration.
    EXPECT_FALSE(post.Load(folder));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: Couldn't open configuration file \"" + folder + L"\" for read.");
}

// ---- Header scanners --------------------------------------------------------------

struct ScanCase {
    std::string text;
    // Whether ScanDescription returns true. This is not the same as having text: DESCRIPTION = ""
    // is found and gives an empty string.
    bool hasDescription;
    const char* description;
    bool hasExtension;
    const char* extension;
    // The quoted warnings in file order, each with a line feed behind it; empty when there are
    // none.
    const char* warnings;
    const char* why;
};

// These rules differ from those of a full read. A value must be quoted, text after the closing
// quote is ignored, blanks inside the quotes are trimmed, and an extension may hold word
// characters only. A line that fits none of this, or is longer than the limit, is skipped, and the
// search goes on below it: "n c" is passed over and "tap" is taken.
const ScanCase kScans[] = {
    {"DESCRIPTION = \"Router\"\nFILE_EXTENSION = \"nc\"\n", true, "Router", true, "nc", "", "quoted values"},
    {"DESCRIPTION = Router\nFILE_EXTENSION = nc\n", false, "", false, "", "", "unquoted values are not found"},
    {"FILE_EXTENSION = \".nc\"\n", false, "", false, "", "", "a point is no word character"},
    {"FILE_EXTENSION = \"n c\"\nFILE_EXTENSION = \"tap\"\n", false, "", true, "tap", "",
     "a line that does not match is passed over"},
    {"DESCRIPTION = \"first\"\nDESCRIPTION = \"second\"\n", true, "first", false, "", "", "the first match counts"},
    {"  DESCRIPTION=\"  padded  \" trailing text\r\n", true, "padded", false, "", "",
     "trimmed value; text after the quote"},
    {"DESCRIPTION = \"\"\n", true, "", false, "", "", "an empty quoted value is found"},
    {"; DESCRIPTION = \"commented\"\nXDESCRIPTION = \"x\"\nDESCRIPTIONS = \"x\"\n", false, "", false, "", "",
     "the key must stand alone"},
    {"WARNING = \"one\"\nWARNING = two\nWARNING = \" three \"\n", false, "", false, "", "one\nthree\n",
     "every quoted warning in order"},
    {"DESCRIPTION = \"" + kLong + "\"\nDESCRIPTION = \"short\"\n", true, "short", false, "", "",
     "an over-long line is passed over"},
};

TEST(PostScanners, DescriptionExtensionAndWarnings)
{
    ScratchDir dir;
    for (const ScanCase& c : kScans) {
        SCOPED_TRACE(c.why);
        // The cases reuse one file name, so each write has to replace the text of the case before.
        const std::wstring path = ToWide(dir.Write("scan.con", c.text));
        // Neither string starts empty, so the cases without a match show that a scanner clears its
        // result and does not leave the caller's old text in it.
        std::string description = "stale";
        std::string extension = "stale";
        EXPECT_EQ(Post::ScanDescription(path, description), c.hasDescription);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(Post::ScanFileExtension(path, extension), c.hasExtension);
        EXPECT_EQ(extension, c.extension);
        // This scanner has no success flag: a file without warnings gives an empty text.
        EXPECT_EQ(Post::ScanWarning(path), c.warnings);
    }
}

TEST(PostScanners, FixtureAndMissingFile)
{
    const std::wstring path = ToWide(DataFile("mill_mm_crlf.con"));
    std::string description;
    std::string extension;
    EXPECT_TRUE(Post::ScanDescription(path, description));
    EXPECT_EQ(description, "Test mill (mm)");
    EXPECT_TRUE(Post::ScanFileExtension(path, extension));
    EXPECT_EQ(extension, "nc");
    // Every warning of the fixture, without the CR of its line ends.
    EXPECT_EQ(Post::ScanWarning(path), "Check the tool lengths first\nSpindle starts at once\n");

    ScratchDir dir;
    const std::wstring missing = ToWide(dir.File("missing.con"));
    // Set again because the scan of the fixture has filled it; a file that cannot be opened must
    // clear it like a file without a match.
    description = "stale";
    EXPECT_FALSE(Post::ScanDescription(missing, description));
    EXPECT_EQ(description, "");
    EXPECT_FALSE(Post::ScanFileExtension(missing, extension));
    // A missing file looks the same as one without warnings, so a caller that needs to know the
    // difference has to find out in another way.
    EXPECT_EQ(Post::ScanWarning(missing), "");
}

}  // namespace

}  // namespace post_reader_test
