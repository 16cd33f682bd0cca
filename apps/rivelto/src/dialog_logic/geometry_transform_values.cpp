#include "dialog_logic/geometry_transform_values.h"

#include "rv/translate.h"

#include <cmath>

RotateAngles AnglesForSide(MachinedSide side)
{
    RotateAngles angles;
    switch (side) {
    case MachinedSide::Bottom: angles.x = 180.0; break;
    case MachinedSide::Front: angles.x = 90.0; break;
    case MachinedSide::Back: angles.x = -90.0; break;
    case MachinedSide::Left: angles.y = -90.0; break;
    case MachinedSide::Right: angles.y = 90.0; break;
    }
    return angles;
}

bool IsUsableScaleFactor(double factor)
{
    return std::isfinite(factor) && factor > 0.0;
}

std::wstring ScaleFactorsProblem(const ScaleFactors& factors)
{
    if (IsUsableScaleFactor(factors.x) && IsUsableScaleFactor(factors.y) && IsUsableScaleFactor(factors.z))
        return {};
    return TranslateText("Every scale factor must be a number greater than zero.");
}
