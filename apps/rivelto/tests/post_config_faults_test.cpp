// Configurations made from the shipped ones with one fault each, as a user
// who edits a configuration may make it: each is refused at its line with
// what is wrong there, or, where the edit is harmless, read and writes the
// very program the shipped configuration writes.
#include "output/post_output.h"

#include "camlib/tool.h"

#include "rv/dimension.h"
#include "rv/point.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rivelto::test::post_config_faults_test {
namespace {

using rv::test::ScratchDir;

// How the fault is put into the configuration.
enum class Edit {
    Replace,  // the line that starts with `find` becomes `line`
    After,    // `line` goes after the line that starts with `find`
    Before,   // `line` goes before it
    Append,   // `line` goes at the end
    Whole,    // the whole file becomes `line`
    MarkFrom, // the file from the line that starts with `find` on, after a UTF-8 byte-order mark
    CrLf,     // every line ends with CR LF
};

struct FaultCase {
    const char* configuration;  // a file of the shipped Posts folder
    Edit edit;
    const char* find;           // the start of the line the edit is made at
    std::string line;           // the line put in, without its line end
    // The message, "{line}" standing for the number of the line put in,
    // "{found}" for that of the line found (before the edit) and "{at}" for
    // that of the line starting with `at`; empty: harmless, the program is
    // the shipped configuration's.
    std::wstring error;
    const char* at;
    const char* why;
};

// The bytes of a literal that may hold a NUL.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

const FaultCase kCases[] = {
    // Scales that are no positive number: every X at 0, or 1,000 times away.
    {"linuxcnc_mm.con", Edit::Replace, "FORMAT = [X|", "FORMAT = [X|#| X|1.3|0]",
     L" in line {line}: The scale \"0\" of variable X is not a positive decimal number.", nullptr, "a scale of 0"},
    {"linuxcnc_mm.con", Edit::Replace, "FORMAT = [X|", "FORMAT = [X|#| X|1.3|l.0]",
     L" in line {line}: The scale \"l.0\" of variable X is not a positive decimal number.", nullptr,
     "a letter l for a 1"},
    {"linuxcnc_mm.con", Edit::Replace, "FORMAT = [X|", "FORMAT = [X|#| X|1.3|1e3]",
     L" in line {line}: The scale \"1e3\" of variable X is not a positive decimal number.", nullptr, "an exponent"},
    {"grbl_mm.con", Edit::Replace, "FORMAT = [Y|", "FORMAT = [Y|#| Y|1.3|-1.0]",
     L" in line {line}: The scale \"-1.0\" of variable Y is not a positive decimal number.", nullptr,
     "a mirrored axis"},
    {"mach3_inch.con", Edit::Replace, "FORMAT = [F|", "FORMAT = [F|@| F|1.1|0.0]",
     L" in line {line}: The scale \"0.0\" of variable F is not a positive decimal number.", nullptr,
     "every feed at zero"},
    // Bytes that cannot be in a text file.
    {"linuxcnc_mm.con", Edit::Replace, "START =", Bytes("START = \"G17 G21\0 G40 G49 G80 G90 G91.1 G94\""),
     L" in line {line}: The byte 0x00 at character 17 cannot be in a text file.", nullptr,
     "a NUL, which cut the file short"},
    {"grbl_inch.con", Edit::Before, "END =", Bytes("\0"),
     L" in line {line}: The byte 0x00 at character 1 cannot be in a text file.", nullptr,
     "a NUL before the program end"},
    {"mach3_mm.con", Edit::Replace, "END = \"M30\"", "END = \"M30\"\x1A",
     L" in line {line}: The byte 0x1A at character 12 cannot be in a text file.", nullptr,
     "an end-of-file mark of old editors"},
    // Keys that hold one value, given twice.
    {"linuxcnc_mm.con", Edit::After, "UNITS =", "UNITS = inch",
     L" in line {line}: UNITS is given a second time; line {found} gives it first.", nullptr,
     "millimetres, then inches"},
    {"mach3_inch.con", Edit::After, "UNITS =", "UNITS = mm",
     L" in line {line}: UNITS is given a second time; line {found} gives it first.", nullptr,
     "inches, then millimetres"},
    {"linuxcnc_mm.con", Edit::After, "FORMAT = [X|", "FORMAT = [X|#| X|1.4]",
     L" in line {line}: The FORMAT of variable X is given a second time; line {found} gives it first.", nullptr,
     "a format twice"},
    {"linuxcnc_mm.con", Edit::After, "CW_ARC_MOVE =", "CW_ARC_MOVE = \"G3[X|@][Y|@][I][J]\"",
     L" in line {line}: CW_ARC_MOVE is given a second time; line {found} gives it first.", nullptr,
     "a G3 for clockwise arcs"},
    {"rs274_generic_inch.con", Edit::Append, nullptr, "DESCRIPTION = \"My mill (inch)\"",
     L" in line {line}: DESCRIPTION is given a second time; line {at} gives it first.", "DESCRIPTION",
     "two descriptions"},
    {"grbl_mm.con", Edit::After, "COMMENT_START", "COMMENT_START = \"(\"",
     L" in line {line}: COMMENT_START is given a second time; line {found} gives it first.", nullptr,
     "two comment marks"},
    {"mach3_mm.con", Edit::After, "FILE_EXTENSION", "FILE_EXTENSION = \"tap\"",
     L" in line {line}: FILE_EXTENSION is given a second time; line {found} gives it first.", nullptr,
     "two extensions"},
    // Keys the reader does not know.
    {"linuxcnc_mm.con", Edit::Replace, "FEED_RATE_MOVE =", "FEEDRATE_MOVE = \"G1[X][Y][Z]\"",
     L" in line {line}: Unknown key \"FEEDRATE_MOVE\" (did you mean FEED_RATE_MOVE?).", nullptr, "misspelled"},
    {"linuxcnc_mm.con", Edit::Append, nullptr, "COOLANT = \"M8\"", L" in line {line}: Unknown key \"COOLANT\".",
     nullptr, "a key of another program"},
    {"grbl_inch.con", Edit::Replace, "RETRACT_MOVE", "Retract_Move = \"G0[Z]\"",
     L" in line {line}: Unknown key \"Retract_Move\" (did you mean RETRACT_MOVE?).", nullptr, "in small letters"},
    {"mach3_mm.con", Edit::Replace, "TOOLCHANGE = \"T", "TOOL_CHANGE = \"T[T] M6\"",
     L" in line {line}: Unknown key \"TOOL_CHANGE\" (did you mean TOOLCHANGE?).", nullptr, "an underscore more"},
    // Tokens that name nothing or are not closed.
    {"linuxcnc_mm.con", Edit::Replace, "FIRST_FEED_RATE_MOVE", "FIRST_FEED_RATE_MOVE = \"G1[X][Y][Z][FF]\"",
     L" in line {line}: The token [FF] of FIRST_FEED_RATE_MOVE names no variable.", nullptr, "[FF]"},
    {"linuxcnc_mm.con", Edit::Replace, "FIRST_FEED_RATE_MOVE", "FIRST_FEED_RATE_MOVE = \"G1[X][Y][Z][F\"",
     L" in line {line}: The token \"[F\" of FIRST_FEED_RATE_MOVE is not closed by \"]\".", nullptr, "[F"},
    {"rs274_generic_mm.con", Edit::Replace, "CCW_ARC_MOVE", "CCW_ARC_MOVE = \"G3[X][Y][I][J\"",
     L" in line {line}: The token \"[J\" of CCW_ARC_MOVE is not closed by \"]\".", nullptr, "[J at the end"},
    {"mach3_inch.con", Edit::Replace, "TOOLCHANGE = \"(", "TOOLCHANGE = \"(Tool [T]: [TOOLDESC]]\"",
     L" in line {line}: TOOLCHANGE holds a \"]\" at character 22 that closes no \"[\".", nullptr, "a bracket more"},
    {"grbl_mm.con", Edit::Replace, "TOOLCHANGE = \";", "TOOLCHANGE = \"; Tool [t]: [TOOLDESC]\"",
     L" in line {line}: The token [t] of TOOLCHANGE names no variable.", nullptr, "a token in small letters"},
    {"linuxcnc_inch.con", Edit::After, "START", "START = \"(File [FILENAME|@])\"",
     L" in line {line}: The token [FILENAME|@] of START names a text, which has no \"|@\" form.", nullptr,
     "the forced form of a text"},
    {"linuxcnc_mm.con", Edit::After, "START", "START = \"(Fr\xC3\xA4se 1)\"",
     L" in line {line}: START holds a character outside ASCII at character 4, which a controller may refuse.",
     nullptr, "a letter outside ASCII in the program"},
    // Numbers that are not numbers.
    {"linuxcnc_mm.con", Edit::Append, nullptr, "LINE_NUM_INCREMENT = ten",
     L" in line {line}: LINE_NUM_INCREMENT must be a whole number from 1 to 999999999, not \"ten\".", nullptr,
     "a word for a number"},
    {"mach3_mm.con", Edit::Append, nullptr, "LINE_NUM_START = 10.5",
     L" in line {line}: LINE_NUM_START must be a whole number from 0 to 999999999, not \"10.5\".", nullptr,
     "a fraction"},
    // Units that the templates contradict: 25.4 times too small or large.
    {"linuxcnc_mm.con", Edit::Replace, "UNITS =", "UNITS = inch",
     L" in line {at}: START selects millimetres (G21), but UNITS is inch.", "START", "inch under a G21"},
    {"grbl_inch.con", Edit::Replace, "UNITS =", "UNITS = mm",
     L" in line {at}: START selects inches (G20), but UNITS is millimetres.", "START", "mm under a G20"},
    // What is missing, and where.
    {"linuxcnc_mm.con", Edit::Whole, nullptr, "",
     L": The configuration is empty: UNITS and FEED_RATE_MOVE are not defined.", nullptr, "an empty file"},
    {"linuxcnc_mm.con", Edit::Whole, nullptr, "; LinuxCNC\n;\n\n; (to be written)",
     L": Lines 1 to 4, the whole configuration, are comments or blank: UNITS and FEED_RATE_MOVE are not defined.",
     nullptr, "comments alone"},
    {"grbl_mm.con", Edit::Replace, "FEED_RATE_MOVE", "; FEED_RATE_MOVE = \"G1[X][Y][Z]\"",
     L": FEED_RATE_MOVE not defined.", nullptr, "the feed template commented out"},
    {"grbl_mm.con", Edit::Replace, "UNITS", "", L": UNITS not defined.", nullptr, "no units"},

    // Harmless edits: the same program.
    {"linuxcnc_mm.con", Edit::MarkFrom, "; LinuxCNC", "", L"", nullptr, "a byte-order mark before a comment"},
    {"linuxcnc_inch.con", Edit::MarkFrom, "UNITS", "", L"", nullptr, "a byte-order mark before UNITS"},
    {"grbl_mm.con", Edit::MarkFrom, "DESCRIPTION", "", L"", nullptr, "a byte-order mark before DESCRIPTION"},
    {"mach3_mm.con", Edit::CrLf, nullptr, "", L"", nullptr, "CR LF line ends"},
    {"linuxcnc_mm.con", Edit::Replace, "FORMAT = [X|", "  FORMAT\t=\t[X|#| X|1.3|1.0]   ", L"", nullptr,
     "blanks and tabs, a scale of 1.0"},
    {"linuxcnc_mm.con", Edit::Replace, "FORMAT = [Y|", "FORMAT = [Y|#| Y|1.3|]", L"", nullptr, "an empty scale"},
    {"linuxcnc_mm.con", Edit::Replace, "UNITS =", "UNITS = \"Millimetres\"", L"", nullptr, "units in words"},
    {"grbl_inch.con", Edit::After, "WARNING", "WARNING = \"Check the tool length.\"", L"", nullptr,
     "a second warning"},
    {"rs274_generic_inch.con", Edit::Append, nullptr, "END_OF_LINE = \"\\n\"", L"", nullptr,
     "a key kept for older configurations"},
    {"mach3_inch.con", Edit::After, "; Mach3", "   ; an indented comment ; with [brackets]", L"", nullptr,
     "a comment with brackets"},
    {"rs274_generic_mm.con", Edit::After, "; Generic", "; Fr\xE4se \xD8 6 mm, 90\xB0 (Windows-1252)", L"", nullptr,
     "a comment in a Windows code page"},
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

// The number (from 1) of the first line that starts with prefix; 0 for none.
int LineOf(const std::vector<std::string>& lines, const char* prefix)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i) + 1;
    return 0;
}

std::wstring Filled(std::wstring text, const wchar_t* slot, int value)
{
    for (std::size_t at = text.find(slot); at != std::wstring::npos; at = text.find(slot))
        text.replace(at, std::wcslen(slot), std::to_wstring(value));
    return text;
}

// What a configuration gives: one program that uses every template (a
// header, two tools, rapids, plunges, feeds, arcs both ways, comments and
// the end), its description, or the reader's message.
struct Read {
    std::string program;
    std::string description;
    std::wstring error;
};

Read SampleProgram(const std::string& path)
{
    Read read;
    CPostOutput writer(Dimension::MM(0.01));
    if (!writer.LoadPost(ToWide(path))) {
        read.error = writer.GetError();
        return read;
    }
    read.description = writer.GetDescription();
    writer.OpenMemory();
    writer.SetUnits(1);
    writer.SetHome(Point(0, 0, 25.4));
    writer.SetSafeZ(5.08);
    writer.SetFeedRate(508);
    writer.SetPlungeRate(254);
    writer.SetExtents(Point(0, 0, -12.7), Point(50.8, 50.8, 0));
    writer.Start();
    for (const int number : {1, 2}) {
        auto tool = std::make_shared<CTool>();
        tool->SetUnits(number == 1 ? 1 : 0);
        tool->SetToolNumber(number);
        tool->SetDiameter(number == 1 ? 6.0 : 0.125);
        tool->SetFluteLength(number == 1 ? 20.0 : 0.75);
        tool->SetOverallLength(number == 1 ? 50.0 : 1.5);
        tool->SetRPM(12000);
        writer.ToolChange(tool);
        writer.Retract();
        writer.CommentText("Pocket (2)");
        writer.Rapid(Point(12.7, 12.7, 5.08));
        writer.Plunge(-2.54);
        writer.Feed(Point(25.4, 12.7, -2.54));
        writer.ArcXY(Point(25.4, 25.4, -2.54), Point(25.4, 12.7, -2.54), Point(38.1, 25.4, -2.54), true);
        writer.ArcXY(Point(25.4, 25.4, -2.54), Point(38.1, 25.4, -2.54), Point(25.4, 12.7, -2.54), true);
        writer.ArcXY(Point(25.4, 17.78, -2.54), Point(25.4, 12.7, -2.54), Point(25.4, 12.7, -2.54), false);
        writer.Feed(Point(12.7, 12.7, -2.54));
        writer.Retract();
    }
    writer.SetSpindleSpeed(0);
    EXPECT_TRUE(writer.Close()) << ToNarrow(writer.GetOutputError());
    read.program = writer.GetText();
    return read;
}

TEST(PostConfigFaults, EachIsRefusedAtItsLineOrWritesTheShippedProgram)
{
    ScratchDir dir;
    for (const FaultCase& c : kCases) {
        SCOPED_TRACE(std::string(c.configuration) + ": " + c.why);
        const std::string shipped = PostsFolder() + "/" + c.configuration;
        const std::string original = ScratchDir::Read(shipped);
        std::vector<std::string> lines = Lines(original);
        const int found = c.find ? LineOf(lines, c.find) : 0;
        ASSERT_TRUE(!c.find || found > 0) << "no line starts with " << c.find;
        int line = 0;
        std::string text;
        const char* end = "\n";
        switch (c.edit) {
        case Edit::Replace: lines[found - 1] = c.line; line = found; break;
        case Edit::After: lines.insert(lines.begin() + found, c.line); line = found + 1; break;
        case Edit::Before: lines.insert(lines.begin() + found - 1, c.line); line = found; break;
        case Edit::Append: lines.push_back(c.line); line = static_cast<int>(lines.size()); break;
        case Edit::Whole: lines = Lines(c.line); break;
        case Edit::MarkFrom:
            lines.erase(lines.begin(), lines.begin() + found - 1);
            text = "\xEF\xBB\xBF";
            break;
        case Edit::CrLf: end = "\r\n"; break;
        }
        for (const std::string& l : lines) text += l + end;
        const std::string path = dir.Write("edited.con", text);

        const Read read = SampleProgram(path);
        if (c.error.empty()) {
            ASSERT_EQ(read.error, L"") << "a harmless edit is read";
            const Read expected = SampleProgram(shipped);
            ASSERT_EQ(expected.error, L"");
            EXPECT_EQ(read.program, expected.program);
            if (text.find("DESCRIPTION") != std::string::npos) EXPECT_EQ(read.description, expected.description);
            continue;
        }
        std::wstring expected = L"Post Processor Error" + c.error;
        expected = Filled(expected, L"{line}", line);
        expected = Filled(expected, L"{found}", found);
        if (c.at) expected = Filled(expected, L"{at}", LineOf(Lines(text), c.at));
        EXPECT_EQ(read.error, expected);
        EXPECT_TRUE(read.program.empty()) << "nothing is written through a refused configuration";
    }
}


// Each fault of a controller's kind, made the same way in every shipped
// configuration: a move template that cannot print what its move sets, a
// variable printing another's letter, text after a quoted value, no program
// end, a line longer than LinuxCNC reads, a G word with a blank inside its
// number, units that are no millimetre or inch; each refused at its line
// with its cause. The harmless forms (a comment after a quoted END, a
// comment in a Windows code page, carriage returns alone as line ends) write
// the shipped program.
struct SweepCase {
    const char* find;  // the lines edited start with it
    std::function<void(std::string&)> edit;  // the edit of each such line; it may empty it
    std::wstring error;  // "{line}": the first line edited; "{KEY}": the first line of KEY; empty: harmless
    const char* why;
};

void Erase(std::string& line, const std::string& what)
{
    const std::size_t at = line.find(what);
    ASSERT_NE(at, std::string::npos) << line;
    line.erase(at, what.size());
}

const SweepCase kSweep[] = {
    {"FIRST_FEED_RATE_MOVE", [](std::string& l) { Erase(l, "[F]"); },
     L" in line {line}: FIRST_FEED_RATE_MOVE prints no F, the feed rate its move sets: a controller would refuse the "
     L"cut or make it at another rate.",
     "the first feed without F"},
    {"FEED_RATE_MOVE", [](std::string& l) { Erase(l, "[Z]"); },
     L" in line {line}: FEED_RATE_MOVE prints no Z, which its move sets: a controller would make another move.",
     "feeds without Z"},
    {"RETRACT_MOVE", [](std::string& l) { l = "RETRACT_MOVE = \"G0\""; },
     L" in line {line}: RETRACT_MOVE prints no Z, which its move sets: a controller would make another move.",
     "a retract that goes nowhere, so the next rapid crosses the part"},
    {"RAPID_RATE_MOVE", [](std::string& l) { Erase(l, "[X]"); },
     L" in line {line}: RAPID_RATE_MOVE prints no X, which its move sets: a controller would make another move.",
     "rapids without X"},
    {"FORMAT = [Y|", [](std::string& l) { l.replace(l.find(" Y|"), 3, " X|"); },
     L" in line {line}: The FORMAT of variable Y prints the letter X, so line {FIRST_RAPID_RATE_MOVE} "
     L"(FIRST_RAPID_RATE_MOVE) writes two X words, which a controller refuses or reads as another move.",
     "a FORMAT copied and left printing another variable's letter"},
    {"RETRACT_MOVE", [](std::string& l) { l = "RETRACT_MOVE = \"G0 Z5[Z]\""; },
     L" in line {line}: RETRACT_MOVE writes two Z words in one line, which a controller refuses or reads as another "
     L"move.",
     "a letter written beside a variable that prints it"},
    {"END = \"M", [](std::string& l) { l += " M9"; },
     L" in line {line}: The value of END is followed by text after its closing quote; only a comment, after \";\", may "
     L"follow it.",
     "text after a quoted value"},
    {"END = \"M5\"", [](std::string& l) { l += " ; spindle off, \"then\" the end"; }, L"",
     "a comment after a quoted value"},
    {"END =", [](std::string& l) { l.clear(); },
     L": END not defined: a program ends with M2, M30 or \"%\", or a controller refuses it.", "no program end"},
    {"END = \"M", [](std::string& l) { if (l.find("M5") == std::string::npos) l = "; " + l; },
     L" in line {END}: END writes no program end (M2, M30 or \"%\"), without which a controller refuses the program.",
     "an END of the spindle stop alone"},
    {"START", [](std::string& l) { l += "\nSTART = \"(" + std::string(260, '-') + ")\""; },
     L" in line {START+1}: START writes a line of 262 characters; a controller reads lines of at most 251.",
     "a START line longer than LinuxCNC reads"},
    {"START", [](std::string& l) { l.replace(l.find("G17"), 3, "G1 7"); },
     L" in line {line}: START holds \"G1 7\", which a controller reads as G17: a G or M word has no blanks inside its "
     L"number.",
     "a blank inside a G word"},
    {"UNITS", [](std::string& l) { l = "UNITS = mil"; }, L" in Line {line}: Invalid Unit Type",
     "thousandths of an inch"},
    {"UNITS", [](std::string& l) { l = "UNITS = metres"; }, L" in Line {line}: Invalid Unit Type", "metres"},
    {"; ", [](std::string& l) { l += " Fr\xE4se \xD8 6, 90\xB0"; }, L"", "comments in a Windows code page"},
};

TEST(PostConfigFaults, EachFaultInEveryShippedConfiguration)
{
    const char* const configurations[] = {
        "rs274_generic_mm.con", "rs274_generic_inch.con", "linuxcnc_mm.con", "linuxcnc_inch.con",
        "grbl_mm.con",          "grbl_inch.con",          "mach3_mm.con",    "mach3_inch.con",
    };
    ScratchDir dir;
    for (const char* configuration : configurations) {
        const std::string shipped = PostsFolder() + "/" + configuration;
        const Read expected = SampleProgram(shipped);
        ASSERT_EQ(expected.error, L"");
        for (const bool crOnly : {false, true}) {
            for (const SweepCase& c : kSweep) {
                SCOPED_TRACE(std::string(configuration) + ": " + c.why + (crOnly ? ", lines ended by CR alone" : ""));
                // The lines after the edit, in which one line may have become
                // two or none: the message's line numbers are counted in them.
                std::vector<std::string> lines;
                int edited = 0;
                for (std::string line : Lines(ScratchDir::Read(shipped))) {
                    if (line.rfind(c.find, 0) == 0) {
                        if (edited == 0) edited = static_cast<int>(lines.size()) + 1;
                        c.edit(line);
                        if (line.empty()) continue;
                    }
                    for (const std::string& part : Lines(line)) lines.push_back(part);
                }
                ASSERT_GT(edited, 0) << "no line starts with " << c.find;
                std::string text;
                for (const std::string& line : lines) text += line + (crOnly ? "\r" : "\n");
                const Read read = SampleProgram(dir.Write("edited.con", text));
                if (c.error.empty()) {
                    EXPECT_EQ(read.error, L"");
                    EXPECT_EQ(read.program, expected.program);
                    continue;
                }
                std::wstring error = Filled(L"Post Processor Error" + c.error, L"{line}", edited);
                for (const char* key : {"FIRST_RAPID_RATE_MOVE", "END", "START"}) {
                    const int at = LineOf(lines, (std::string(key) + " =").c_str());
                    error = Filled(error, (L"{" + ToWide(key) + L"}").c_str(), at);
                    error = Filled(error, (L"{" + ToWide(key) + L"+1}").c_str(), at + 1);
                }
                EXPECT_EQ(read.error, error);
                EXPECT_TRUE(read.program.empty());
            }
        }
    }
}

}  // namespace
}  // namespace rivelto::test::post_config_faults_test
