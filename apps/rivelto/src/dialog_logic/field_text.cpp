#include "dialog_logic/field_text.h"

#include "rv/ascii.h"
#include "rv/dimension.h"
#include "rv/str.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace {

constexpr double kSnap = 0.00001;
constexpr int kDecimalsMM = 3;
constexpr int kDecimalsInch = 4;

}  // namespace

double SnapToZero(double value)
{
    return (value > -kSnap && value < kSnap) ? 0.0 : value;
}

std::string FormatFixed(double value, int decimals)
{
    // formatNumber drops the sign of a value that shows as zero and writes
    // a point whatever the locale.
    return formatNumber(value, decimals);
}

std::wstring FormatFixedW(double value, int decimals)
{
    std::wstring text;
    formatNumber(value, decimals, text);
    return text;
}

std::string FormatLength(double mm, bool displayMM, int decimals)
{
    const double value = SnapToZero(mm);
    const int unitDecimals = displayMM ? kDecimalsMM : kDecimalsInch;
    return FormatFixed(displayMM ? value : Dimension::MMToInch(value), decimals >= 0 ? decimals : unitDecimals);
}

std::string FormatLengthWithUnit(double mm, bool displayMM, int decimals)
{
    return FormatLength(mm, displayMM, decimals) + (displayMM ? " mm" : " in");
}

std::string FormatDouble(double value, int decimals)
{
    return FormatFixed(SnapToZero(value), decimals >= 0 ? decimals : kDecimalsMM);
}

double ParseDouble(const std::string& text)
{
    return ParseNumber(text.c_str());
}

std::optional<double> ParseWholeNumber(const std::string& text)
{
    std::string number(TrimAsciiBlanks(text));
    const bool plus = !number.empty() && number[0] == '+';
    if (plus) number.erase(0, 1);
    if (number.empty() || number[0] == '+' || (plus && number[0] == '-')) return std::nullopt;
    const std::size_t comma = number.find(',');
    if (comma != std::string::npos) {
        if (number.find('.') != std::string::npos) return std::nullopt;
        number[comma] = '.';
    }
    // Digits, one point and an exponent only: from_chars alone would also
    // take "inf", "nan" and hexadecimal forms.
    for (const char c : number)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E')) return std::nullopt;
    double value = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatTrimmed(double value, int decimals)
{
    std::string text = FormatDouble(value, decimals);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

double ParseLength(const std::string& text, bool displayMM)
{
    const double value = ParseDouble(text);
    return displayMM ? value : Dimension::InchToMM(value);
}

bool ParseInt(const std::string& text, int& out)
{
    const char* p = text.c_str();
    const char* const end = p + text.size();
    while (p < end && IsAsciiBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    unsigned long long magnitude = 0;
    const auto [stop, error] = std::from_chars(p, end, magnitude, 10);
    if (stop == p) {  // no digits (from_chars takes no sign here: it was read above)
        out = 0;
        return false;
    }
    const unsigned long long limit = negative ? 1ull + INT_MAX : static_cast<unsigned long long>(INT_MAX);
    if (error == std::errc::result_out_of_range || magnitude > limit) {
        out = negative ? INT_MIN : INT_MAX;
        return false;
    }
    out = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
    return stop == end;
}

FieldFill FillLength(double mm, bool displayMM, int decimals)
{
    return {FormatLength(mm, displayMM, decimals), mm};
}

FieldFill FillDouble(double value, int decimals)
{
    return {FormatDouble(value, decimals), value};
}

FieldFill FillTrimmed(double value, int decimals)
{
    return {FormatTrimmed(value, decimals), value};
}

std::optional<double> UnchangedValue(const std::optional<FieldFill>& fill, const std::string& text)
{
    if (!fill || fill->text != text) return std::nullopt;
    return fill->value;
}

double ReadLengthField(const std::optional<FieldFill>& fill, const std::string& text, bool displayMM)
{
    if (const std::optional<double> kept = UnchangedValue(fill, text)) return *kept;
    return ParseLength(text, displayMM);
}

double ReadDoubleField(const std::optional<FieldFill>& fill, const std::string& text)
{
    if (const std::optional<double> kept = UnchangedValue(fill, text)) return *kept;
    return ParseDouble(text);
}
