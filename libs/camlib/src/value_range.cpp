/*
 * Checks numbers against their limits and words the first failure for the user. The three checks
 * share one RangeProblem: the first to fail fills it, and its non-null key makes later checks
 * return at once. RangeSentence picks its wording from the flags set there, and RangeMessage puts
 * an opening and a name before it.
 */
#include "value_range.h"

#include <cmath>

#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

namespace cam::detail {

void CheckRange(RangeProblem& problem, const char* key, double value, double low, double high, bool lowIncluded)
{
    if (problem.key) return;
    const bool aboveLow = lowIncluded ? value >= low : value > low;
    // Tests for being inside, because comparisons with NaN are false: NaN falls through and is
    // noted.
    if (aboveLow && value <= high) return;
    // The assignment resets the members not listed, so zeroAllowed and unit can only be set after
    // it.
    problem = {key, value, low, high, lowIncluded};
}

void CheckWhole(RangeProblem& problem, const char* key, double value, double low, double high)
{
    if (problem.key) return;
    // 2.5 differs from its floor 2 and is noted; 3.0 passes.
    if (value >= low && value <= high && value == std::floor(value)) return;
    problem = {key, value, low, high, true};
    problem.whole = true;
}

void CheckFlag(RangeProblem& problem, const char* key, double value)
{
    if (problem.key || value == 0.0 || value == 1.0) return;
    problem = {key, value, 0.0, 1.0, true};
    problem.flag = true;
}

std::wstring RangeSentence(const RangeProblem& problem)
{
    // Flags and counts come first, since they also set lowIncluded and would otherwise get the
    // plain range wording.
    if (problem.flag)
        return TranslateFormat("{} is {}; it must be 0 or 1, or true or false.", problem.key, problem.value);
    if (problem.whole)
        return TranslateFormat("{} is {}; it must be a whole number between {} and {}.", problem.key, problem.value,
                               problem.low, problem.high);
    // fmt writes numbers with a point whatever the locale.
    const char* pattern = problem.zeroAllowed   ? "{} is {}{}; it must be 0, or lie between {} and {}{}."
                          : problem.lowIncluded ? "{} is {}{}; it must lie between {} and {}{}."
                                                : "{} is {}{}; it must be above {} and at most {}{}.";
    // The three patterns take their values in the same order, so one argument list serves them
    // all.
    return TranslateFormat(pattern, problem.key, problem.value, problem.unit, problem.low, problem.high,
                           problem.unit);
}

std::wstring RangeMessage(const char* opening, const std::string& name, const RangeProblem& problem)
{
    return TranslateText(opening) + L" \"" + Utf8ToWideCopy(name) + L"\"\n" + RangeSentence(problem);
}

}  // namespace cam::detail
