// Numbers read from text whatever the locale: ParseNumber and HexToUInt on
// any bytes (up to the first NUL for the C-string forms). ParseNumber never
// gives a NaN, and for a plain number (at most 15 digits before and after
// the mark, an exponent of at most two digits, which may follow blanks) it
// gives what strtod gives for the same text with a point as mark and no
// blanks, within a few units of the last place. HexToUInt gives the value of the last eight digits of a text of
// hexadecimal digits, 0 for an empty text and 0xFFFFFFFF for any other; the
// wide form reads upper-case digits only.
#include "rv/str.h"

#include "fuzz_script.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

// The plain number at the start of text, rewritten for strtod with a point
// as mark; false when the text starts with no number or a longer one.
bool PlainNumber(const char* p, std::string& out)
{
    while (*p == ' ' || *p == '\t') ++p;
    out.clear();
    if (*p == '+' || *p == '-') out += *p++;
    std::size_t whole = 0;
    while (IsDigitChar(*p)) out += *p++, ++whole;
    std::size_t fraction = 0;
    if (*p == '.' || *p == ',') {
        ++p;
        out += '.';
        while (IsDigitChar(*p)) out += *p++, ++fraction;
    }
    if (whole + fraction == 0 || whole > 15 || fraction > 15) return false;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        while (*e == ' ' || (*e >= '\t' && *e <= '\r')) ++e;  // as strtol, blanks may come first
        std::string exponent = "e";
        if (*e == '+' || *e == '-') exponent += *e++;
        std::size_t digits = 0;
        while (IsDigitChar(*e)) exponent += *e++, ++digits;
        if (digits > 2) return false;
        // An exponent without digits is no exponent; a sign with digits is.
        if (digits > 0) out += exponent;
    }
    return true;
}

bool IsHexChar(char c)
{
    return IsDigitChar(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::uint32_t ExpectedHex(const std::string& text, bool upperOnly)
{
    if (text.empty()) return 0;
    for (char c : text)
        if (!IsHexChar(c) || (upperOnly && c >= 'a' && c <= 'f')) return 0xFFFFFFFFu;
    const std::string last = text.size() > 8 ? text.substr(text.size() - 8) : text;
    return static_cast<std::uint32_t>(std::strtoul(last.c_str(), nullptr, 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static const bool classic = std::setlocale(LC_NUMERIC, "C") != nullptr;
    (void)classic;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const char* c = text.c_str();  // up to the first NUL

    const double value = ParseNumber(c);
    FuzzCheck(!std::isnan(value));
    std::string plain;
    if (PlainNumber(c, plain)) {
        const double expected = std::strtod(plain.c_str(), nullptr);
        const double tolerance = 8 * std::numeric_limits<double>::epsilon() * std::fabs(expected);
        if (std::isfinite(expected)) FuzzCheck(std::fabs(value - expected) <= tolerance);
        else FuzzCheck(value == expected);
    }

    const std::string cText(c);
    FuzzCheck(HexToUInt(c) == ExpectedHex(cText, false));
    FuzzCheck(HexToUInt(text) == ExpectedHex(text, false));
    std::wstring wide;
    for (const char ch : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    FuzzCheck(HexToUInt(wide) == ExpectedHex(text, true));
    return 0;
}
