#pragma once
// The tolerances of one reduced relief export: the limits the tolerance
// dialog accepts, the tolerance it shows next, and the tolerance of the
// reduction the command holds. All lengths are millimetres whatever the
// display units.
#include "rv/dimension.h"

#include <optional>
#include <string>

struct TriangulateTolerances {
    Dimension minimum = Dimension::MM(0.01);
    Dimension maximum = Dimension::MM(10.0);  // 1000 × the minimum
    Dimension shown = Dimension::MM(0.2);     // put into the dialog each time it is shown
    // The tolerance of the reduction held; none before the first.
    std::optional<Dimension> last;
};

// Empty when tolerance lies within minimum .. maximum (both included,
// compared as lengths); otherwise "Tolerance must be less than " or
// "Tolerance must be greater than " followed by the limit passed with 4
// decimals and its unit ("10.0000 mm"), translated.
std::wstring ToleranceRangeMessage(const Dimension& tolerance, const Dimension& minimum, const Dimension& maximum);

// True when the dialog's tolerance differs (as a length) from that of the
// reduction held, or none is held: the relief must be reduced again.
bool NeedsReduction(const TriangulateTolerances& tolerances, const Dimension& tolerance);

// After the dialog and the reduction it asked for, if any. Not interrupted
// (a completed reduction or none): the dialog's tolerance becomes the last
// and the shown one. Interrupted (the progress box was dismissed): the
// largest error of the reduction's last scan when it is above 0 and finite,
// else the relief's height range (mm), becomes both. Both are then rounded
// down to 4 decimals of a millimetre.
void UpdateTolerances(TriangulateTolerances& tolerances, const Dimension& tolerance, bool interrupted,
                      double bestError, double heightRange);
