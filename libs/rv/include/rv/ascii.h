#pragma once
// ASCII characters whatever the process locale: the window toolkit sets a
// locale of its own, which must not change how files, command names and
// command lines are read.
#include <cstddef>
#include <string>
#include <string_view>

// True for the C locale's white space: space, \t, \n, \v, \f and \r (of
// any character type).
template <class Char>
constexpr bool IsAsciiBlank(Char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// c with A-Z made a-z; every other character (or code unit) as it is.
template <class Char>
constexpr Char LowerAscii(Char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// The text (std::string, std::wstring) with A-Z made a-z, in place.
template <class Text>
void LowerAsciiInPlace(Text& text)
{
    for (auto& c : text) c = LowerAscii(c);
}

// A copy of the text with A-Z made a-z.
inline std::string LowerAsciiCopy(std::string text)
{
    LowerAsciiInPlace(text);
    return text;
}

// True when text begins with word, A-Z in text taken as a-z: word is
// written in lower case ("solid" matches "SOLID", "Solid" and "solid").
template <class Char>
constexpr bool StartsWithLowerAscii(std::basic_string_view<Char> text, std::string_view word)
{
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (LowerAscii(text[i]) != static_cast<Char>(word[i])) return false;
    return true;
}

// The text without the blanks (IsAsciiBlank) at its start, at its end, or
// at both.
constexpr std::string_view TrimAsciiBlanksLeft(std::string_view text)
{
    while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
    return text;
}

constexpr std::string_view TrimAsciiBlanksRight(std::string_view text)
{
    while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::string_view TrimAsciiBlanks(std::string_view text)
{
    return TrimAsciiBlanksRight(TrimAsciiBlanksLeft(text));
}
