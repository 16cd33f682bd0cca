/*
 * Builds message texts in one pass over the pattern, and the trimmed numbers that go into them.
 */
#include "output/post_message.h"

#include "rv/str.h"
#include "rv/translate.h"

#include <charconv>

std::wstring PostMessage(const char* message, const std::vector<std::wstring>& values)
{
    std::wstring pattern = TranslateText(message);
    if (pattern.empty()) pattern = Utf8ToWideCopy(message);
    std::wstring text;
    std::size_t at = 0;
    for (const std::wstring& value : values) {
        // Only the pattern is searched, so a "{}" inside a value stays as text.
        const std::size_t slot = pattern.find(L"{}", at);
        if (slot == std::wstring::npos) break;
        text.append(pattern, at, slot - at);
        text += value;
        at = slot + 2;
    }
    text.append(pattern, at, std::wstring::npos);
    return text;
}

std::wstring ShortNumberText(double value, int decimals)
{
    // Room for the 309 integer digits of the largest double; a number that does not fit gives an
    // empty text.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    // Without a point the zeros count: "50" must not become "5".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return Utf8ToWideCopy(text);
}
