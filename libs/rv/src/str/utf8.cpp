// Conversion between UTF-8 narrow text and wide text (one code point per
// wchar_t), and the stream operators that write and read wide text on narrow
// streams.
#include "rv/str.h"

#include <istream>
#include <ostream>
#include <stdexcept>

namespace {

constexpr wchar_t kReplacement = L'?';

bool IsHighSurrogate(std::uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::uint32_t CombineSurrogates(std::uint32_t high, std::uint32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends one decoded code point. A low surrogate right after a high one (the
// six-byte form that UTF-16 programs write for characters beyond the Basic
// Multilingual Plane) becomes the one character the pair stands for.
void AppendCodePoint(std::wstring& out, std::uint32_t code)
{
    if (IsLowSurrogate(code) && !out.empty() && IsHighSurrogate(static_cast<std::uint32_t>(out.back()))) {
        out.back() = static_cast<wchar_t>(CombineSurrogates(static_cast<std::uint32_t>(out.back()), code));
        return;
    }
    out.push_back(static_cast<wchar_t>(code));
}

void Decode(std::wstring& out, std::string_view in)
{
    out.clear();
    out.reserve(in.size());
    int pending = 0;  // continuation bytes still expected
    std::uint32_t code = 0;
    for (const char ch : in) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            if (pending) out.push_back(kReplacement);
            pending = 0;
            out.push_back(static_cast<wchar_t>(byte));
        } else if (byte < 0xC0) {
            if (pending) {
                code = (code << 6) | (byte & 0x3F);
                if (--pending == 0) AppendCodePoint(out, code);
            } else {
                out.push_back(kReplacement);
            }
        } else if (byte < 0xE0) {
            pending = 1;
            code = byte & 0x1F;
        } else if (byte < 0xF0) {
            pending = 2;
            code = byte & 0x0F;
        } else if (byte < 0xF8) {
            pending = 3;
            code = byte & 0x07;
        } else {
            out.push_back(kReplacement);
            pending = 0;
        }
    }
    if (pending) out.push_back(kReplacement);
}

void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c <= 0x7F) {
        out.push_back(static_cast<char>(c));
    } else if (c <= 0x7FF) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0xFFFF) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back('?');
    }
}

// Calls emit with each code point of the wide text, a surrogate pair joined
// into one. wchar_t is signed here: a negative character comes out above
// U+10FFFF.
template <class Emit>
void ForEachCodePoint(std::wstring_view in, Emit emit)
{
    for (std::size_t i = 0; i < in.size(); ++i) {
        auto c = static_cast<std::uint32_t>(in[i]);
        if (IsHighSurrogate(c) && i + 1 < in.size() && IsLowSurrogate(static_cast<std::uint32_t>(in[i + 1]))) {
            c = CombineSurrogates(c, static_cast<std::uint32_t>(in[++i]));
        }
        emit(c);
    }
}

void Encode(std::string& out, std::wstring_view in)
{
    out.clear();
    out.reserve(in.size());
    ForEachCodePoint(in, [&out](std::uint32_t c) { AppendUtf8(out, c); });
}

std::string EncodeOrThrow(std::wstring_view in)
{
    std::string out;
    out.reserve(in.size());
    ForEachCodePoint(in, [&out](std::uint32_t c) {
        if (c > 0x10FFFF) throw std::range_error("bad conversion");
        AppendUtf8(out, c);
    });
    return out;
}

}  // namespace

void Utf8ToWide(std::wstring& out, std::string_view in)
{
    Decode(out, in);
}

void Utf8ToWide(std::wstring& out, const char* in)
{
    Decode(out, in ? std::string_view(in) : std::string_view());
}

void WideToUtf8(std::string& out, std::wstring_view in)
{
    Encode(out, in);
}

void WideToUtf8(std::string& out, const wchar_t* in)
{
    Encode(out, in ? std::wstring_view(in) : std::wstring_view());
}

std::string ToNarrow(const std::wstring& text)
{
    return WideToUtf8Copy(text);
}

std::string ToNarrow(const wchar_t* text)
{
    return WideToUtf8Copy(text ? std::wstring_view(text) : std::wstring_view());
}

std::string ToNarrow(const std::string& text)
{
    return text;
}

std::string WideToUtf8Copy(std::wstring_view text)
{
    std::string out;
    Encode(out, text);
    return out;
}

std::wstring ToWide(const std::string& text)
{
    return Utf8ToWideCopy(text);
}

std::wstring ToWide(const char* text)
{
    return Utf8ToWideCopy(text ? std::string_view(text) : std::string_view());
}

std::wstring ToWide(const std::wstring& text)
{
    return text;
}

std::wstring Utf8ToWideCopy(std::string_view text)
{
    std::wstring out;
    Decode(out, text);
    return out;
}

std::string WideToUtf8Codecvt(const std::wstring& text)
{
    return EncodeOrThrow(text);
}

std::string WideToUtf8Codecvt(const wchar_t* text)
{
    return EncodeOrThrow(text ? std::wstring_view(text) : std::wstring_view());
}

std::ostream& operator<<(std::ostream& stream, const std::wstring& text)
{
    return stream << WideToUtf8Copy(text);
}

std::istream& operator>>(std::istream& stream, std::wstring& text)
{
    std::string token;
    if (stream >> token) Decode(text, token);
    return stream;
}
