// What a configuration's templates will write, checked once it is read: a
// controller must neither refuse its programs nor read them as other moves.
#include "output/post.h"
#include "output/post_message.h"
#include "output/post_var_format.h"
#include "output/program_words.h"

#include "rv/ascii.h"
#include "rv/str.h"

#include <map>
#include <vector>

char Post::LetterOf(std::string_view name) const
{
    const int id = FindVar(name);
    if (id < 0) return 0;
    // A letter of more than one character ("FC") is no word a controller
    // reads: not this check's to judge.
    const std::string_view letter = TrimAsciiBlanks(vars_[static_cast<std::size_t>(id)].GetLetter());
    if (letter.size() != 1) return 0;
    const char c = letter.front() >= 'a' && letter.front() <= 'z' ? static_cast<char>(letter.front() - 'a' + 'A')
                                                                    : letter.front();
    return c >= 'A' && c <= 'Z' ? c : 0;
}

bool Post::CheckMoveTemplates()
{
    // Whether a line of the template holds a token of the variable, outside
    // comments; and the template's first line (0 when it is not configured).
    const auto prints = [this](std::string_view key, std::string_view name) {
        for (const ProgramLine& line : programLines_) {
            if (line.key != key) continue;
            for (const ProgramWord& word : ProgramWords(line.text))
                if (word.name == name) return true;
        }
        return false;
    };
    const auto firstLine = [this](std::string_view key) {
        for (const ProgramLine& line : programLines_)
            if (line.key == key) return line.line;
        return 0;
    };
    struct Need {
        const char* key;
        const char* names;  // the variables its move sets, one letter each
    };
    const bool arcs = SupportsArcs();
    const Need needs[] = {
        {"FIRST_RAPID_RATE_MOVE", "XYZ"},
        {"RAPID_RATE_MOVE", "XYZ"},
        {"RETRACT_MOVE", "Z"},
        {"FIRST_FEED_RATE_MOVE", "XYZ"},
        {"FEED_RATE_MOVE", "XYZ"},
        {firstFeed_.empty() ? "FEED_RATE_MOVE" : "FIRST_FEED_RATE_MOVE", "F"},
        // Arcs are written only when both directions are configured.
        {arcs ? "FIRST_CW_ARC_MOVE" : "", "XYIJ"},
        {arcs ? "CW_ARC_MOVE" : "", "XYIJ"},
        {arcs ? "FIRST_CCW_ARC_MOVE" : "", "XYIJ"},
        {arcs ? "CCW_ARC_MOVE" : "", "XYIJ"},
        {arcs ? (firstCw_.empty() ? "CW_ARC_MOVE" : "FIRST_CW_ARC_MOVE") : "", "F"},
        {arcs ? (firstCcw_.empty() ? "CCW_ARC_MOVE" : "FIRST_CCW_ARC_MOVE") : "", "F"},
    };
    for (const Need& need : needs) {
        const int line = firstLine(need.key);
        if (line == 0) continue;
        for (const char* name = need.names; *name; ++name) {
            const std::string_view variable(name, 1);
            if (prints(need.key, variable)) continue;
            const std::wstring at = std::to_wstring(line);
            if (variable == "F") {
                return Fail("Post Processor Error in line {}: {} prints no F, the feed rate its move sets: a "
                            "controller would refuse the cut or make it at another rate.",
                            {at, Utf8ToWideCopy(need.key)});
            }
            return Fail("Post Processor Error in line {}: {} prints no {}, which its move sets: a controller would "
                        "make another move.",
                        {at, Utf8ToWideCopy(need.key), Utf8ToWideCopy(variable)});
        }
    }
    return true;
}

bool Post::CheckLetters()
{
    for (const ProgramLine& line : programLines_) {
        const std::vector<ProgramWord> words = ProgramWords(line.text);
        std::map<char, std::size_t> seen;  // letter: the first word that writes it
        for (std::size_t i = 0; i < words.size(); ++i) {
            const ProgramWord& word = words[i];
            const char letter = word.letter ? word.letter : LetterOf(word.name);
            // G and M words of different groups may share a line.
            if (letter == 0 || letter == 'G' || letter == 'M') continue;
            const auto [first, added] = seen.emplace(letter, i);
            if (added) continue;
            const std::wstring letterText(1, static_cast<wchar_t>(letter));
            // Told at the FORMAT line that gave a variable another's letter.
            for (const ProgramWord* token : {&words[first->second], &word}) {
                if (token->name.empty() || token->name.front() == letter) continue;
                const auto format = firstLines_.find("FORMAT " + token->name);
                if (format == firstLines_.end()) continue;
                return Fail("Post Processor Error in line {}: The FORMAT of variable {} prints the letter {}, so "
                            "line {} ({}) writes two {} words, which a controller refuses or reads as another move.",
                            {std::to_wstring(format->second), Utf8ToWideCopy(token->name), letterText,
                             std::to_wstring(line.line), Utf8ToWideCopy(line.key), letterText});
            }
            return Fail("Post Processor Error in line {}: {} writes two {} words in one line, which a controller "
                        "refuses or reads as another move.",
                        {std::to_wstring(line.line), Utf8ToWideCopy(line.key), letterText});
        }
    }
    return true;
}

bool Post::CheckProgramEnd()
{
    int first = 0;
    for (const ProgramLine& line : programLines_) {
        if (line.key != "END") continue;
        if (first == 0) first = line.line;
        if (TrimAsciiBlanks(line.text) == "%") return true;
        for (const ProgramWord& word : ProgramWords(line.text)) {
            if (word.letter != 'M' || word.number.empty()) continue;
            const double number = LeadingNumber(WithoutBlanks(word.number));
            if (number == 2.0 || number == 30.0) return true;
        }
    }
    if (first == 0) {
        return Fail("Post Processor Error: END not defined: a program ends with M2, M30 or \"%\", or a controller "
                    "refuses it.",
                    {});
    }
    return Fail("Post Processor Error in line {}: END writes no program end (M2, M30 or \"%\"), without which a "
                "controller refuses the program.",
                {std::to_wstring(first)});
}

bool Post::CheckLineLengths()
{
    for (const ProgramLine& line : programLines_) {
        const std::string_view text(line.text);
        std::size_t length = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const std::size_t close = text[at] == '[' ? text.find(']', at) : std::string_view::npos;
            if (close == std::string_view::npos) {
                ++length;
                continue;
            }
            std::string_view name = text.substr(at + 1, close - at - 1);
            if (name.ends_with("|@")) name.remove_suffix(2);
            if (const int id = FindVar(name); id >= 0) {
                PostVar widest = vars_[static_cast<std::size_t>(id)];
                widest.ForceValue(-99999.0);
                length += widest.TakeText().size();
            }
            at = close;
        }
        if (length > MaxProgramLineLength) {
            return Fail("Post Processor Error in line {}: {} writes a line of {} characters; a controller reads lines "
                        "of at most {}.",
                        {std::to_wstring(line.line), Utf8ToWideCopy(line.key), std::to_wstring(length),
                         std::to_wstring(MaxProgramLineLength)});
        }
    }
    return true;
}
