#include "dialog_logic/field_ranges.h"

#include "dialog_logic/field_text.h"

#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr const char* kBetween = "{} must be between '{}' and '{}'";
constexpr const char* kAboveZero = "{} must be greater than zero";

std::wstring BetweenMessage(const std::wstring& fieldName, const std::string& lower, const std::string& upper)
{
    return TranslateFormat(kBetween, ToNarrow(fieldName), lower, upper);
}

// Written so that a NaN fails: both comparisons of a NaN are false.
bool Within(double value, double minimum, double maximum)
{
    return std::isfinite(value) && minimum <= value && value <= maximum;
}

}  // namespace

std::optional<std::wstring> CheckLengthRange(double valueMM, bool displayMM, double minMM, double maxMM,
                                             double minInch, double maxInch, const std::wstring& fieldName)
{
    // Inch limits are compared in millimetres, converted as a typed inch
    // value is (ParseLength): a limit typed in inches then meets its own
    // conversion exactly, where dividing the value back by 25.4 could leave
    // it a rounding above (3 in → 76.2 mm → 3.0000000000000004 in).
    const double minimum = displayMM ? minMM : Dimension::InchToMM(minInch);
    const double maximum = displayMM ? maxMM : Dimension::InchToMM(maxInch);
    if (Within(valueMM, minimum, maximum)) return std::nullopt;
    if (displayMM) return BetweenMessage(fieldName, FormatFixed(minMM, 3), FormatFixed(maxMM, 3));
    return BetweenMessage(fieldName, FormatFixed(minInch, 4), FormatFixed(maxInch, 4));
}

std::optional<std::wstring> CheckPositiveLength(double valueMM, bool displayMM, const std::wstring& fieldName)
{
    const double value = displayMM ? valueMM : valueMM / 25.4;
    if (std::isfinite(value) && value > 0.0) return std::nullopt;
    return TranslateFormat(kAboveZero, ToNarrow(fieldName));
}

std::optional<std::wstring> CheckDoubleRange(double value, int decimals, double minimum, double maximum,
                                             const std::wstring& fieldName)
{
    if (Within(value, minimum, maximum)) return std::nullopt;
    return BetweenMessage(fieldName, FormatFixed(minimum, decimals), FormatFixed(maximum, decimals));
}

std::optional<std::wstring> CheckIntRange(int value, int minimum, int maximum, const std::wstring& fieldName)
{
    if (minimum <= value && value <= maximum) return std::nullopt;
    return BetweenMessage(fieldName, fmt::format("{}", minimum), fmt::format("{}", maximum));
}
