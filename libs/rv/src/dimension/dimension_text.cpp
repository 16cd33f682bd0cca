// Dimension as text: formatting with a point as decimal mark, and parsing of
// what a user types.
//
// The parser is a hand-written matcher of the grammar
//   ^\s*([+-]?[0-9]+[.,]?[0-9]*|[+-]?[.,][0-9]+) ?(in|inch|mm)?\s*$
// (letters in any case, \s the six ASCII white-space characters). Unlike a
// std::regex, whose backtracking recurses once per character and overflows
// the stack on a long text, it runs in one pass and keeps no state.
#include "rv/dimension.h"

#include "rv/ascii.h"
#include "rv/assert.h"
#include "rv/str.h"
#include "dimension/dimension_units.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

using rv::dimension_units::kInch;
using rv::dimension_units::kMM;

namespace {

constexpr int kNoUnit = -1;

template <class Char>
bool IsAsciiDigit(Char c)
{
    return c >= '0' && c <= '9';
}

// Steps i over a number: [+-]?[0-9]+M?[0-9]*|[+-]?M[0-9]+ where M is one of
// the decimal marks. False, with i anywhere, when there is none.
template <class Char>
bool SkipNumber(std::basic_string_view<Char> text, std::size_t& i, bool commaToo)
{
    const auto isMark = [&](std::size_t k) {
        return k < text.size() && (text[k] == '.' || (commaToo && text[k] == ','));
    };
    const auto skipDigits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsAsciiDigit(text[i])) ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (skipDigits() > 0) {
        if (isMark(i)) {
            ++i;
            skipDigits();
        }
        return true;
    }
    if (!isMark(i)) return false;
    ++i;
    return skipDigits() > 0;
}

struct ParsedLength {
    double value;
    int units;  // kInch, kMM or kNoUnit
};

// The number text (ASCII) as a double, with a comma read as a point; empty
// when it is beyond the range of a double.
template <class Char>
std::optional<double> ReadDecimal(std::basic_string_view<Char> number)
{
    std::string text;
    text.reserve(number.size());
    for (const Char c : number) text.push_back(c == ',' ? '.' : static_cast<char>(c));
    const char* first = text.data();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0.0;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc()) return std::nullopt;
    return value;
}

template <class Char>
std::optional<ParsedLength> MatchLength(std::basic_string_view<Char> text)
{
    text = text.substr(0, text.find(Char(0)));
    std::size_t i = 0;
    while (i < text.size() && IsAsciiBlank(text[i])) ++i;
    const std::size_t numberStart = i;
    if (!SkipNumber(text, i, true)) return std::nullopt;
    const auto number = text.substr(numberStart, i - numberStart);
    if (i < text.size() && text[i] == ' ') ++i;
    int units = kNoUnit;
    if (StartsWithLowerAscii(text.substr(i), "inch")) {
        units = kInch;
        i += 4;
    } else if (StartsWithLowerAscii(text.substr(i), "in")) {
        units = kInch;
        i += 2;
    } else if (StartsWithLowerAscii(text.substr(i), "mm")) {
        units = kMM;
        i += 2;
    }
    while (i < text.size() && IsAsciiBlank(text[i])) ++i;
    if (i != text.size()) return std::nullopt;
    const auto value = ReadDecimal(number);
    if (!value) return std::nullopt;
    return ParsedLength{*value, units};
}

// The parsed length, or empty for a text that is not one; never throws.
template <class Char>
std::optional<ParsedLength> ParseLength(std::basic_string_view<Char> text) noexcept
{
    try {
        return MatchLength(text);
    } catch (...) {  // the number's copy failed to allocate
        return std::nullopt;
    }
}

}  // namespace

std::string Dimension::ToString(int decimals, bool withUnit) const
{
    RV_ASSERT(val_ != RV_UNSET_VALUE);
    double value = val_;
    if (decimals >= 0) value = RoundTo(value, decimals);
    if (value == 0.0) value = 0.0;  // no negative zero
    std::string text = formatNumber(value, decimals >= 0 ? decimals : 4);
    if (withUnit) text += units_ != 0 ? " mm" : " in";
    return CommaToDot(std::move(text));
}

std::wstring Dimension::ToWString(int decimals, bool withUnit) const
{
    const std::string text = ToString(decimals, withUnit);
    return std::wstring(text.begin(), text.end());  // ASCII only
}

bool Dimension::FromString(const std::string& text, bool unitOptional)
{
    const auto parsed = ParseLength(std::string_view(text));
    if (!parsed || (parsed->units == kNoUnit && !unitOptional)) return false;
    if (parsed->units != kNoUnit) units_ = parsed->units;
    val_ = parsed->value;
    return true;
}

bool Dimension::FromString(const std::wstring& text, bool unitOptional)
{
    const auto parsed = ParseLength(std::wstring_view(text));
    if (!parsed || (parsed->units == kNoUnit && !unitOptional)) return false;
    if (parsed->units != kNoUnit) units_ = parsed->units;
    val_ = parsed->value;
    return true;
}

bool Dimension::IsDimensionText(const std::string& text)
{
    const std::string_view view(text);
    std::size_t i = 0;
    if (!SkipNumber(view, i, false)) return false;
    if (i < view.size() && view[i] == ' ') ++i;
    const std::string_view unit = view.substr(i);
    for (const std::string_view spelling : {"in", "IN", "In", "iN", "inch", "Inch", "mm", "MM", "Mm", "mM"}) {
        if (unit == spelling) return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& stream, const Dimension& dimension)
{
    return stream << dimension.ToString(2, true);
}
