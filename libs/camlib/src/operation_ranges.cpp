#include "camlib/operation_ranges.h"

#include "value_range.h"

#include "camlib/op_drilling.h"
#include "rv/json_value.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view kLengthKeys[] = {"maxDepth", "stepdown",      "stepover",    "xMargin",
                                            "yMargin",  "extraDistance", "stockToLeave"};

// The first number of json (named key) outside its range; its key kept in
// keyHeld, which the problem points at.
void CheckNumbers(const json_value& json, const std::string& key, cam::detail::RangeProblem& problem,
                  std::string& keyHeld)
{
    if (problem.key) return;
    if (json.IsInt() || json.IsUInt() || json.IsDouble()) {
        double value = 0.0;
        json.GetDouble(value, true);
        if (key == kBreakThroughKey) {
            if (!(value >= 0.0 && value <= kMaxBreakThroughMM))
                problem = {"", value, 0.0, kMaxBreakThroughMM, true, false, " mm"};
        } else if (IsOperationLengthKey(key)) {
            if (!IsOperationLength(value))
                problem = {"", value, kLeastOperationLengthMM, kMaxOperationLengthMM, true, true, " mm"};
        } else {
            cam::detail::CheckRange(problem, "", value, -kMaxOperationNumber, kMaxOperationNumber, true);
        }
        if (problem.key) {
            keyHeld = key;
            problem.key = keyHeld.c_str();
        }
    } else if (json.IsObject()) {
        for (int i = 0; i < json.MemberCount() && !problem.key; ++i) {
            const std::string name = json.GetMemberName(i);
            if (key.empty() && name == "tool") continue;
            CheckNumbers(json.Get(name), name, problem, keyHeld);
        }
    } else if (json.IsArray()) {
        for (int i = 0; i < json.Size() && !problem.key; ++i) CheckNumbers(json.At(i), key, problem, keyHeld);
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
    return std::find(std::begin(kLengthKeys), std::end(kLengthKeys), key) != std::end(kLengthKeys);
}

std::optional<std::wstring> OperationNumbersOutOfRange(const json_value& json)
{
    cam::detail::RangeProblem problem;
    std::string key;
    CheckNumbers(json, {}, problem, key);
    if (!problem.key) return std::nullopt;
    return cam::detail::RangeSentence(problem);
}
