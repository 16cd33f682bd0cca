#pragma once
// The ranges of the job's own settings that the user types: the prompts
// that set them accept these and nothing else, and a job file holding a
// value that neither prompt could have set is refused.
//
// A prompt in millimetres takes lowerMM .. upperMM, one in inches
// lowerInch .. upperInch (both included); a value outside is brought to the
// nearer limit.
#include <algorithm>

struct SettingRange {
    double lowerMM = 0.0;
    double upperMM = 0.0;
    double lowerInch = 0.0;
    double upperInch = 0.0;

    // The smallest and largest length in millimetres that either prompt can
    // set.
    constexpr double LowestMM() const { return std::min(lowerMM, lowerInch * 25.4); }
    constexpr double HighestMM() const { return std::max(upperMM, upperInch * 25.4); }
    // True for a length in millimetres that one of the prompts can set
    // (false for NaN); a hair's breadth beyond a limit, as a conversion
    // between units may leave it, counts as on it.
    constexpr bool Holds(double mm) const
    {
        constexpr double kSlack = 1e-9;
        return mm >= LowestMM() * (1.0 - kSlack) && mm <= HighestMM() * (1.0 + kSlack);
    }
};

// "Enter Toolpath Tolerance": how far a toolpath may stray from the surface.
inline constexpr SettingRange kToleranceRange{0.00025, 0.15, 0.0001, 0.005};
// "Enter Distance Around Geometry": how far around the part's outline the
// toolpaths machine. The job's margin is also 0 while the whole stock is
// machined.
inline constexpr SettingRange kDistanceAroundGeometryRange{0.002, 50.0, 0.0001, 2.0};
