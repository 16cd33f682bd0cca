#pragma once
// Messages that name a thing: a translated text with a place holder "{}"
// (or the older "%s").
#include <string>

// text with its first "{}" replaced by value. A translation that lost the
// place holder is shown without the value rather than failing.
inline std::wstring WithValue(std::wstring text, const std::wstring& value)
{
    const std::size_t at = text.find(L"{}");
    if (at != std::wstring::npos) text.replace(at, 2, value);
    return text;
}

// The same for texts whose place holder is "%s".
inline std::wstring WithStringValue(std::wstring text, const std::wstring& value)
{
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, value);
    return text;
}
