#include "app/value_prompts.h"

#include "app/unit_constants.h"
#include "ui/ui_host.h"

#include "rv/dimension.h"
#include "rv/str.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using rivelto_units::kMMPerInch;

namespace {

// The entered text as a number; nothing on Cancel or for a number that is
// not finite. The text left as it opened (initial, showing shown rounded)
// gives back shown itself, and sets asOpened when given.
std::optional<double> AskNumber(UiHost& ui, const std::wstring& prompt, const std::wstring& caption,
                                const std::wstring& initial, double shown, bool* asOpened = nullptr)
{
    const std::optional<std::wstring> text = ui.AskText(prompt, caption, initial, true);
    if (!text) return std::nullopt;
    if (asOpened) *asOpened = *text == initial;
    if (*text == initial) return shown;
    const double number = ParseNumber(ToNarrow(*text).c_str());
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

double IntoLimits(double value, double lower, double upper)
{
    return lower == upper ? value : std::min(std::max(value, lower), upper);
}

bool WithinLimits(double value, double lower, double upper)
{
    return lower == upper || (lower <= value && value <= upper);
}

std::wstring LengthText(double value, bool mm)
{
    return mm ? fmt::format(L"{:.3f}", value) : fmt::format(L"{:.4f}", value);
}

}  // namespace

bool PromptDouble(UiHost& ui, const std::wstring& prompt, double& value, double lower, double upper,
                  const std::wstring& units)
{
    const std::wstring shown = units.empty() ? prompt : prompt + L" (" + units + L")";
    const std::optional<double> number = AskNumber(ui, shown, L"", fmt::format(L"{:.3f}", value), value);
    if (!number || !WithinLimits(*number, lower, upper)) return false;
    value = *number;
    return true;
}

bool PromptLong(UiHost& ui, const std::wstring& prompt, int& value, int lower, int upper)
{
    const std::optional<std::wstring> text = ui.AskText(prompt, L"", fmt::format(L"{}", value), true);
    if (!text) return false;
    const long long number = std::strtoll(ToNarrow(*text).c_str(), nullptr, 10);
    if (number < INT_MIN || number > INT_MAX) return false;
    if (!WithinLimits(static_cast<double>(number), lower, upper)) return false;
    value = static_cast<int>(number);
    return true;
}

bool PromptDimension(UiHost& ui, bool displayMM, const std::wstring& prompt, Dimension& value, double lowerMM,
                     double upperMM, double lowerInch, double upperInch, const std::wstring& caption)
{
    const Dimension opened = value;
    value.ConvertTo(displayMM ? 1 : 0);
    const double lower = displayMM ? lowerMM : lowerInch;
    const double upper = displayMM ? upperMM : upperInch;
    const std::wstring suffix = value.IsMM() ? L" (mm)" : L" (in)";
    const double shown = IntoLimits(value.GetValue(), lower, upper);
    bool asOpened = false;
    const std::optional<double> number =
        AskNumber(ui, prompt + suffix, caption, LengthText(shown, value.IsMM()), shown, &asOpened);
    if (!number) return false;
    // A length within the limits left as it opened comes back as it was,
    // in its own units: converting there and back may move its last digit.
    if (asOpened && shown == value.GetValue()) {
        value = opened;
        return true;
    }
    value.SetValue(IntoLimits(*number, lower, upper));
    return true;
}

bool PromptLength(UiHost& ui, bool displayMM, const std::wstring& prompt, double& valueMM, double lowerMM,
                  double upperMM, double lowerInch, double upperInch, const std::wstring& caption)
{
    const double lower = displayMM ? lowerMM : lowerInch;
    const double upper = displayMM ? upperMM : upperInch;
    const double converted = displayMM ? valueMM : valueMM / kMMPerInch;
    const double shown = IntoLimits(converted, lower, upper);
    bool asOpened = false;
    const std::optional<double> number = AskNumber(ui, prompt + (displayMM ? L" (mm)" : L" (in)"), caption,
                                                   LengthText(shown, displayMM), shown, &asOpened);
    if (!number) return false;
    // A length within the limits left as it opened stays as it was.
    if (asOpened && shown == converted) return true;
    const double taken = IntoLimits(*number, lower, upper);
    valueMM = displayMM ? taken : taken * kMMPerInch;
    return true;
}

bool PromptText(UiHost& ui, const std::wstring& prompt, std::wstring& text)
{
    const std::optional<std::wstring> entered = ui.AskText(prompt, L"", text, false);
    if (!entered) return false;
    text = *entered;
    return true;
}
