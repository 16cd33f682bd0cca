#pragma once
// ASCII characters whatever the process locale: the window toolkit sets a
// locale of its own, which must not change how files, command names and
// command lines are read.
#include <string>

// True for the C locale's white space: space, \t, \n, \v, \f and \r.
constexpr bool IsAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// c with A-Z made a-z; every other character (or code unit) as it is.
template <class Char>
constexpr Char LowerAscii(Char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// A copy of the text with A-Z made a-z.
inline std::string LowerAsciiCopy(std::string text)
{
    for (char& c : text) c = LowerAscii(c);
    return text;
}
