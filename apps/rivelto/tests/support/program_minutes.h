#pragma once
// The machining time of a program as LinuxCNC's rs274 read it, counted the
// way the time estimate counts a toolpath: every straight cut and arc at the
// feed rate in force, every straight rise (a retract) at the given rate,
// rapids nothing. For checking the inspection's minutes against the program
// actually written.
#include <string>

namespace rivelto::test {

struct Rs274Call;
struct Rs274Run;

// The length of an rs274 arc in the XY plane, with a helix's rise; mm.
double ArcLength(const Rs274Call& arc);

// Minutes of the program: lengths in mm over rates in mm/min.
// retractRate: the rate of the straight rises, mm/min.
double ProgramMinutes(const Rs274Run& run, double retractRate);

// The minutes an inspection row shows ("Roughing (12.3 min)" gives 12.3);
// -1 when the row holds no number in parentheses.
double RowMinutes(const std::wstring& row);

}  // namespace rivelto::test
