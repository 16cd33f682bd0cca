#pragma once
// The numbers a toolpath operation read from a job file may hold: a job
// file written by hand or by another program may hold any number, and one
// far outside what any operation uses (2e9, 1e300, an overflow to infinity)
// would reach the dialogs' fields and the calculations.
#include <optional>
#include <string>

class json_value;

// The largest magnitude of a number in an operation's JSON form other than
// its tool's: ten kilometres in millimetres, ten million revolutions or
// millimetres per minute.
constexpr double kMaxOperationNumber = 1e7;

// Checks every number of an operation's JSON form (as CMachineOp::ToJSON
// writes it), in nested objects and arrays too, against
// ±kMaxOperationNumber; the "tool" member is left to ToolNumbersOutOfRange.
// The sentence naming the first member outside the range, its value and the
// range ("stepover is 2000000000; it must lie between -10000000 and
// 10000000."), or nothing when every number is inside.
std::optional<std::wstring> OperationNumbersOutOfRange(const json_value& json);
