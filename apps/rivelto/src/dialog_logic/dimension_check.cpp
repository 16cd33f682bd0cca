#include "dialog_logic/dimension_check.h"

#include "rv/assert.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <cwctype>
#include <string_view>

namespace {

// The template with its first occurrence of placeholder replaced by value;
// a translation without the placeholder stays as it is.
std::wstring Replace(std::wstring pattern, const std::wstring& placeholder, const std::wstring& value)
{
    const std::size_t at = pattern.find(placeholder);
    if (at != std::wstring::npos) pattern.replace(at, placeholder.size(), value);
    return pattern;
}

// Numbers of the range message: four decimals, a point whatever the locale.
std::wstring Bound(double value)
{
    std::wstring text;
    formatNumber(value, 4, text);
    return text;
}

}  // namespace

std::wstring DimensionFieldText(const Dimension& value)
{
    return value.ToWString(DimensionFieldDecimals(value.IsInch()), true);
}

int DimensionFieldDecimals(bool inches)
{
    return inches ? 4 : 3;
}

std::wstring RateFieldText(const Dimension& value)
{
    return DimensionFieldText(value) + L"/min";
}

std::wstring RateLengthText(const std::wstring& text)
{
    static constexpr std::wstring_view kPerMinute = L"/min";
    const std::size_t end = text.find_last_not_of(L" \t") + 1;  // 0 for a blank text
    if (end < kPerMinute.size()) return text;
    const std::size_t start = end - kPerMinute.size();
    for (std::size_t i = 0; i < kPerMinute.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(text[start + i])) != kPerMinute[i]) return text;
    std::wstring length = text.substr(0, start);
    length.erase(length.find_last_not_of(L" \t") + 1);
    return length;
}

bool PositiveDimPolicy::Check(Dimension value) const
{
    return value > Dimension::Zero();
}

std::wstring PositiveDimPolicy::Message(Dimension) const
{
    return TranslateText("value must be greater than zero.");
}

bool PositiveOrZeroDimPolicy::Check(Dimension value) const
{
    return value >= Dimension::Zero();
}

std::wstring PositiveOrZeroDimPolicy::Message(Dimension) const
{
    return TranslateText("value must be zero or greater.");
}

bool ApplyPolicyCheck(const DimensionValidatorPolicyImpl* policy, Dimension value)
{
    return !policy || policy->Check(value);
}

std::wstring GetPolicyMessage(const DimensionValidatorPolicyImpl* policy, Dimension value)
{
    return policy ? policy->Message(value) : std::wstring();
}

DimensionTextTest TestDimensionText(const std::wstring& text, const Dimension& bound,
                                    const std::optional<DimensionRange>& range,
                                    const DimensionValidatorPolicyImpl* policy)
{
    DimensionTextTest test;
    Dimension typed = bound;
    if (!typed.FromString(text, true)) {
        test.ok = false;
        test.error = Replace(TranslateText("'%s' is not a dimension"), L"%s", text);
    } else if (range) {
        const double value = typed.GetValueInUnits(range->units);
        // Written so that a value that is not a number fails.
        if (!(range->min <= value && value <= range->max)) {
            test.ok = false;
            std::wstring message = TranslateText("'%s' should be between %2.4f and %2.4f");
            message = Replace(message, L"%s", text);
            message = Replace(message, L"%2.4f", Bound(range->min));
            test.error = Replace(message, L"%2.4f", Bound(range->max));
        }
    }
    if (!ApplyPolicyCheck(policy, typed)) test.ok = false;
    return test;
}

std::optional<std::wstring> DimensionValidationMessage(const std::wstring& text, const Dimension& bound,
                                                       const std::optional<DimensionRange>& range,
                                                       const DimensionValidatorPolicyImpl* policy,
                                                       const std::wstring& fieldName)
{
    const DimensionTextTest test = TestDimensionText(text, bound, range, policy);
    Dimension typed;
    typed.FromString(text, true);
    if (!ApplyPolicyCheck(policy, typed)) {
        const std::wstring lead = fieldName.empty() ? L"\"" + text + L"\" " : fieldName + L" ";
        return lead + GetPolicyMessage(policy, typed);
    }
    if (test.ok) return std::nullopt;
    RV_ASSERT(!test.error.empty() && "a failed test that the policy accepted leaves its message");
    return test.error;
}
