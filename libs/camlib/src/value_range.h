#pragma once
// Range checks of the numbers read from a machine or material file, and the
// message that refuses such a file.
#include <string>

namespace cam::detail {

// The first value found outside its range.
struct RangeProblem {
    const char* key = nullptr;  // null while every value checked was inside
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
    bool lowIncluded = false;  // [low, high] when true, else (low, high]
    bool zeroAllowed = false;  // 0 lies inside as well
    const char* unit = "";     // after each number: " mm", or nothing
    bool whole = false;        // a count: a whole number from low to high
    bool flag = false;         // a flag: 0 or 1, true or false
};

// Notes the value when it lies outside its range and no earlier value did;
// NaN never lies inside.
void CheckRange(RangeProblem& problem, const char* key, double value, double low, double high, bool lowIncluded);

// Notes the value, when no earlier value was, if it is no whole number from
// low to high (a count).
void CheckWhole(RangeProblem& problem, const char* key, double value, double low, double high);
// Notes the value, when no earlier value was, if it is neither 0 nor 1 (a
// flag written as a number).
void CheckFlag(RangeProblem& problem, const char* key, double value);

// The range sentence alone: "stepover is 2000000000; it must lie between
// -10000000 and 10000000.", "maxDepth is -5 mm; it must be 0, or lie
// between 0.001 and 10000 mm."
std::wstring RangeSentence(const RangeProblem& problem);

// The user's message: the translated opening sentence, the record's name,
// and the offending key, its value and its range on a line of their own.
std::wstring RangeMessage(const char* opening, const std::string& name, const RangeProblem& problem);

}  // namespace cam::detail
