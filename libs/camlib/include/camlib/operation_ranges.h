#pragma once
// The numbers a toolpath operation read from a job file may hold: a job
// file written by hand or by another program may hold any number, and one
// far outside what any operation uses (2e9, 1e300, an overflow to infinity)
// would reach the dialogs' fields and the calculations.
#include <limits>
#include <optional>
#include <string>

class json_value;

// The largest magnitude of a number in an operation's JSON form other than
// its tool's: ten kilometres in millimetres, ten million revolutions or
// millimetres per minute.
constexpr double kMaxOperationNumber = 1e7;

// A depth or a length across that an operation holds (millimetres): 0, or
// from kLeastOperationLengthMM to kMaxOperationLengthMM (ten metres). The
// least is what the dialogs can set (a stepover of 1 % of the smallest
// tool, 0.01 mm across); a negative length, or one of a hair's breadth
// (1e-320), is none a user set.
constexpr double kLeastOperationLengthMM = 0.0001;
constexpr double kMaxOperationLengthMM = 1e4;
// True for such a length (false for NaN); a length a conversion leaves a
// hair below the least (1e-9 of it) counts as on it.
bool IsOperationLength(double mm);
// The keys of an operation's JSON form that hold such a length, whatever
// its kind: "maxDepth", "stepdown", "stepover", "xMargin", "yMargin",
// "extraDistance", "stockToLeave".
bool IsOperationLengthKey(const std::string& key);

// What a value of an operation's JSON form must hold, by its key: the
// ranges the calculations need (a stepdown, a stepover and a tolerance
// greater than 0, an angle from 0 to 90 degrees), held by the job file's
// reader too, so that a file never gives a toolpath a value its
// calculation refuses or its setter silently replaces.
struct OperationValueRule {
    enum class Kind {
        Number,  // from low to high (0 as well when zeroAllowed, or also)
        Flag,    // 0 or 1, true or false
        Choice,  // a whole number from low to high, each one a choice
    };
    Kind kind = Kind::Number;
    double low = -kMaxOperationNumber;
    double high = kMaxOperationNumber;
    bool zeroAllowed = false;
    bool whole = false;  // a whole number
    // One value outside low to high that stands for none (-1: no limit).
    double also = std::numeric_limits<double>::quiet_NaN();
    const char* unit = "";  // after each number: " mm", or nothing

    // False for NaN.
    bool Holds(double value) const;
    // "it must be 0, or lie between 0.0001 and 10000 mm", "it must be 0 or
    // 1, or true or false", "it must be 0, 1 or 2".
    std::wstring Text() const;
    // "stepdown is 0 mm; it must lie between 0.0001 and 10000 mm." (shown:
    // the value as the file holds it, or the number with its unit when
    // empty).
    std::wstring Sentence(const std::string& key, double value, const std::wstring& shown = {}) const;
};

// The rule of the value under key in the JSON form of an operation of type
// (its type key: "contour"), the key alone ("stepdown", "x" of a location):
// a number from -kMaxOperationNumber to kMaxOperationNumber for any key not
// named. The same for every kind but "maxAngle", which a parallel finish
// alone may leave unlimited (-1).
OperationValueRule OperationValueRuleOf(const std::string& type, const std::string& key);

// Checks every number of an operation's JSON form (as CMachineOp::ToJSON
// writes it), in nested objects and arrays too, against
// ±kMaxOperationNumber, those under a length key (IsOperationLengthKey)
// against the lengths' range and a drilling's break-through against 0 to
// kMaxBreakThroughMM (camlib/op_drilling.h); the "tool" member is left to
// ToolNumbersOutOfRange. The keys with a rule of their own
// (OperationValueRuleOf) are held to it. The sentence naming the first
// member outside its range, its value and the range ("stepover is 2000000000; it must lie
// between -10000000 and 10000000.", "maxDepth is -5 mm; it must be 0, or
// lie between 0.001 and 10000 mm."), or nothing when every number is
// inside.
std::optional<std::wstring> OperationNumbersOutOfRange(const json_value& json);
