// The post-processor configurations shipped in Posts/: each is read by the
// program's reader without a fault and, line by line, by the configuration
// format's rules as this test states them, and
// its fixed texts (start, tool change, a comment, end) are run through
// LinuxCNC's rs274 as the program they begin and end.
#include "output/post.h"

#include "rv/str.h"

#include "support/build_folders.h"
#include "support/rs274_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace rivelto::test::shipped_posts_test {
namespace {

namespace fs = std::filesystem;

enum class Dialect {
    Generic,   // RS-274/NGC words only
    LinuxCnc,
    Grbl,      // GRBL 1.1: no tool changer, a smaller word set
    Mach3,
};

struct Shipped {
    const char* file;
    const char* description;
    Dialect dialect;
    bool inches;
    bool modal;        // X, Y, Z and F printed only when they change
    bool toolChanger;  // T<n> M6 with the tool table's length offset
};

const Shipped kShipped[] = {
    {"rs274_generic_mm.con", "Generic RS-274 (mm)", Dialect::Generic, false, false, true},
    {"rs274_generic_inch.con", "Generic RS-274 (inch)", Dialect::Generic, true, false, true},
    {"linuxcnc_mm.con", "LinuxCNC (mm)", Dialect::LinuxCnc, false, true, true},
    {"linuxcnc_inch.con", "LinuxCNC (inch)", Dialect::LinuxCnc, true, true, true},
    {"grbl_mm.con", "GRBL (mm)", Dialect::Grbl, false, true, false},
    {"grbl_inch.con", "GRBL (inch)", Dialect::Grbl, true, true, false},
    {"mach3_mm.con", "Mach3 (mm)", Dialect::Mach3, false, false, true},
    {"mach3_inch.con", "Mach3 (inch)", Dialect::Mach3, true, false, true},
};

fs::path PostsDir()
{
    return rivelto::test::PostsFolder();
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// A configuration as its lines give it: templates built by the append and
// replace rules of their keys, the last value of the other keys, and every
// FORMAT value. problems lists what the reader would refuse or skip.
struct Config {
    std::map<std::string, std::string> templates;  // with a line feed after every line
    std::map<std::string, std::string> values;      // DESCRIPTION, FILE_EXTENSION, UNITS, COMMENT_START, ...
    std::vector<std::string> formats;
    std::vector<std::string> lines;                 // raw lines, for the header scanners
    std::vector<std::string> problems;

    // The template of key; empty when it is not configured.
    std::string Template(const std::string& key) const
    {
        const auto it = templates.find(key);
        return it != templates.end() ? it->second : std::string();
    }
    std::string Value(const std::string& key) const
    {
        const auto it = values.find(key);
        return it != values.end() ? it->second : std::string();
    }
};

const std::set<std::string> kAppendedTemplates = {"START", "END", "RAPID_RATE_MOVE", "FIRST_RAPID_RATE_MOVE",
                                                   "FEED_RATE_MOVE", "FIRST_FEED_RATE_MOVE", "RETRACT_MOVE",
                                                   "TOOLCHANGE", "CHANGERPM"};
const std::set<std::string> kReplacedTemplates = {"FIRST_CW_ARC_MOVE", "CW_ARC_MOVE", "FIRST_CCW_ARC_MOVE",
                                                   "CCW_ARC_MOVE"};
const std::set<std::string> kValueKeys = {"FORMAT", "COMMENT_START", "COMMENT_END", "DESCRIPTION",
                                           "FILE_EXTENSION", "LINE_NUM_START", "LINE_NUM_INCREMENT",
                                           "LINE_NUM_MAXIMUM", "UNITS", "ROTARY_AXIS_SIGNED", "WARNING"};

Config ReadConfig(const fs::path& path)
{
    Config config;
    std::ifstream file(path);
    if (!file) {
        config.problems.push_back("cannot open " + path.string());
        return config;
    }
    std::string raw;
    int number = 0;
    while (std::getline(file, raw)) {
        ++number;
        config.lines.push_back(raw);
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            config.problems.push_back(where + "no '='");
            continue;
        }
        const std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (!value.empty() && value.front() == '"') value.erase(0, 1);
        if (!value.empty() && value.back() == '"') value.pop_back();
        if (value.empty()) config.problems.push_back(where + "blank value");
        if (kAppendedTemplates.contains(key)) {
            config.templates[key] += value + "\n";
        } else if (kReplacedTemplates.contains(key)) {
            config.templates[key] = value + "\n";
        } else if (key == "FORMAT") {
            config.formats.push_back(value);
        } else if (kValueKeys.contains(key)) {
            config.values[key] = value;
        } else {
            config.problems.push_back(where + "unknown key " + key);
        }
    }
    return config;
}

const std::set<std::string> kVariables = {"I",    "J",    "X",    "Y",    "Z",    "F",      "FR",     "FP",
                                           "FC",   "XH",   "YH",   "ZH",   "RH",   "S",      "SZ",     "T",
                                           "TP",   "R",    "XMIN", "XMAX", "YMIN", "YMAX",   "ZMIN",   "ZMAX",
                                           "STOCKX", "STOCKY", "STOCKZ"};
const std::set<std::string> kTextTokens = {"N", "TOOLDESC", "PATHNAME", "FILENAME", "CUTVIEWERTOOL",
                                            "CUTVIEWERSTOCK"};

// A variable's format text split into its fields, as the reader takes it.
struct Format {
    std::string name, mark, letter, number;
};

bool ParseFormat(const std::string& text, Format& format)
{
    static const std::regex pattern(R"(^\[([\w\d]+)\|([@#]?)\|([\w\d\s\t]+)?\|([\d\.\+]+)?(\|\-?[\.\w\d]*)?\]$)");
    static const std::regex number(R"(^\+?0*[0-9](\.[0-9])?$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return false;
    format = {m[1], m[2], m[3], m[4]};
    return std::regex_match(format.number, number);
}

std::map<std::string, Format> Formats(const Config& config)
{
    std::map<std::string, Format> formats;
    for (const std::string& text : config.formats) {
        Format f;
        if (ParseFormat(text, f)) formats[f.name] = f;
    }
    return formats;
}

// The names of the tokens in a template, "|@" kept.
std::vector<std::string> Tokens(const std::string& text)
{
    static const std::regex bracket(R"(\[([^\]]*)\])");
    std::vector<std::string> tokens;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bracket); it != std::sregex_iterator(); ++it)
        tokens.push_back((*it)[1]);
    return tokens;
}

TEST(ShippedPosts, EveryConfigurationIsShippedBesideTheProgram)
{
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(PostsDir()))
        if (entry.path().extension() == ".con") found.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const Shipped& s : kShipped) expected.insert(s.file);
    EXPECT_EQ(found, expected);
}

TEST(ShippedPosts, ReadCleanlyByTheConfigurationRules)
{
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.file);
        Post post;
        EXPECT_TRUE(post.Load((PostsDir() / s.file).wstring())) << ToNarrow(post.GetError());
        EXPECT_EQ(post.GetDescription(), s.description);
        EXPECT_EQ(post.GetUnits(), s.inches ? 0 : 1);
        const Config config = ReadConfig(PostsDir() / s.file);
        EXPECT_TRUE(config.problems.empty()) << testing::PrintToString(config.problems);

        // The post list's header scanners need both values in double quotes.
        static const std::regex description(R"re(\s*DESCRIPTION\s*=\s*"([^"]*?)".*)re");
        static const std::regex extension(R"re(\s*FILE_EXTENSION\s*=\s*"([\d\w]*?)".*)re");
        std::string scannedDescription, scannedExtension;
        for (const std::string& raw : config.lines) {
            const std::string line = Trim(raw);
            std::smatch m;
            if (scannedDescription.empty() && std::regex_match(line, m, description)) scannedDescription = Trim(m[1]);
            if (scannedExtension.empty() && std::regex_match(line, m, extension)) scannedExtension = Trim(m[1]);
        }
        EXPECT_EQ(scannedDescription, s.description);
        EXPECT_EQ(scannedExtension, "nc");

        ASSERT_TRUE(config.values.contains("UNITS"));
        EXPECT_EQ(std::tolower(static_cast<unsigned char>(config.values.at("UNITS")[0])), s.inches ? 'i' : 'm');

        for (const std::string& text : config.formats) {
            SCOPED_TRACE(text);
            Format f;
            EXPECT_TRUE(ParseFormat(text, f)) << "a format the reader refuses";
            EXPECT_TRUE(kVariables.contains(f.name)) << "no variable of that name";
        }
        const auto formats = Formats(config);
        const std::string decimals = s.inches ? "1.4" : "1.3";
        for (const char* name : {"X", "Y", "Z", "I", "J"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(formats.contains(name));
            EXPECT_EQ(formats.at(name).number, decimals);
            EXPECT_EQ(formats.at(name).letter, std::string(" ") + name);
        }
        // Arc centres are never modal: a controller needs I and J on every arc.
        EXPECT_EQ(formats.at("I").mark, "@");
        EXPECT_EQ(formats.at("J").mark, "@");
        for (const char* name : {"X", "Y", "Z", "F"}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(formats.contains(name));
            EXPECT_EQ(formats.at(name).mark, s.modal ? "#" : "@");
        }

        for (const char* key : {"START", "END", "TOOLCHANGE", "RETRACT_MOVE", "FIRST_RAPID_RATE_MOVE",
                                "RAPID_RATE_MOVE", "FIRST_FEED_RATE_MOVE", "FEED_RATE_MOVE", "FIRST_CW_ARC_MOVE",
                                "CW_ARC_MOVE", "FIRST_CCW_ARC_MOVE", "CCW_ARC_MOVE"})
            EXPECT_TRUE(config.templates.contains(key)) << key;
        for (const auto& [key, text] : config.templates) {
            SCOPED_TRACE(key);
            for (std::string token : Tokens(text)) {
                if (token.ends_with("|@")) token.resize(token.size() - 2);
                EXPECT_TRUE(kVariables.contains(token) || kTextTokens.contains(token))
                    << "[" << token << "] would be written as it stands";
            }
        }
        // The first feed after other motion, and the first arc, state the rate.
        for (const char* key : {"FIRST_FEED_RATE_MOVE", "FIRST_CW_ARC_MOVE", "FIRST_CCW_ARC_MOVE"}) {
            const auto tokens = Tokens(config.Template(key));
            EXPECT_NE(std::find(tokens.begin(), tokens.end(), "F"), tokens.end()) << key;
        }
        // A modal X or Y whose first value is 0 would never be written, so the
        // first rapid after other motion and every arc force both.
        if (s.modal) {
            for (const char* key :
                 {"FIRST_RAPID_RATE_MOVE", "FIRST_CW_ARC_MOVE", "CW_ARC_MOVE", "FIRST_CCW_ARC_MOVE", "CCW_ARC_MOVE"}) {
                const auto tokens = Tokens(config.Template(key));
                for (const char* forced : {"X|@", "Y|@"})
                    EXPECT_NE(std::find(tokens.begin(), tokens.end(), forced), tokens.end()) << key << " " << forced;
            }
        }
    }
}

// The words of a template outside comments, tokens removed.
std::vector<std::string> Words(std::string text)
{
    text = std::regex_replace(text, std::regex(R"(\([^)]*\))"), " ");
    text = std::regex_replace(text, std::regex(R"(;[^\n]*)"), " ");
    text = std::regex_replace(text, std::regex(R"(\[[^\]]*\])"), " ");
    std::vector<std::string> words;
    static const std::regex word(R"(([A-Z])\s*([-+]?[0-9.]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back((*it)[1].str() + (*it)[2].str());
    return words;
}

TEST(ShippedPosts, GrblTemplatesUseOnlyGrblWords)
{
    // GRBL 1.1's G and M commands; any other, and any T word, is refused.
    const std::set<std::string> commands = {"G0",  "G1",  "G2",  "G3",   "G4",   "G10", "G17", "G18", "G19",
                                            "G20", "G21", "G28", "G30",  "G40",  "G49", "G53", "G54", "G55",
                                            "G56", "G57", "G58", "G59",  "G61",  "G80", "G90", "G91", "G91.1",
                                            "G92", "G93", "G94", "M0",   "M1",   "M2",  "M3",  "M4",  "M5",
                                            "M7",  "M8",  "M9",  "M30"};
    const std::string valueLetters = "FIJKLNPRSXYZ";
    for (const Shipped& s : kShipped) {
        if (s.dialect != Dialect::Grbl) continue;
        SCOPED_TRACE(s.file);
        const Config config = ReadConfig(PostsDir() / s.file);
        const auto formats = Formats(config);
        for (const auto& [key, text] : config.templates) {
            SCOPED_TRACE(key);
            for (const std::string& w : Words(text)) {
                if (w[0] == 'G' || w[0] == 'M')
                    EXPECT_TRUE(commands.contains(w)) << w;
                else
                    EXPECT_NE(valueLetters.find(w[0]), std::string::npos) << w;
            }
            // The letters printed by the variables the template names, outside comments.
            std::string code = std::regex_replace(text, std::regex(R"(;[^\n]*)"), "");
            for (std::string token : Tokens(code)) {
                if (token.ends_with("|@")) token.resize(token.size() - 2);
                const auto f = formats.find(token);
                const std::string letter = f != formats.end() ? Trim(f->second.letter) : token;
                EXPECT_TRUE(letter.size() == 1 && valueLetters.find(letter) != std::string::npos)
                    << "[" << token << "] prints the letter " << letter;
            }
        }
    }
}

// The fixed texts as the template engine would give them for tool 1 at
// 12000 rpm: [T] by T's format, [S] as S12000, [TOOLDESC] as a tool's
// description.
std::string Expand(std::string text, const std::map<std::string, Format>& formats)
{
    const std::string t = (formats.contains("T") ? formats.at("T").letter : std::string("T")) + "1";
    const std::map<std::string, std::string> values = {
        {"[T]", t}, {"[S]", "S12000"}, {"[TOOLDESC]", "End Mill Diameter=3.175, Length=25.000, Index=1"}};
    for (const auto& [token, value] : values)
        for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    return text;
}

TEST(ShippedPosts, FixedTextsAreAcceptedByRs274)
{
    const std::string comment = "Roughing Level Depth: -1.000";
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.file);
        const Config config = ReadConfig(PostsDir() / s.file);
        for (const char* key : {"START", "TOOLCHANGE", "END"})
            for (const std::string& token : Tokens(config.Template(key)))
                ASSERT_TRUE(token == "T" || token == "S" || token == "TOOLDESC")
                    << key << " holds [" << token << "], which this check does not expand";
        const auto formats = Formats(config);
        const std::string commentEnd =
            config.values.contains("COMMENT_END") ? config.values.at("COMMENT_END") + "\n" : "\n";
        // What the writer sends at the start, the tool change, an operation's
        // comment, the spindle stop of the default CHANGERPM, and the end.
        const std::string program = Expand(config.Template("START"), formats) +
                                    Expand(config.Template("TOOLCHANGE"), formats) +
                                    config.Value("COMMENT_START") + comment + commentEnd + "S0\n" +
                                    Expand(config.Template("END"), formats);
        SCOPED_TRACE(program);
        const Rs274Run run = RunRs274(program);
        ASSERT_TRUE(run.Ok()) << run.Describe();

        using Kind = Rs274Call::Kind;
        const auto units = run.Calls(Kind::Units);
        ASSERT_GE(units.size(), 2u);  // the interpreter's own, then the program's
        EXPECT_EQ(units.back().flag, s.inches);
        const auto changes = run.Calls(Kind::ChangeTool);
        if (s.toolChanger) {
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_EQ(changes[0].value, 1);
        } else {
            EXPECT_TRUE(changes.empty());
            EXPECT_TRUE(run.Calls(Kind::SelectTool).empty());
        }
        const auto speeds = run.Calls(Kind::SpindleSpeed);
        ASSERT_EQ(speeds.size(), 2u);
        EXPECT_EQ(speeds[0].value, 12000);
        EXPECT_EQ(speeds[1].value, 0);
        const auto on = run.Calls(Kind::SpindleOn);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_TRUE(on[0].flag);
        EXPECT_EQ(run.Calls(Kind::ProgramEnd).size(), 1u);
        if (config.Value("COMMENT_START") == "(") {
            const auto comments = run.Comments();
            EXPECT_NE(std::find(comments.begin(), comments.end(), comment), comments.end());
        }
    }
}

}  // namespace
}  // namespace rivelto::test::shipped_posts_test
