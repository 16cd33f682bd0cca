#include "camlib/operation_ranges.h"

#include "camlib/machine_op.h"
#include "camlib/op_drilling.h"
#include "camlib/op_parallel_finish.h"
#include "rv/json_value.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view kLengthKeys[] = {"maxDepth", "stepdown",      "stepover",    "xMargin",
                                            "yMargin",  "extraDistance", "stockToLeave"};
// The lengths a calculation divides by or steps with: never 0.
constexpr std::string_view kStepKeys[] = {"stepdown", "stepover"};
constexpr std::string_view kFeedRateKeys[] = {"feedrate", "plungerate", "ramprate"};
// Angles in degrees from the horizontal: 0 to 90.
constexpr std::string_view kAngleKeys[] = {"entryAngle", "rampAngle", "helixAngle", "minAngle"};
// The flags every kind writes as a number or a bool; a roughing's mill type
// (1 climb, 0 conventional) too.
constexpr std::string_view kFlagKeys[] = {"enabled", "spot", "flip", "millType"};
// The choices of 0, 1 or 2: the direction of the passes, the finish's mix.
constexpr std::string_view kChoiceKeys[] = {"direction", "finishType"};
// The steepest slope a parallel finish cuts (degrees); -1 when unlimited.
constexpr const char* kMaxAngleKey = "maxAngle";
constexpr double kNoAngleLimit = -1.0;
constexpr double kRightAngle = 90.0;

template <std::size_t N>
bool IsAmong(const std::string_view (&keys)[N], std::string_view key)
{
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// The sentence of the first number of json (under key) outside its rule.
void CheckNumbers(const json_value& json, const std::string& type, const std::string& key,
                  std::optional<std::wstring>& problem)
{
    if (problem) return;
    if (json.IsInt() || json.IsUInt() || json.IsDouble()) {
        double value = 0.0;
        json.GetDouble(value, true);
        const OperationValueRule rule = OperationValueRuleOf(type, key);
        if (!rule.Holds(value)) problem = rule.Sentence(key, value);
    } else if (json.IsObject()) {
        for (int i = 0; i < json.MemberCount() && !problem; ++i) {
            const std::string name = json.GetMemberName(i);
            if (key.empty() && name == "tool") continue;
            CheckNumbers(json.Get(name), type, name, problem);
        }
    } else if (json.IsArray()) {
        for (int i = 0; i < json.Size() && !problem; ++i) CheckNumbers(json.At(i), type, key, problem);
    }
}

}  // namespace

bool IsOperationLength(double mm)
{
    constexpr double kSlack = 1e-9;
    return mm == 0.0 || (mm >= kLeastOperationLengthMM * (1.0 - kSlack) && mm <= kMaxOperationLengthMM);
}

bool IsOperationLengthKey(const std::string& key)
{
    return IsAmong(kLengthKeys, key);
}

bool OperationValueRule::Holds(double value) const
{
    if (kind == Kind::Flag) return value == 0.0 || value == 1.0;
    if (value == also || (zeroAllowed && value == 0.0)) return true;
    if ((whole || kind == Kind::Choice) && value != std::floor(value)) return false;
    // A length a conversion leaves a hair below its least counts as on it.
    constexpr double kSlack = 1e-9;
    const double least = low > 0.0 ? low * (1.0 - kSlack) : low;
    return value >= least && value <= high;  // false for NaN
}

std::wstring OperationValueRule::Text() const
{
    switch (kind) {
    case Kind::Flag: return TranslateText("it must be 0 or 1, or true or false");
    case Kind::Choice: {
        std::wstring text = TranslateText("it must be");
        for (double choice = low; choice <= high; ++choice) {
            const bool first = choice == low;
            const bool last = choice + 1.0 > high;
            text += first ? L" " : (last ? L" " + TranslateText("or") + L" " : L", ");
            text += TranslateFormat("{}", choice);
        }
        return text;
    }
    case Kind::Number: break;
    }
    const char* const pattern = whole         ? "it must be a whole number between {1} and {2}{3}"
                                : zeroAllowed ? "it must be 0, or lie between {1} and {2}{3}"
                                : std::isnan(also) ? "it must lie between {1} and {2}{3}"
                                                   : "it must be {0}, or lie between {1} and {2}{3}";
    return TranslateFormat(pattern, also, low, high, unit);
}

std::wstring OperationValueRule::Sentence(const std::string& key, double value, const std::wstring& shown) const
{
    const std::wstring held = shown.empty() ? TranslateFormat("{}{}", value, kind == Kind::Number ? unit : "") : shown;
    return TranslateFormat("{} is", key) + L" " + held + L"; " + Text() + L".";
}

OperationValueRule OperationValueRuleOf(const std::string& type, const std::string& key)
{
    using Kind = OperationValueRule::Kind;
    OperationValueRule rule;
    if (IsAmong(kFlagKeys, key)) {
        rule.kind = Kind::Flag;
    } else if (IsAmong(kChoiceKeys, key)) {
        rule = {Kind::Choice, 0.0, 2.0};
    } else if (key == kBreakThroughKey) {
        rule = {Kind::Number, 0.0, kMaxBreakThroughMM};
        rule.unit = " mm";
    } else if (key == "tolerance") {
        // What the calculations need, and what every setter raises a
        // smaller one to.
        rule = {Kind::Number, GetMinimumTolerance(), kMaxOperationLengthMM};
        rule.unit = " mm";
    } else if (key == "arcFitTolerance" || IsOperationLengthKey(key)) {
        rule = {Kind::Number, kLeastOperationLengthMM, kMaxOperationLengthMM, !IsAmong(kStepKeys, key)};
        rule.unit = " mm";
    } else if (IsAmong(kFeedRateKeys, key)) {
        rule = {Kind::Number, 0.0, kMaxOperationNumber};
        rule.unit = " mm/min";
    } else if (key == "rpm" || key == "adaptiveStep") {
        rule = {Kind::Number, 0.0, kMaxOperationNumber, false, true};
    } else if (IsAmong(kAngleKeys, key)) {
        rule = {Kind::Number, 0.0, kRightAngle};
        rule.unit = "°";
    } else if (key == kMaxAngleKey) {
        rule = {Kind::Number, 0.0, kRightAngle};
        if (type == rvOpParallelFinish::kTypeKey) rule.also = kNoAngleLimit;
        rule.unit = "°";
    }
    return rule;
}

std::optional<std::wstring> OperationNumbersOutOfRange(const json_value& json)
{
    std::optional<std::wstring> problem;
    std::string type;
    json.Get("type").GetString(type, false);
    CheckNumbers(json, type, {}, problem);
    return problem;
}
