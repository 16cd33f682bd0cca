#pragma once
// The holding tabs' dimensions dialog without its window: where the tab's
// centre sits for each vertical position, and the stored position.
#include "rv/dimension.h"

// The vertical positions, as the dialog's radio buttons and the preference
// "SupportAlignment" number them.
enum class SupportAlignment {
    Top = 0,     // just inside the part's top: top − height / 2
    Middle = 1,  // half-way between bottom and top
    Bottom = 2,  // just inside the part's bottom: bottom + height / 2
    Other = 3,   // the height the user typed
};

// A stored alignment clamped to 0 .. 3.
SupportAlignment ClampSupportAlignment(int stored);

// The tab's centre height for the alignment: top − height / 2 − 1e-8 in,
// (top + bottom) / 2, bottom + height / 2 + 1e-8 in (in the unit of top and
// bottom), or z for Other. A sum or difference takes the unit of its left
// operand.
Dimension ComputeSupportZ(SupportAlignment alignment, const Dimension& top, const Dimension& bottom,
                          const Dimension& height, const Dimension& z);

// The text of the Z field: 4 decimals and the unit suffix.
std::wstring SupportZText(const Dimension& z);
