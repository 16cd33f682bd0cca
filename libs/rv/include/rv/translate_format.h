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
