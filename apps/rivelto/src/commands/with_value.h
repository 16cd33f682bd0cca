#pragma once
// Messages that name a thing: a translated text with a place holder "{}"
// (or the older "%s").
#include <initializer_list>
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

// text with each "{}" replaced, from the left, by the next of values (a
// value is never searched for place holders); place holders beyond the
// values stay, values beyond the place holders are dropped.
inline std::wstring WithValues(const std::wstring& text, std::initializer_list<std::wstring> values)
{
    std::wstring out;
    auto value = values.begin();
    std::size_t from = 0;
    for (std::size_t at = text.find(L"{}"); at != std::wstring::npos && value != values.end();
         at = text.find(L"{}", from)) {
        out.append(text, from, at - from);
        out += *value++;
        from = at + 2;
    }
    out.append(text, from, std::wstring::npos);
    return out;
}
