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
constexpr const char* kComplete = "UNITS = MM\nFEED_RATE_MOVE = G1 [X] [Y] [Z]\n";

std::string DataFile(const char* name)
{
    return std::string(RIVELTO_TEST_DATA) + "/posts/" + name;
}

// ---- Messages ------------------------------------------------------------------

struct MessageCase {
    std::string text;
    const wchar_t* error;  // empty: the read succeeds
    const char* why;
};

const std::string kLong(Post::MaxLineLength, 'x');

const MessageCase kMessages[] = {
    {"", L"Post Processor Error: FEED_RATE_MOVE not defined.", "empty configuration"},
    {"; only a comment\n\n   \n\t; another\n", L"Post Processor Error: FEED_RATE_MOVE not defined.",
     "comments and blank lines"},
    {"UNITS = MM\nfeed_rate_move = G1 [X]\n", L"Post Processor Error: FEED_RATE_MOVE not defined.",
     "keys are case-sensitive: an unknown key"},
    {"FEED_RATE_MOVE = [X][Y][Z]\n", L"Post Processor Error: UNITS not defined.", "no UNITS line"},
    {"FEED_RATE_MOVE = [X][Y][Z]\nUNITS = MM", L"", "a last line without line feed is read"},
    {"UNITS = MM\nFEED_RATE_MOVE = G1\nSTART\nDESCRIPTION = after\n", L"Post Processor Error: Line 3 is invalid.",
     "a line without an equals sign"},
    {"UNITS = MM\n\n; comment\nSTART\n", L"Post Processor Error: Line 4 is invalid.",
     "blank and comment lines are counted"},
    {"UNITS = MM\r\nFEED_RATE_MOVE = G1\r\n\r\nbad\r\n", L"Post Processor Error: Line 4 is invalid.",
     "CR LF line ends count one line each"},
    {"UNITS = M\rM\nFEED_RATE_MOVE = G1\r\r\n", L"", "every carriage return is dropped"},
    {"UNITS = MM\rFEED_RATE_MOVE = G1\r", L"Post Processor Error: FEED_RATE_MOVE not defined.",
     "a carriage return alone ends no line"},
    {"START =\n", L"Post Processor Error in Line 1: Right-Hand Side is Blank", "nothing after the equals sign"},
    {"UNITS = MM\nSTART = \"\"\n", L"Post Processor Error in Line 2: Right-Hand Side is Blank", "only quotes"},
    {"UNITS = MM\nSTART = \"\n", L"Post Processor Error in Line 2: Right-Hand Side is Blank", "a lone quote"},
    {"UNITS = feet\n", L"Post Processor Error in Line 1: Invalid Unit Type", "unknown units"},
    {"\nFORMAT = [Q|#|Q|1.3]\n", L"Post Processor Error in line 2: No Variable Named \"Q\".\n", "no such variable"},
    {"FORMAT = [x|#|X|1.3]\n", L"Post Processor Error in line 1: No Variable Named \"x\".\n",
     "variable names are case-sensitive"},
    {"FORMAT = [X|#|X|10.3]\n", L"Post Processor Error in line 1: Bad Variable Format\n", "two-digit width"},
    {"FORMAT = X|#|X|1.3\n", L"Post Processor Error in line 1: Bad Variable Format\n", "no brackets"},
    {"FORMAT = [X|#|X|1.3|nan]\n", L"Post Processor Error in line 1: Bad Variable Format\n",
     "a scale that cannot print"},
    {"; " + kLong + "\n", L"Post Processor Error: Line 1 is longer than 4096 characters.",
     "an over-long comment line is refused too"},
    {std::string(kComplete) + "\n\nSTART = " + kLong + "\n", L"Post Processor Error: Line 5 is longer than 4096 characters.",
     "an over-long template line"},
    {std::string(kComplete) + "FORMAT = [X|@|" + kLong + "|1.3]\n",
     L"Post Processor Error: Line 3 is longer than 4096 characters.", "an over-long format text"},
    {std::string(kComplete) + "START = " + kLong.substr(8) + "\n", L"", "a line of exactly 4096 characters"},
    {std::string(kComplete) + "START = " + kLong.substr(8) + "\r\n", L"", "its CR does not count"},
    {std::string(kComplete) + "X = 1\n=\n", L"Post Processor Error in Line 4: Right-Hand Side is Blank",
     "an empty key with an empty value"},
    {std::string(kComplete) + "WARNING = x\nEND_OF_LINE = x\nFEED_RATE_CHANGE = x\nRAPID_FEED_RATE = x\nNOPE = x\n= x\n",
     L"", "ignored and unknown keys"},
};

TEST(PostReader, MessagesWithTheirLineNumbers)
{
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.why);
        Post post;
        const bool expected = std::wstring(c.error).empty();
        EXPECT_EQ(post.LoadText(c.text.c_str()), expected);
        EXPECT_EQ(post.GetError(), c.error);
    }
}

TEST(PostReader, ReadingStopsAtTheFirstErrorAndKeepsWhatCameBefore)
{
    Post post;
    ASSERT_FALSE(post.LoadText("DESCRIPTION = before\nUNITS = inch\nbroken\nDESCRIPTION = after\nFILE_EXTENSION = nc\n"));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: Line 3 is invalid.");
    EXPECT_EQ(post.GetDescription(), "before");
    EXPECT_EQ(post.GetFileExtension(), "");
    EXPECT_EQ(post.GetUnits(), 0);
}

TEST(PostReader, EveryReadStartsFromTheDefaults)
{
    Post post;
    ASSERT_TRUE(post.LoadText((std::string(kComplete) + "DESCRIPTION = first\nROTARY_AXIS_SIGNED = yes\n").c_str()));
    ASSERT_TRUE(post.HasRotaryAxis());
    ASSERT_FALSE(post.LoadText("DESCRIPTION = second\n"));
    ASSERT_TRUE(post.LoadText(kComplete));
    EXPECT_EQ(post.GetError(), L"");
    EXPECT_EQ(post.GetDescription(), "");
    EXPECT_FALSE(post.HasRotaryAxis());
}

TEST(PostReader, NullTextIsAnEmptyConfiguration)
{
    Post post;
    EXPECT_FALSE(post.LoadText(nullptr));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: FEED_RATE_MOVE not defined.");
}

// ---- Key rules -------------------------------------------------------------------

struct ValueCase {
    const char* line;
    const char* description;
    const char* why;
};

const ValueCase kValues[] = {
    {"DESCRIPTION = plain words  ", "plain words", "an unquoted value is trimmed"},
    {"DESCRIPTION = \"  inner blanks  \"", "  inner blanks  ", "quotes keep inner blanks"},
    {"DESCRIPTION=\"a\"", "a", "no blanks around the equals sign"},
    {"DESCRIPTION = a = b", "a = b", "only the first equals sign splits"},
    {"DESCRIPTION = \"\"x\"\"", "\"x\"", "one quote off each end only"},
    {"DESCRIPTION = say \"hi\"", "say \"hi", "a trailing quote alone is removed"},
    {"DESCRIPTION = \"open", "open", "a leading quote alone is removed"},
    {"  DESCRIPTION   =   x ; not a comment", "x ; not a comment", "a later semicolon is text"},
    {"DESCRIPTION = first\nDESCRIPTION = second", "second", "the last line wins"},
};

TEST(PostReader, ValuesAreTrimmedAndUnquoted)
{
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(c.why);
        Post post;
        ASSERT_TRUE(post.LoadText((std::string(kComplete) + c.line + "\n").c_str())) << post.GetError();
        EXPECT_EQ(post.GetDescription(), c.description);
    }
}

TEST(PostReader, UnitsByTheirFirstLetter)
{
    const struct {
        const char* value;
        int units;
    } cases[] = {{"Metric", 1}, {"mm", 1}, {"M", 1}, {"Imperial", 0}, {"inch", 0}, {"\"  in\"", -1}, {"feet", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Post post;
        const std::string text = std::string("FEED_RATE_MOVE = G1\nUNITS = ") + c.value + "\n";
        EXPECT_EQ(post.LoadText(text.c_str()), c.units >= 0);
        if (c.units >= 0) {
            EXPECT_EQ(post.GetUnits(), c.units);
        }
    }
}

TEST(PostReader, FormatLinesRedefineVariables)
{
    Post post;
    ASSERT_TRUE(post.HasVariable("X"));
    ASSERT_TRUE(post.HasVariable("STOCKZ"));
    ASSERT_TRUE(post.HasVariable("TP"));
    EXPECT_FALSE(post.HasVariable("Q"));
    EXPECT_FALSE(post.HasVariable("x"));
    double value = -1;
    EXPECT_FALSE(post.GetVariable("Q", value));
    EXPECT_EQ(value, -1);

    EXPECT_FALSE(post.HasRotaryAxis());
    ASSERT_TRUE(post.LoadText((std::string(kComplete) + "FORMAT = [R|@|A|1.3]\nFORMAT = [X|#|X|1.3]\n").c_str()));
    EXPECT_TRUE(post.HasRotaryAxis()) << "a format for R turns the rotary axis on";
    EXPECT_TRUE(post.GetVariable("X", value));
    EXPECT_EQ(value, 0.0);
}

// What the template keys build, seen through the texts they expand to.
TEST(PostReader, TemplateKeysAppendOrReplace)
{
    const struct {
        const char* lines;
        const char* start;  // StartText
        const char* arc;    // ArcCW(1, 2, 3, 4)
        const char* rpm;    // SpindleSpeedText(100)
        const char* why;
    } cases[] = {
        {"START = G21\nSTART = G90\n", "G21\nG90\n", "", "S100\n", "repeated START lines in file order"},
        {"CW_ARC_MOVE = G2 first\nCW_ARC_MOVE = G2 [X]\n", "", "G2 X1.000\n", "S100\n", "an arc keeps its last line"},
        {"CHANGERPM = M3 [S]\nCHANGERPM = G4 P1\n", "", "", "S100\nM3 S100\nG4 P1\n", "after the default line"},
        {"START = \"  G21  \"\nSTART =   G90   \n", "  G21  \nG90\n", "", "S100\n", "quotes keep blanks"},
        {"START = G0 X=1 \"Y\"\n", "G0 X=1 \"Y\n", "", "S100\n", "equals signs and inner quotes stay"},
        {"START = ; not a comment\n", "; not a comment\n", "", "S100\n", "a semicolon in a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Post post;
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
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);

    Post fromFile;
    Post fromText;
    ASSERT_TRUE(fromFile.Load(ToWide(path))) << fromFile.GetError();
    ASSERT_TRUE(fromText.LoadText(bytes.c_str())) << fromText.GetError();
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

TEST(PostReader, FileTextEndsAtItsFirstNul)
{
    ScratchDir dir;
    const std::string bytes = std::string(kComplete) + "DESCRIPTION = kept\n" + std::string(1, '\0') +
                              "DESCRIPTION = after the end\nbroken\n";
    Post post;
    ASSERT_TRUE(post.Load(ToWide(dir.Write("nul.con", bytes)))) << post.GetError();
    EXPECT_EQ(post.GetDescription(), "kept");
}

TEST(PostReader, FilesThatCannotBeRead)
{
    ScratchDir dir;
    Post post;
    const std::wstring missing = ToWide(dir.File("missing.con"));
    EXPECT_FALSE(post.Load(missing));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: Couldn't open configuration file \"" + missing + L"\" for read.");

    const std::wstring folder = ToWide(dir.Path());
    EXPECT_FALSE(post.Load(folder));
    EXPECT_EQ(post.GetError(), L"Post Processor Error: Couldn't open configuration file \"" + folder + L"\" for read.");
}

// ---- Header scanners --------------------------------------------------------------

struct ScanCase {
    std::string text;
    bool hasDescription;
    const char* description;
    bool hasExtension;
    const char* extension;
    const char* warnings;
    const char* why;
};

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
        const std::wstring path = ToWide(dir.Write("scan.con", c.text));
        std::string description = "stale";
        std::string extension = "stale";
        EXPECT_EQ(Post::ScanDescription(path, description), c.hasDescription);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(Post::ScanFileExtension(path, extension), c.hasExtension);
        EXPECT_EQ(extension, c.extension);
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
    EXPECT_EQ(Post::ScanWarning(path), "Check the tool lengths first\nSpindle starts at once\n");

    ScratchDir dir;
    const std::wstring missing = ToWide(dir.File("missing.con"));
    description = "stale";
    EXPECT_FALSE(Post::ScanDescription(missing, description));
    EXPECT_EQ(description, "");
    EXPECT_FALSE(Post::ScanFileExtension(missing, extension));
    EXPECT_EQ(Post::ScanWarning(missing), "");
}

}  // namespace

}  // namespace post_reader_test
