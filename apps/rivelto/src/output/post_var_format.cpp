#include "output/post_var_format.h"

#include "rv/ascii.h"
#include "rv/assert.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

// \w of the classic locale.
bool IsWordChar(char c)
{
    return IsDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Moves at past the run of characters for which accept holds; the run.
template <class Accept>
std::string_view TakeRun(std::string_view text, std::size_t& at, Accept accept)
{
    const std::size_t begin = at;
    while (at < text.size() && accept(text[at])) ++at;
    return text.substr(begin, at - begin);
}

bool TakeChar(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

bool SplitPostVarFormat(std::string_view text, PostVarFields& fields)
{
    std::size_t at = 0;
    if (!TakeChar(text, at, '[')) return false;
    const std::string_view name = TakeRun(text, at, IsWordChar);
    if (name.empty() || !TakeChar(text, at, '|')) return false;
    std::string_view mark;
    if (at < text.size() && (text[at] == '@' || text[at] == '#')) mark = text.substr(at++, 1);
    if (!TakeChar(text, at, '|')) return false;
    const std::string_view letter = TakeRun(text, at, [](char c) { return IsWordChar(c) || IsAsciiBlank(c); });
    if (!TakeChar(text, at, '|')) return false;
    const std::string_view number = TakeRun(text, at, [](char c) { return IsDigitChar(c) || c == '.' || c == '+'; });
    std::string_view scale;
    if (at < text.size() && text[at] == '|') {
        const std::size_t begin = at++;
        TakeChar(text, at, '-');
        TakeRun(text, at, [](char c) { return IsWordChar(c) || c == '.'; });
        scale = text.substr(begin, at - begin);
    }
    if (!TakeChar(text, at, ']') || at != text.size()) return false;
    fields.name = name;
    fields.mark = mark;
    fields.letter = letter;
    fields.number = number;
    fields.scale = scale;
    return true;
}

bool IsPostNumberFormat(std::string_view text)
{
    std::size_t at = 0;
    TakeChar(text, at, '+');
    const std::string_view width = TakeRun(text, at, IsDigitChar);
    // Any number of zeros, then the one digit of the width.
    if (width.empty() || width.substr(0, width.size() - 1).find_first_not_of('0') != std::string_view::npos) {
        return false;
    }
    if (at == text.size()) return true;
    return TakeChar(text, at, '.') && at + 1 == text.size() && IsDigitChar(text[at]);
}

bool IsPlainDecimal(std::string_view text)
{
    std::size_t at = 0;
    if (!TakeChar(text, at, '+')) TakeChar(text, at, '-');
    if (TakeRun(text, at, IsDigitChar).empty()) return false;
    if (at == text.size()) return true;
    return TakeChar(text, at, '.') && !TakeRun(text, at, IsDigitChar).empty() && at == text.size();
}

double LeadingNumber(std::string_view text)
{
    // strtod under the "C" locale: the atof rule with a point as decimal mark
    // whatever the process locale. The locale object is made once and only
    // read afterwards.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    RV_ASSERT(cLocale != static_cast<locale_t>(nullptr));
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}
