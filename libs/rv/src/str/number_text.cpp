// Numbers written as text and read from text, always with a point as decimal
// mark whatever the process locale; rounding and angle conversion.
#include "rv/str.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <numbers>
#include <sstream>
#include <string_view>

namespace {

// Longest fixed text of a double before its decimals: a sign and 309 digits.
constexpr std::size_t kMaxIntegerChars = 320;

// The negative-zero patterns of formatted numbers, narrow and wide: a
// minus sign followed by nothing but zeros and the decimal point (none with
// no decimals), a negative value or negative zero that printed as zero.
// Matched by hand: a regular expression search costs about eight times the
// whole formatting (bench/str_numbers.cpp).
template <class Char>
bool IsMinusThenZeros(std::basic_string_view<Char> text)
{
    if (text.size() < 2 || text[0] != Char('-')) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != Char('0') && text[i] != Char('.')) return false;
    }
    return true;
}

bool NegativeZeroRegex(std::string_view text)
{
    return IsMinusThenZeros(text);
}

bool NegativeZeroRegexW(std::wstring_view text)
{
    return IsMinusThenZeros(text);
}

// Counts of decimals up to this format on the stack; a short result then
// fits the string's own buffer and formatting allocates nothing.
constexpr int kStackDecimals = 40;

std::string FormatFixed(double value, int decimals)
{
    if (decimals <= kStackDecimals) {
        char buffer[kMaxIntegerChars + kStackDecimals];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        return std::string(buffer, result.ptr);
    }
    std::string text(kMaxIntegerChars + static_cast<std::size_t>(decimals), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

// The digits after the decimal mark: the count's absolute value.
int DecimalCount(int decimals)
{
    return decimals == INT_MIN ? INT_MAX : std::abs(decimals);
}

// Reads a run of decimal digits as an integer; p is left after the run.
// Digits after the first maxDigits are stepped over; count gets how many
// were taken.
long long ReadDigits(const char*& p, int maxDigits, int& count)
{
    long long value = 0;
    count = 0;
    for (; IsDigit(*p); ++p) {
        if (count < maxDigits) {
            value = value * 10 + (*p - '0');
            ++count;
        }
    }
    return value;
}

}  // namespace

std::string formatNumber(double value, int decimals)
{
    const int count = DecimalCount(decimals);
    std::string text = FormatFixed(value, count);
    if (NegativeZeroRegex(text)) text = FormatFixed(0.0, count);
    return text;
}

void formatNumber(double value, int decimals, std::wstring& out)
{
    const int count = DecimalCount(decimals);
    const std::string text = FormatFixed(value, count);
    out.assign(text.begin(), text.end());  // ASCII only
    if (NegativeZeroRegexW(out)) {
        const std::string zero = FormatFixed(0.0, count);
        out.assign(zero.begin(), zero.end());
    }
}

std::string CommaToDot(std::string text)
{
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    return text;
}

std::wstring CommaToDot(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c == L',') c = L'.';
    }
    return text;
}

void CommaToDot(char* text)
{
    if (!text) return;
    for (; *text; ++text) {
        if (*text == ',') *text = '.';
    }
}

std::string FloatToString(float value, int precision)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());  // no digit grouping, point as mark
    stream << std::fixed << std::setprecision(precision) << value;
    return CommaToDot(stream.str());
}

double ParseNumber(const char* text)
{
    if (!text) return 0.0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    double sign = 1.0;
    if (*p == '+' || *p == '-') {
        if (*p == '-') sign = -1.0;
        ++p;
    }
    bool found = false;
    double value = 0.0;
    if (IsDigit(*p)) {
        char* end = nullptr;
        value = static_cast<double>(std::strtoll(p, &end, 10));  // clamps a run too long
        p = end;
        found = true;
    }
    if (*p == '.' || *p == ',') {
        ++p;
        if (IsDigit(*p)) {
            // Eighteen digits fit a 64-bit integer; later ones are below the
            // precision of a double.
            int count = 0;
            const long long fraction = ReadDigits(p, 18, count);
            value += static_cast<double>(fraction) / std::pow(10.0, count);
            found = true;
        }
    }
    if (!found) return 0.0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        char* end = nullptr;
        const long exponent = std::strtol(p, &end, 10);
        // Zero stays zero whatever the exponent (0 × 10^400 would be a NaN).
        if (end != p && value != 0.0) value *= std::pow(10.0, static_cast<double>(exponent));
    }
    return value * sign;
}

double RoundTo(double value, int decimals)
{
    double t = value * std::pow(10.0, decimals + 1);
    t += value < 0 ? -5.0 : 5.0;
    t = std::trunc(t / 10.0);
    return t / std::pow(10.0, decimals);
}

double RadToDeg(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double DegToRad(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
