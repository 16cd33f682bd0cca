// In-place edits of text: trimming, lower-casing, removing a character, and
// splitting into lines.
#include "rv/str.h"

#include "rv/ascii.h"

#include <algorithm>
#include <locale>

void trim(std::string& text)
{
    text = std::string(TrimAsciiBlanks(text));
}

void trim(std::wstring& text)
{
    if (text.empty()) return;
    // White space as a regular expression's \s sees it: the global locale's
    // classification of wide characters.
    const std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
    const auto isSpace = [&ctype](wchar_t c) { return ctype.is(std::ctype_base::space, c); };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isSpace).base();
    text.erase(last, text.end());
    text.erase(text.begin(), first);
}

std::string trimmed(std::string text)
{
    trim(text);
    return text;
}

std::wstring trimmed(std::wstring text)
{
    trim(text);
    return text;
}

void StrTrim(std::string& text)
{
    trim(text);
}

void StrTrimW(std::wstring& text)
{
    trim(text);
}

void toLower(std::string& text)
{
    LowerAsciiInPlace(text);
}

void toLower(std::wstring& text)
{
    LowerAsciiInPlace(text);
}

void RemoveChar(std::string& text, char c)
{
    std::erase(text, c);
}

std::vector<std::string> separateIntoLines(const std::string& text)
{
    std::string clean = text;
    RemoveChar(clean, '\r');
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < clean.size()) {
        const std::size_t end = clean.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(clean.substr(start));
            break;
        }
        lines.push_back(clean.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool endsWith(const std::string& text, char c)
{
    return !text.empty() && text.back() == c;
}
