/*
 * Scales the stock box and depth into the display unit once on opening, lets the stock buttons
 * overwrite the depth, and scales back on the way out.
 */
#include "dialog_logic/max_depth_values.h"

#include "app/unit_constants.h"

using rivelto_units::kMMPerInch;

MaxDepthValues MakeMaxDepthValues(int units, const BoundingBox& stockMM, double depthMM)
{
    const double scale = units == 1 ? 1.0 : 1.0 / kMMPerInch;
    MaxDepthValues values;
    values.units = units;
    values.stock = stockMM;
    values.stock.min = stockMM.min * scale;
    values.stock.max = stockMM.max * scale;
    values.depth = depthMM * scale;
    values.openedMM = depthMM;
    values.openedDepth = values.depth;
    return values;
}

double MaxDepthMM(const MaxDepthValues& values)
{
    // The exact comparison is meant: openedDepth is a copy of depth, and an untouched value skips
    // the rounding of dividing and multiplying by 25.4.
    if (values.depth == values.openedDepth) return values.openedMM;
    return values.units == 1 ? values.depth : values.depth * kMMPerInch;
}

void UseMiddleOfStock(MaxDepthValues& values)
{
    // Top 0 and bottom -20 give 0 - (-10), a depth of 10.
    values.depth = values.stock.max.z - (values.stock.max.z + values.stock.min.z) / 2.0;
}

void UseBottomOfStock(MaxDepthValues& values)
{
    values.depth = values.stock.max.z - values.stock.min.z;
}

std::wstring MaxDepthUnitsLabel(int units)
{
    return units == 1 ? L"(mm)" : L"(Inches)";
}
