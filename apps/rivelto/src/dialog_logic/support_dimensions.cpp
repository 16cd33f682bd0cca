#include "dialog_logic/support_dimensions.h"

#include <algorithm>

SupportAlignment ClampSupportAlignment(int stored)
{
    return static_cast<SupportAlignment>(std::clamp(stored, 0, 3));
}

Dimension ComputeSupportZ(SupportAlignment alignment, const Dimension& top, const Dimension& bottom,
                          const Dimension& height, const Dimension& z)
{
    // Keeps the tab's extent just inside the part's top or bottom.
    const Dimension margin = Dimension::Inch(1e-8);
    switch (alignment) {
    case SupportAlignment::Top:
        return top - height / 2.0 - margin;
    case SupportAlignment::Middle:
        return (top + bottom) / 2.0;
    case SupportAlignment::Bottom:
        return bottom + height / 2.0 + margin;
    case SupportAlignment::Other:
        break;
    }
    return z;
}

std::wstring SupportZText(const Dimension& z)
{
    return z.ToWString(4, true);
}
