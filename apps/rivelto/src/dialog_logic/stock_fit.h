#pragma once
// The rule every stock dialog keeps on OK: the block holds the part. The
// 3-axis "Stock Dimensions" (dialog_logic/stock_fields.h) and the quick
// flip's (dialog_logic/quick_flip.h) share it, so that a block one refuses
// the other refuses too. Lengths are millimetres; the messages show them in
// the display units. Pure functions, safe on any thread once the
// translator is installed.
#include "rv/point.h"

#include <array>
#include <optional>
#include <string>

struct StockValues;

// The first failure of a dialog's checks: the field (in the dialog's own
// order, from 0; -1 for the dialog as a whole) and the message for the
// user.
struct FieldFailure {
    int field = 0;
    std::wstring message;
};

// Within this (mm) a block as large as the part holds it: the part's box
// and a block fitted to it come from float corners.
inline constexpr double kStockFitSlack = 1e-4;

// On each axis in turn (x, y, z) the block's size is not less than the
// part's; a part's size of 0 or less is not known and not checked. The
// failure's field is the axis (0, 1, 2) and its message names the field as
// `names` gives it (untranslated, translated here) and the least size the
// field takes, as the field shows it: "Stock Width must not be less than
// '85.824 mm': the stock would be narrower than the part" (x and y),
// "... would be thinner than the part" (z).
std::optional<FieldFailure> CheckStockHoldsPart(const Point& partSize, const Point& stockSize, bool displayMM,
                                                const std::array<const char*, 3>& names);

// The 3-axis dialog's block: its sizes as above under the labels "X", "Y"
// and "Z" (fields 0 to 2), then each margin (fields 3 to 8: left, right,
// front, back, bottom, top) not below 0, where the part would stand out of
// the block on that side: "Left must not be less than '0.000 mm': the part
// would stand out of the stock".
std::optional<FieldFailure> CheckStockAroundPart(const StockValues& values);

// The least length the display shows (3 decimals of a millimetre, 4 of an
// inch) that is not below mm less the slack: typed as shown, it passes.
double LeastShownLength(double mm, bool displayMM);
