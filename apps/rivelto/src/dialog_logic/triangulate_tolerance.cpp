#include "dialog_logic/triangulate_tolerance.h"

#include "rv/translate.h"

#include <cmath>

std::wstring ToleranceRangeMessage(const Dimension& tolerance, const Dimension& minimum, const Dimension& maximum)
{
    if (tolerance > maximum) return TranslateText("Tolerance must be less than ") + maximum.ToWString(4, true);
    if (tolerance < minimum) return TranslateText("Tolerance must be greater than ") + minimum.ToWString(4, true);
    return {};
}

bool NeedsReduction(const TriangulateTolerances& tolerances, const Dimension& tolerance)
{
    return !tolerances.last || *tolerances.last != tolerance;
}

void UpdateTolerances(TriangulateTolerances& tolerances, const Dimension& tolerance, bool interrupted,
                      double bestError, double heightRange)
{
    double mm = tolerance.GetMM();
    if (interrupted) mm = bestError > 0.0 && std::isfinite(bestError) ? bestError : heightRange;
    // The small addition keeps a tolerance typed with 4 decimals (0.3 is
    // 2999.99… ten-thousandths as a double) from losing its last digit.
    mm = std::floor(mm * 10000.0 + 1e-6) / 10000.0;
    tolerances.shown = Dimension::MM(mm);
    tolerances.last = tolerances.shown;
}
