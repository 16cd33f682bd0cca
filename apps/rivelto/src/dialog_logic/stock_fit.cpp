#include "dialog_logic/stock_fit.h"

#include "dialog_logic/field_text.h"
#include "dialog_logic/stock_fields.h"

#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <cmath>

double LeastShownLength(double mm, bool displayMM)
{
    const double scale = displayMM ? 1000.0 : 10000.0;
    const double shown = displayMM ? mm - kStockFitSlack : Dimension::MMToInch(mm - kStockFitSlack);
    const double least = std::ceil(shown * scale) / scale;
    return displayMM ? least : Dimension::InchToMM(least);
}

std::optional<FieldFailure> CheckStockHoldsPart(const Point& partSize, const Point& stockSize, bool displayMM,
                                                const std::array<const char*, 3>& names)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double part = partSize[axis];
        if (!(part > 0.0) || stockSize[axis] >= part - kStockFitSlack) continue;
        const char* const pattern =
            axis < 2 ? "{} must not be less than '{}': the stock would be narrower than the part"
                     : "{} must not be less than '{}': the stock would be thinner than the part";
        return FieldFailure{axis, TranslateFormat(pattern, ToNarrow(TranslateText(names[axis])),
                                                  FormatLengthWithUnit(LeastShownLength(part, displayMM), displayMM,
                                                                       -1))};
    }
    return std::nullopt;
}

std::optional<FieldFailure> CheckStockAroundPart(const StockValues& values)
{
    const Point part(values.geometrySizeX, values.geometrySizeY, values.geometrySizeZ);
    const Point block(values.stockSizeX, values.stockSizeY, values.stockSizeZ);
    if (auto failure = CheckStockHoldsPart(part, block, values.displayMM, {"X", "Y", "Z"})) return failure;
    const struct {
        const char* label;
        double margin;
    } margins[] = {
        {"Left", values.marginLeft},     {"Right", values.marginRight},   {"Front", values.marginFront},
        {"Back", values.marginBack},     {"Bottom", values.marginBottom}, {"Top", values.marginTop},
    };
    for (int side = 0; side < 6; ++side) {
        if (margins[side].margin >= -kStockFitSlack) continue;
        return FieldFailure{3 + side,
                            TranslateFormat("{} must not be less than '{}': the part would stand out of the stock",
                                            ToNarrow(TranslateText(margins[side].label)),
                                            FormatLengthWithUnit(0.0, values.displayMM, -1))};
    }
    return std::nullopt;
}
