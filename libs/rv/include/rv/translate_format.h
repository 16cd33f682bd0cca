#pragma once
// Translated texts with values filled in: the pattern is an English UTF-8
// fmt pattern ("{} Polylines Selected"), looked up through TranslateText.
#include <fmt/format.h>

#include <string>

// The translated pattern filled with the values; the English pattern filled
// with them when the translation is no pattern for these values (a broken
// catalogue entry must not cost the user the message). Never throws
// fmt::format_error for a pattern that is sound in English.
std::wstring TranslateFormatArgs(const char* pattern, fmt::format_args values);

template <typename... Values>
std::wstring TranslateFormat(const char* pattern, const Values&... values)
{
    return TranslateFormatArgs(pattern, fmt::make_format_args(values...));
}

// The translated sentence about `count` things, the number in it: the
// pattern `one` when count is 1, else `many`, each a whole English sentence
// with "{}" where the number goes ("{} opening is left", "{} openings are
// left"), looked up whole so that a translation places the number where
// its language wants it. The catalogue's own plural forms are not
// consulted: a language with more than two forms uses `many` for them all.
inline std::wstring TranslateCount(long long count, const char* one, const char* many)
{
    return TranslateFormat(count == 1 ? one : many, count);
}
