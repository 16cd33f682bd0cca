#include "output/program_words.h"

#include "rv/ascii.h"

namespace {

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}

}  // namespace

std::vector<ProgramWord> ProgramWords(std::string_view line)
{
    std::vector<ProgramWord> words;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == ';') break;
        if (c == '(' || c == '[') {
            const std::size_t close = line.find(c == '(' ? ')' : ']', at + 1);
            if (close == std::string_view::npos) break;
            if (c == '[') {
                std::string_view name = line.substr(at + 1, close - at - 1);
                if (name.ends_with("|@")) name.remove_suffix(2);
                words.push_back({0, {}, std::string(name), at});
            }
            at = close;
            continue;
        }
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z') continue;
        // The number: blanks, then digits with any blanks between them, as a
        // controller that ignores blanks reads on until the next letter.
        std::size_t from = at + 1;
        while (from < line.size() && IsAsciiBlank(line[from])) ++from;
        std::size_t end = from;
        for (std::size_t next = from; next < line.size(); ++next) {
            if (IsNumberChar(line[next])) {
                end = next + 1;
            } else if (!IsAsciiBlank(line[next])) {
                break;
            }
        }
        // A letter without a number or a token after it is no word ("first").
        if (end == from && (from >= line.size() || line[from] != '[')) continue;
        words.push_back({upper, std::string(line.substr(from, end - from)), {}, at});
        if (end > from) at = end - 1;
    }
    return words;
}

bool HasBlankInside(std::string_view number)
{
    return TrimAsciiBlanks(number).find_first_of(" \t") != std::string_view::npos;
}

std::string WithoutBlanks(std::string_view number)
{
    std::string digits;
    for (const char c : number)
        if (!IsAsciiBlank(c)) digits += c;
    return digits;
}
