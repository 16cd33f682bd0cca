#pragma once
// The numbers a tool read from a file may hold: a tool library or a job
// file written by hand or by another program may hold any number, and one
// outside what a tool can be would reach the toolpaths, the feeds and the
// tool editor's lists.
#include <optional>
#include <string>

class json_value;

// The most flutes a tool may have.
constexpr int kMaxToolFlutes = 50;

// Checks the numbers of a tool's JSON form (as CTool::ToJSON writes it,
// millimetres): the flute count 0 to kMaxToolFlutes, the diameter, corner
// radius, shaft diameter and step-over 0 to 1000 mm, the flute and overall
// lengths and the depth per pass 0 to 10000 mm, the feed and plunge rates 0
// to 1e6 mm/min, the taper angle 0 to 80 degrees; NaN lies outside every
// range. A member that is missing or not a number is left to the reader.
// The message refusing the tool (naming it, the first member outside its
// range, the value and the range), or nothing when every number is inside.
std::optional<std::wstring> ToolNumbersOutOfRange(const json_value& json);
