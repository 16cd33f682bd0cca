// Reading a post-processor configuration: lines of KEY = VALUE, their keys,
// what each key may hold, and the messages of a refused read.
#include "output/config_lines.h"
#include "output/post.h"
#include "output/post_message.h"
#include "output/post_var_format.h"
#include "output/program_words.h"

#include "rv/ascii.h"
#include "rv/file_utils.h"
#include "rv/str.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// How the lines of a key are read.
enum class KeyUse {
    Lines,     // a template: each line of the key adds a line, in file order
    Template,  // a template of one line, given once
    Once,      // a value given once
    Warnings,  // WARNING: any number, read by the post list
    Ignored,   // accepted from older configurations; changes nothing
};

struct KeyRule {
    const char* key;
    KeyUse use;
};

// Every key a configuration may hold ("FORMAT" apart).
const KeyRule kKeys[] = {
    {"START", KeyUse::Lines},
    {"END", KeyUse::Lines},
    {"RAPID_RATE_MOVE", KeyUse::Lines},
    {"FIRST_RAPID_RATE_MOVE", KeyUse::Lines},
    {"FEED_RATE_MOVE", KeyUse::Lines},
    {"FIRST_FEED_RATE_MOVE", KeyUse::Lines},
    {"RETRACT_MOVE", KeyUse::Lines},
    {"TOOLCHANGE", KeyUse::Lines},
    {"CHANGERPM", KeyUse::Lines},
    {"FIRST_CW_ARC_MOVE", KeyUse::Template},
    {"CW_ARC_MOVE", KeyUse::Template},
    {"FIRST_CCW_ARC_MOVE", KeyUse::Template},
    {"CCW_ARC_MOVE", KeyUse::Template},
    {"COMMENT_START", KeyUse::Template},
    {"COMMENT_END", KeyUse::Template},
    {"DESCRIPTION", KeyUse::Once},
    {"FILE_EXTENSION", KeyUse::Once},
    {"LINE_NUM_START", KeyUse::Once},
    {"LINE_NUM_INCREMENT", KeyUse::Once},
    {"LINE_NUM_MAXIMUM", KeyUse::Once},
    {"UNITS", KeyUse::Once},
    {"ROTARY_AXIS_SIGNED", KeyUse::Once},
    {"WARNING", KeyUse::Warnings},
    {"END_OF_LINE", KeyUse::Ignored},
    {"FEED_RATE_CHANGE", KeyUse::Ignored},
    {"RAPID_FEED_RATE", KeyUse::Ignored},
};

const KeyRule* FindKey(std::string_view key)
{
    for (const KeyRule& rule : kKeys) {
        if (key == rule.key) return &rule;
    }
    return nullptr;
}

// The largest line number setting.
constexpr int kLargestLineNumber = 999999999;

// The text of a byte for a message: "0x00".
std::wstring ByteText(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return Utf8ToWideCopy(text);
}

// key in capitals without "_", "-" and blanks: "feedrate_move" and
// "FEED_RATE_MOVE" alike give "FEEDRATEMOVE".
std::string KeyShape(std::string_view key)
{
    std::string shape;
    for (const char c : key) {
        if (c == '_' || c == '-' || IsAsciiBlank(c)) continue;
        shape += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return shape;
}

// The number of single-character edits that turn a into b (Levenshtein).
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The token of a template at text[at] == '[': its closing "]" and id, or
// what is wrong with it.
struct TokenRead {
    std::size_t close = std::string_view::npos;  // npos: not closed
    int id = -1;
    bool forced = false;
};

TokenRead ReadToken(std::string_view text, std::size_t at)
{
    TokenRead token;
    const std::size_t close = text.find_first_of("[]", at + 1);
    if (close == std::string_view::npos || text[close] == '[') return token;
    token.close = close;
    std::string_view name = text.substr(at + 1, close - at - 1);
    token.forced = name.ends_with("|@");
    if (token.forced) name.remove_suffix(2);
    token.id = Post::TokenId(name);
    return token;
}

// The G-code words of a program text that select the units: 20 for a G20
// (inches), 21 for a G21 (millimetres), read outside comments and tokens; 0
// when it holds neither. The first one counts.
int UnitsSelected(std::string_view text)
{
    for (const ProgramWord& word : ProgramWords(text)) {
        if (word.letter != 'G' || word.number.empty()) continue;
        const double number = LeadingNumber(WithoutBlanks(word.number));
        if (number == 20.0 || number == 21.0) return static_cast<int>(number);
    }
    return 0;
}

// The units a UNITS value spells, whatever its case: 1 for millimetres, 0 for
// inches, -1 for anything else ("mil", "metres", "feet"). The letter alone ("M",
// "I") is the shortest spelling configurations have always used.
int UnitsSpelled(std::string_view value)
{
    const std::string lower = LowerAsciiCopy(std::string(value));
    for (const char* mm : {"m", "mm", "millimetre", "millimetres", "millimeter", "millimeters", "metric"})
        if (lower == mm) return 1;
    for (const char* inch : {"i", "in", "inch", "inches", "imperial"})
        if (lower == inch) return 0;
    return -1;
}

// The place in a line of KEY = "VALUE" ; comment where the comment begins
// (its ";"): the first quote after the opening one that only blanks and a
// comment, or nothing, follow closes the value. line.size() when there is no
// comment; npos when the value is quoted and text other than a comment
// follows every later quote (END = "M30" M5), which would be written into
// the program.
std::size_t CommentAfterQuote(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return line.size();
    std::size_t open = equals + 1;
    while (open < line.size() && IsAsciiBlank(line[open])) ++open;
    if (open >= line.size() || line[open] != '"') return line.size();
    bool closed = false;
    for (std::size_t quote = line.find('"', open + 1); quote != std::string_view::npos;
         quote = line.find('"', quote + 1)) {
        closed = true;
        std::size_t after = quote + 1;
        while (after < line.size() && IsAsciiBlank(line[after])) ++after;
        if (after == line.size()) return line.size();
        if (line[after] == ';') return after;
    }
    // A lone opening quote is taken off as it stands.
    return closed ? std::string_view::npos : line.size();
}

// The place of the first byte of a comment that cannot stand in a text file:
// a control character but the tab, or DEL. A comment is never written, so it
// may be in any 8-bit encoding (a Windows code page: é, °, Ø); npos when
// there is none.
std::size_t FirstControlByte(std::string_view comment)
{
    for (std::size_t at = 0; at < comment.size(); ++at) {
        const auto c = static_cast<unsigned char>(comment[at]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) return at;
    }
    return std::string_view::npos;
}

// The known key an unknown one most likely misspells: the same letters in
// other case or with other separators, or two edits away at most; empty when
// none is that close.
std::string LikelyKey(std::string_view key)
{
    // Keys are short: anything much longer is no misspelling of one.
    if (key.size() > 40) return {};
    const std::string shape = KeyShape(key);
    std::vector<const char*> known{"FORMAT"};
    for (const KeyRule& rule : kKeys) known.push_back(rule.key);
    std::string best;
    std::size_t bestDistance = 3;
    for (const char* name : known) {
        const std::string knownShape = KeyShape(name);
        if (knownShape == shape) return name;
        const std::size_t distance = EditDistance(shape, knownShape);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

}  // namespace

bool Post::Load(const std::wstring& path)
{
    BeginRead();
    std::FILE* file = OpenFile(path, "rb");
    const char* cannotRead = "Post Processor Error: Couldn't open configuration file \"{}\" for read.";
    if (!file) return Fail(cannotRead, {path});
    ConfigLines lines(MaxLineLength, [this](std::string_view line, bool overLong) { return ReadLine(line, overLong); });
    char buffer[16384];
    bool reading = true;
    while (reading) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
        if (count == 0) break;
        reading = lines.Feed(std::string_view(buffer, count));
    }
    // A file that opens but cannot be read (a folder) is no configuration.
    const bool readError = reading && std::ferror(file);
    std::fclose(file);
    if (readError) return Fail(cannotRead, {path});
    lines.Finish();
    return EndRead();
}

bool Post::LoadText(const char* text)
{
    BeginRead();
    ConfigLines lines(MaxLineLength, [this](std::string_view line, bool overLong) { return ReadLine(line, overLong); });
    if (text) lines.Feed(std::string_view(text, std::strlen(text)));
    lines.Finish();
    return EndRead();
}

void Post::BeginRead()
{
    Reset();
    readerLine_ = 0;
    error_.clear();
    unitsRead_ = false;
    settingLines_ = 0;
    firstLines_.clear();
    inchWord_ = UnitWord();
    mmWord_ = UnitWord();
    programLines_.clear();
}

bool Post::EndRead()
{
    if (!error_.empty()) return false;
    if (settingLines_ == 0) {
        // Nothing read at all: say so, and what a configuration needs.
        if (readerLine_ == 0) {
            return Fail("Post Processor Error: The configuration is empty: UNITS and FEED_RATE_MOVE are not defined.",
                        {});
        }
        if (readerLine_ == 1) {
            return Fail("Post Processor Error: Line 1, the configuration's only line, is a comment or blank: UNITS "
                        "and FEED_RATE_MOVE are not defined.",
                        {});
        }
        return Fail("Post Processor Error: Lines 1 to {}, the whole configuration, are comments or blank: UNITS "
                    "and FEED_RATE_MOVE are not defined.",
                    {std::to_wstring(readerLine_)});
    }
    if (feed_.empty()) return Fail("Post Processor Error: FEED_RATE_MOVE not defined.", {});
    // The units of every number written: a configuration must name them.
    if (!unitsRead_) return Fail("Post Processor Error: UNITS not defined.", {});
    // A template that selects the other unit would have the controller read
    // every number 25.4 times too large or too small.
    const UnitWord& other = units_ == 0 ? mmWord_ : inchWord_;
    if (other.line > 0) {
        const char* message = units_ == 0
                                  ? "Post Processor Error in line {}: {} selects millimetres (G21), but UNITS is inch."
                                  : "Post Processor Error in line {}: {} selects inches (G20), but UNITS is millimetres.";
        return Fail(message, {std::to_wstring(other.line), Utf8ToWideCopy(other.key)});
    }
    return CheckMoveTemplates() && CheckLetters() && CheckProgramEnd() && CheckLineLengths();
}

bool Post::Fail(const char* message, std::initializer_list<std::wstring> values)
{
    error_ = PostMessage(message, values);
    return false;
}

bool Post::FailHere(const char* message, std::initializer_list<std::wstring> values)
{
    std::vector<std::wstring> all{std::to_wstring(readerLine_)};
    all.insert(all.end(), values.begin(), values.end());
    error_ = PostMessage(message, all);
    return false;
}

bool Post::ReadLine(std::string_view raw, bool overLong)
{
    ++readerLine_;
    const std::wstring lineNumber = std::to_wstring(readerLine_);
    if (overLong) {
        return Fail("Post Processor Error: Line {} is longer than {} characters.",
                    {lineNumber, std::to_wstring(MaxLineLength)});
    }
    // A comment, a whole line or after a quoted value, is never written: it
    // may be in another encoding than UTF-8.
    const std::string_view trimmed = TrimAsciiBlanksLeft(raw);
    std::size_t comment = !trimmed.empty() && trimmed.front() == ';' ? raw.size() - trimmed.size()
                                                                     : CommentAfterQuote(raw);
    const bool textAfterQuote = comment == std::string_view::npos;
    if (textAfterQuote) comment = raw.size();
    std::size_t bad = FirstNonTextByte(raw.substr(0, comment));
    if (bad == std::string_view::npos) {
        bad = FirstControlByte(raw.substr(comment));
        if (bad != std::string_view::npos) bad += comment;
    }
    if (bad != std::string_view::npos) {
        return FailHere("Post Processor Error in line {}: The byte {} at character {} cannot be in a text file.",
                        {ByteText(static_cast<unsigned char>(raw[bad])), std::to_wstring(bad + 1)});
    }
    std::string line(raw.substr(0, comment));
    StrTrim(line);
    if (line.empty() || line[0] == ';') return true;
    ++settingLines_;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return Fail("Post Processor Error: Line {} is invalid.", {lineNumber});

    std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    StrTrim(key);
    StrTrim(value);
    if (textAfterQuote) {
        return FailHere("Post Processor Error in line {}: The value of {} is followed by text after its closing "
                        "quote; only a comment, after \";\", may follow it.",
                        {Utf8ToWideCopy(key)});
    }
    // One quote off each end; what the quotes held is not trimmed again.
    if (!value.empty() && value.front() == '"') value.erase(0, 1);
    if (!value.empty() && value.back() == '"') value.pop_back();
    if (value.empty()) return Fail("Post Processor Error in Line {}: Right-Hand Side is Blank", {lineNumber});
    return ApplyKey(key, value);
}

std::string* Post::TemplateOf(std::string_view key)
{
    struct Named {
        const char* key;
        std::string Post::*text;
    };
    static const Named templates[] = {
        {"START", &Post::start_},
        {"END", &Post::end_},
        {"RAPID_RATE_MOVE", &Post::rapid_},
        {"FIRST_RAPID_RATE_MOVE", &Post::firstRapid_},
        {"FEED_RATE_MOVE", &Post::feed_},
        {"FIRST_FEED_RATE_MOVE", &Post::firstFeed_},
        {"RETRACT_MOVE", &Post::retract_},
        {"TOOLCHANGE", &Post::toolChange_},
        {"CHANGERPM", &Post::changeRpm_},  // after its default line "[S]"
        {"FIRST_CW_ARC_MOVE", &Post::firstCw_},
        {"CW_ARC_MOVE", &Post::cw_},
        {"FIRST_CCW_ARC_MOVE", &Post::firstCcw_},
        {"CCW_ARC_MOVE", &Post::ccw_},
        {"COMMENT_START", &Post::commentStart_},  // no line feed of its own
        {"COMMENT_END", &Post::commentEnd_},
    };
    for (const Named& named : templates) {
        if (key == named.key) return &(this->*named.text);
    }
    return nullptr;
}

bool Post::FirstTime(const std::string& what, const char* twice, const std::string& name)
{
    const auto [at, first] = firstLines_.emplace(what, readerLine_);
    if (first) return true;
    return FailHere(twice, {Utf8ToWideCopy(name), std::to_wstring(at->second)});
}

bool Post::ApplyKey(const std::string& key, const std::string& value)
{
    if (key == "FORMAT") return ParseFormat(value);
    const KeyRule* rule = FindKey(key);
    if (!rule) {
        const std::string likely = LikelyKey(key);
        if (likely.empty()) return FailHere("Post Processor Error in line {}: Unknown key \"{}\".", {Utf8ToWideCopy(key)});
        return FailHere("Post Processor Error in line {}: Unknown key \"{}\" (did you mean {}?).",
                        {Utf8ToWideCopy(key), Utf8ToWideCopy(likely)});
    }
    if (rule->use == KeyUse::Template || rule->use == KeyUse::Once) {
        if (!FirstTime(key, "Post Processor Error in line {}: {} is given a second time; line {} gives it first.", key))
            return false;
    }
    if (std::string* text = TemplateOf(key)) {
        if (!CheckProgramText(key, value)) return false;
        if (text != &commentStart_ && text != &commentEnd_) programLines_.push_back({key, readerLine_, value});
        if (rule->use == KeyUse::Lines) {
            *text += value;
        } else {
            *text = value;
        }
        if (text != &commentStart_) *text += '\n';
        if (text == &commentStart_ || text == &commentEnd_) comments_ = true;
        return true;
    }
    if (key == "DESCRIPTION") {
        description_ = value;
    } else if (key == "FILE_EXTENSION") {
        fileExtension_ = value;
    } else if (key == "LINE_NUM_START") {
        return ReadWholeNumber(key, value, 0, lineStart_);
    } else if (key == "LINE_NUM_INCREMENT") {
        return ReadWholeNumber(key, value, 1, lineIncrement_);
    } else if (key == "LINE_NUM_MAXIMUM") {
        return ReadWholeNumber(key, value, 0, lineMaximum_);
    } else if (key == "UNITS") {
        // Spelled out: "mil" or "metres" is no millimetre.
        const int units = UnitsSpelled(value);
        if (units < 0) return Fail("Post Processor Error in Line {}: Invalid Unit Type", {std::to_wstring(readerLine_)});
        units_ = units;
        unitsRead_ = true;
    } else if (key == "ROTARY_AXIS_SIGNED") {
        rotaryAxis_ = true;
    }
    // WARNING lines are read by the post list; END_OF_LINE, FEED_RATE_CHANGE
    // and RAPID_FEED_RATE change nothing.
    return true;
}

bool Post::CheckProgramText(const std::string& key, const std::string& value)
{
    // G-code is ASCII: a controller may refuse any other character.
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (static_cast<unsigned char>(value[at]) >= 0x80) {
            return FailHere("Post Processor Error in line {}: {} holds a character outside ASCII at character {}, "
                            "which a controller may refuse.",
                            {Utf8ToWideCopy(key), std::to_wstring(at + 1)});
        }
    }
    const std::string_view text(value);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ']') {
            return FailHere("Post Processor Error in line {}: {} holds a \"]\" at character {} that closes no \"[\".",
                            {Utf8ToWideCopy(key), std::to_wstring(at + 1)});
        }
        if (text[at] != '[') continue;
        const TokenRead token = ReadToken(text, at);
        if (token.close == std::string_view::npos) {
            const std::size_t next = text.find('[', at + 1);
            const std::string opened(text.substr(at, next == std::string_view::npos ? next : next - at));
            return FailHere("Post Processor Error in line {}: The token \"{}\" of {} is not closed by \"]\".",
                            {Utf8ToWideCopy(opened), Utf8ToWideCopy(key)});
        }
        const std::string whole(text.substr(at, token.close + 1 - at));
        if (token.id < 0) {
            return FailHere("Post Processor Error in line {}: The token {} of {} names no variable.",
                            {Utf8ToWideCopy(whole), Utf8ToWideCopy(key)});
        }
        if (token.forced && token.id >= static_cast<int>(kVarCount)) {
            return FailHere("Post Processor Error in line {}: The token {} of {} names a text, which has no \"|@\" "
                            "form.",
                            {Utf8ToWideCopy(whole), Utf8ToWideCopy(key)});
        }
        at = token.close;
    }
    // A controller that ignores blanks reads "G2 0" as G20.
    for (const ProgramWord& word : ProgramWords(text)) {
        if ((word.letter == 'G' || word.letter == 'M') && HasBlankInside(word.number)) {
            const std::string written = std::string(1, word.letter) + std::string(TrimAsciiBlanksRight(word.number));
            return FailHere("Post Processor Error in line {}: {} holds \"{}\", which a controller reads as {}: a "
                            "G or M word has no blanks inside its number.",
                            {Utf8ToWideCopy(key), Utf8ToWideCopy(written),
                             Utf8ToWideCopy(std::string(1, word.letter) + WithoutBlanks(word.number))});
        }
    }
    if (const int word = UnitsSelected(text); word != 0) {
        UnitWord& first = word == 20 ? inchWord_ : mmWord_;
        if (first.line == 0) first = {readerLine_, key};
    }
    return true;
}

bool Post::ReadWholeNumber(const std::string& key, const std::string& value, int least, int& number)
{
    long long read = 0;
    bool digits = !value.empty();
    for (const char c : value) {
        if (c < '0' || c > '9') {
            digits = false;
            break;
        }
        read = std::min<long long>(read * 10 + (c - '0'), static_cast<long long>(kLargestLineNumber) + 1);
    }
    if (!digits || read < least || read > kLargestLineNumber) {
        return FailHere("Post Processor Error in line {}: {} must be a whole number from {} to {}, not \"{}\".",
                        {Utf8ToWideCopy(key), std::to_wstring(least), std::to_wstring(kLargestLineNumber),
                         Utf8ToWideCopy(value)});
    }
    number = static_cast<int>(read);
    return true;
}

bool Post::ParseFormat(const std::string& value)
{
    const std::wstring lineNumber = std::to_wstring(readerLine_);
    PostVarFields fields;
    if (!SplitPostVarFormat(value, fields)) {
        return Fail("Post Processor Error in line {}: Bad Variable Format\n", {lineNumber});
    }
    // A scale multiplies every number the variable prints: anything but a
    // plain positive number (a 0, a letter, an exponent, a minus sign) would
    // move or mirror the cut in silence.
    if (fields.scale.size() > 1) {
        const std::string scale = fields.scale.substr(1);
        if (!IsPlainDecimal(scale) || !(LeadingNumber(scale) > 0.0) || !std::isfinite(LeadingNumber(scale))) {
            return FailHere("Post Processor Error in line {}: The scale \"{}\" of variable {} is not a positive "
                            "decimal number.",
                            {Utf8ToWideCopy(scale), Utf8ToWideCopy(fields.name)});
        }
    }
    PostVar read;
    if (!read.ReadFormat(value)) return Fail("Post Processor Error in line {}: Bad Variable Format\n", {lineNumber});
    const int index = FindVar(read.GetName());
    if (index < 0) {
        return Fail("Post Processor Error in line {}: No Variable Named \"{}\".\n",
                    {lineNumber, Utf8ToWideCopy(read.GetName())});
    }
    if (!FirstTime("FORMAT " + read.GetName(),
                   "Post Processor Error in line {}: The FORMAT of variable {} is given a second time; line {} gives "
                   "it first.",
                   read.GetName()))
        return false;
    if (read.GetName() == "R") rotaryAxis_ = true;
    vars_[static_cast<std::size_t>(index)] = read;
    return true;
}
