#include "support/program_minutes.h"

#include "support/rs274_runner.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cwctype>
#include <string>

namespace rivelto::test {

double ArcLength(const Rs274Call& arc)
{
    EXPECT_EQ(arc.plane, 'Z');
    const double a0 = std::atan2(arc.start.y - arc.centre.y, arc.start.x - arc.centre.x);
    const double a1 = std::atan2(arc.end.y - arc.centre.y, arc.end.x - arc.centre.x);
    const double r = std::hypot(arc.start.x - arc.centre.x, arc.start.y - arc.centre.y);
    double sweep = arc.turns > 0 ? a1 - a0 : a0 - a1;
    while (sweep <= 0.0) sweep += 2.0 * M_PI;
    sweep += 2.0 * M_PI * (std::abs(arc.turns) - 1);
    return std::hypot(r * sweep, arc.end.z - arc.start.z);
}

double ProgramMinutes(const Rs274Run& run, double retractRate)
{
    double minutes = 0.0;
    for (const Rs274Call& move : run.Moves()) {
        if (move.kind == Rs274Call::Kind::Feed) {
            minutes += (move.end - move.start).Length() / move.feedRate;
        } else if (move.kind == Rs274Call::Kind::Arc) {
            minutes += ArcLength(move) / move.feedRate;
        } else if (std::abs(move.end.x - move.start.x) < 1e-9 && std::abs(move.end.y - move.start.y) < 1e-9 &&
                   move.end.z > move.start.z) {
            minutes += (move.end.z - move.start.z) / retractRate;
        }
    }
    return minutes;
}

double RowMinutes(const std::wstring& row)
{
    const auto open = row.rfind(L" (");
    if (open == std::wstring::npos) return -1.0;
    // The number is plain ASCII with a point whatever the locale.
    std::string digits;
    for (std::size_t i = open + 2; i < row.size() && (std::iswdigit(row[i]) || row[i] == L'.'); ++i)
        digits += static_cast<char>(row[i]);
    double minutes = -1.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? minutes : -1.0;
}

}  // namespace rivelto::test
