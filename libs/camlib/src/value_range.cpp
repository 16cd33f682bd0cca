#include "value_range.h"

#include "rv/str.h"
#include "rv/translate.h"

#include <fmt/format.h>

namespace cam::detail {

void CheckRange(RangeProblem& problem, const char* key, double value, double low, double high, bool lowIncluded)
{
    if (problem.key) return;
    const bool aboveLow = lowIncluded ? value >= low : value > low;
    if (aboveLow && value <= high) return;
    problem = {key, value, low, high, lowIncluded};
}

std::wstring RangeSentence(const RangeProblem& problem)
{
    // fmt writes numbers with a point whatever the locale.
    const std::string range =
        problem.lowIncluded
            ? fmt::format(fmt::runtime(ToNarrow(TranslateText("{} is {}; it must lie between {} and {}."))),
                          problem.key, problem.value, problem.low, problem.high)
            : fmt::format(fmt::runtime(ToNarrow(TranslateText("{} is {}; it must be above {} and at most {}."))),
                          problem.key, problem.value, problem.low, problem.high);
    return Utf8ToWideCopy(range);
}

std::wstring RangeMessage(const char* opening, const std::string& name, const RangeProblem& problem)
{
    return TranslateText(opening) + L" \"" + Utf8ToWideCopy(name) + L"\"\n" + RangeSentence(problem);
}

}  // namespace cam::detail
