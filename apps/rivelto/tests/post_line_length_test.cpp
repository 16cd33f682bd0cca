// Long user texts in programs: toolpath names in comments (an operation's
// title, "Left out: ..."), the tool's description, the job's file and folder
// names, written by every shipped configuration. Each program must be read by
// rs274 without an error, every line within what LinuxCNC reads, each text
// told (shortened with "..." where it does not fit), and nothing of the
// user's text may run as G-code.
#include "output/post.h"
#include "output/post_output.h"

#include "camlib/tool.h"

#include "rv/point.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/rs274_runner.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace post_line_length_test {

namespace {

using rivelto::test::RunRs274;
using rivelto::test::Rs274Run;
using rivelto::test::RunsCleanly;
using rv::test::ScratchDir;

const char* const kShipped[] = {
    "rs274_generic_mm.con", "rs274_generic_inch.con", "linuxcnc_mm.con", "linuxcnc_inch.con",
    "grbl_mm.con",          "grbl_inch.con",          "mach3_mm.con",    "mach3_inch.con",
};

std::string Repeated(const std::string& part, std::size_t bytes)
{
    std::string text;
    while (text.size() < bytes) text += part;
    return text;
}

// The first bytes of a UTF-8 text, cut at a character.
std::string Head(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

// A text as a comment of the configuration writes it: control characters as
// blanks, in a comment "( ... )" parentheses as "<" and ">".
std::string AsWritten(std::string text, bool parentheses)
{
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        if (parentheses && c == '(') c = '<';
        if (parentheses && c == ')') c = '>';
    }
    return text;
}

// A file or folder name as [FILENAME] and [PATHNAME] write it: each
// character outside printable ASCII as "_".
std::string AsToken(const std::string& utf8, bool parentheses)
{
    std::string ascii;
    for (const wchar_t c : Utf8ToWideCopy(utf8)) ascii += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '_';
    return AsWritten(ascii, parentheses);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line of the program that holds part; empty when none does.
std::string LineHolding(const std::string& program, const std::string& part)
{
    for (const std::string& line : Lines(program))
        if (line.find(part) != std::string::npos) return line;
    return std::string();
}

struct NameCase {
    const char* why;
    std::string name;  // UTF-8, as the user typed it
};

std::vector<NameCase> Names()
{
    return {
        {"300 characters", "Roughing" + std::string(292, 'x')},
        {"a name of many words", Repeated("Finish along the north wall of the pocket ", 400)},
        {"UTF-8 characters of two and three bytes",
         Repeated("Schlichten Au\xc3\x9f" "enkontur \xc3\x98 6 mm \xe2\x80\x93 Fr\xc3\xa4se ", 320)},
        {"parentheses, semicolons, percent signs and line ends",
         Repeated("Pocket (left) ; G0 Z-5 %\nM30\n(", 300)},
        {"a percent sign first", "%" + Repeated("Slot; (deep) ", 280)},
        {"a short name that fits", "Rough (6 mm)"},
    };
}

TEST(PostLineLength, LongUserTextsAreShortenedInEveryShippedConfiguration)
{
    ScratchDir dir;
    int folder = 0;
    for (const char* configuration : kShipped) {
        const std::string shipped = ScratchDir::Read(rivelto::test::PostsFolder() + "/" + configuration);
        const bool parentheses = shipped.find("COMMENT_START = \"(\"") != std::string::npos;
        const std::string open = parentheses ? "(" : "; ";
        const std::string close = parentheses ? ")" : "";
        // The job's file and folder named in the program, as a user adds it.
        const std::string config = shipped + "\nSTART = \"" + open + "Job [FILENAME] in [PATHNAME]" + close + "\"\n";
        for (const NameCase& c : Names()) {
            SCOPED_TRACE(std::string(configuration) + ": " + c.why);
            // A folder's name holds at most 255 bytes, without "/".
            std::string component = Head(c.name, 240);
            for (char& ch : component)
                if (ch == '/') ch = '_';
            const std::string folders = dir.File(std::to_string(++folder) + "/" + component + "/" + component);
            std::filesystem::create_directories(folders);
            // The file's name leaves room for the temporary file written first.
            const std::string fileName = Head(component, 200) + ".nc";
            const std::string path = folders + "/" + fileName;

            CPostOutput writer(Dimension::MM(0.01));
            ASSERT_TRUE(writer.LoadPostText(config.c_str())) << ToNarrow(writer.GetError());
            ASSERT_TRUE(writer.OpenFile(ToWide(path)));
            writer.SetFeedRate(254);
            writer.SetPlungeRate(127);
            ASSERT_TRUE(writer.Start());
            const std::string leftOut = "Left out, not ticked: " + c.name;
            EXPECT_TRUE(writer.CommentText(leftOut.c_str()));
            auto tool = std::make_shared<CTool>();
            tool->SetUnits(1);
            tool->SetToolNumber(3);
            tool->SetDiameter(6);
            tool->SetFluteLength(20);
            tool->SetOverallLength(1e250);  // a length typed wrong: its description runs past a line
            tool->SetRPM(12000);
            ASSERT_TRUE(writer.ToolChange(tool));
            EXPECT_TRUE(writer.CommentText(c.name.c_str()));
            writer.Rapid(Point(0, 0, 5));
            writer.Feed(Point(10, 0, -1));
            ASSERT_TRUE(writer.Close()) << ToNarrow(writer.GetOutputError());
            const std::string program = writer.GetText();
            const std::string file = ScratchDir::Read(path);
            SCOPED_TRACE(program);

            for (const std::string& line : Lines(file)) {
                ASSERT_TRUE(!line.empty() && line.back() == '\r') << "CR LF ends each line";
                EXPECT_LE(line.size() - 1, Post::MaxProgramLineLength) << line;
                EXPECT_LE(line.size() + 1, 255u) << "within LinuxCNC's 255 bytes with the line end";
            }
            const Rs274Run run = RunRs274(program);
            EXPECT_TRUE(RunsCleanly(run)) << run.Describe();
            EXPECT_EQ(run.Moves().size(), 2u) << "no user's text ran as G-code";
            EXPECT_EQ(run.Calls(rivelto::test::Rs274Call::Kind::ProgramEnd).size(), 1u) << "one end, the program's";
            for (const std::string& line : Lines(program))
                if (!line.empty()) EXPECT_NE(line.find_first_not_of(' '), line.find('%')) << "starts with %: " << line;

            // Each text told, its start as written; shortened ones end in "...".
            const std::size_t shown = 40;
            const std::string title = AsWritten(c.name, parentheses);
            const struct {
                std::string start;  // what the line holds
                std::string whole;  // the text as written, shortened or not
                std::string prefix; // what the line starts with
            } told[] = {
                {Head(AsWritten(leftOut, parentheses), shown), AsWritten(leftOut, parentheses), open},
                {Head(title, shown), title, open},
                {"Tool 3: End Mill Diameter=6.000 mm, Length=", tool->GetTextDescriptionWithUnits(),
                 open + "Tool 3: "},
                {"Job " + Head(AsToken(fileName, parentheses), shown), AsToken(fileName, parentheses),
                 open + "Job "},
                {" in " + Head(AsToken(dir.File(std::to_string(folder)), parentheses), shown),
                 AsToken(folders + "/", parentheses), open},
            };
            for (const auto& t : told) {
                const std::string line = LineHolding(program, t.start);
                ASSERT_FALSE(line.empty()) << "not told: " << t.start;
                EXPECT_EQ(line.rfind(t.prefix, 0), 0u) << line;
                const bool whole = line.find(t.whole) != std::string::npos;
                EXPECT_TRUE(whole || line.find("...") != std::string::npos) << line;
                if (!whole) EXPECT_GT(line.size() + 10, Post::MaxProgramLineLength) << "shortened no more than needed";
            }
            // A name that fits stays whole.
            if (c.name.size() < 100) EXPECT_NE(LineHolding(program, open + title + close), "");
        }
    }
}

// The rule on its own: a line of several user's texts keeps the template's
// text and numbers whole, cuts the longest texts first at a character, and
// a line whose texts fit is written as it stands.
TEST(PostLineLength, TheUsersTextsAreCutTheLongestFirstAndNeverTheTemplate)
{
    Post post;
    ASSERT_TRUE(post.LoadText("UNITS = MM\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M30\n"
                              "START = ([N] [FILENAME] | [PATHNAME] [X|@])\n"
                              "COMMENT_START = (\nCOMMENT_END = )\n"));
    const std::string longName = Repeated("\xc3\xa4", 400);  // 200 two-byte characters
    struct Case {
        const char* why;
        std::wstring file;
        std::wstring folder;
        std::string expected;
    };
    const Case cases[] = {
        {"both fit", L"part.nc", L"/home/cnc/", "(N10 part.nc | /home/cnc/ X0.000)\n"},
        {"the long folder is cut, the short file stays", L"part.nc", std::wstring(400, L'f'),
         "(N10 part.nc | " + std::string(225, 'f') + "... X0.000)\n"},
        {"both long: cut to one share", std::wstring(300, L'a'), std::wstring(300, L'b'),
         "(N10 " + std::string(114, 'a') + "... | " + std::string(114, 'b') + "... X0.000)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        post.SetFileName(c.file);
        post.SetPathName(c.folder);
        const std::string line = post.StartText();
        EXPECT_EQ(line, c.expected);
        EXPECT_LE(line.size() - 1, Post::MaxProgramLineLength);
    }
    // A comment of UTF-8 characters is cut between two characters.
    const std::string comment = post.CommentText(longName);
    EXPECT_EQ(comment, "(" + Repeated("\xc3\xa4", 246) + "...)\n");

    // A line that a user's text starts does not start with its "%", which
    // ends the program to some controllers.
    Post bare;
    ASSERT_TRUE(bare.LoadText("UNITS = MM\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M30\nSTART = [FILENAME]\n"));
    bare.SetFileName(L"%part%.nc");
    EXPECT_EQ(bare.StartText(), "_part%.nc\n");
}

}  // namespace

}  // namespace post_line_length_test
