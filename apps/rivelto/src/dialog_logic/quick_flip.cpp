#include "dialog_logic/quick_flip.h"

#include "dialog_logic/field_ranges.h"
#include "dialog_logic/field_text.h"

#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <array>
#include <cmath>

namespace {

// The block's sizes: 0.001 up to 2000 mm, or 0.001 up to 60 in.
constexpr double kStockMinimum = 0.001;
constexpr double kStockMaxMM = 2000.0;
constexpr double kStockMaxInch = 60.0;
// The second dialog's lengths: 0 to 200 mm, or 0 to 8 in.
constexpr double kFlipMaxMM = 200.0;
constexpr double kFlipMaxInch = 8.0;
// The second dialog's fields as it labels them.
constexpr const char* kBottomOffset = "Offset from Stock Bottom";
constexpr const char* kFacingDepth = "Facing Depth";
constexpr const char* kEdgeDistance = "Distance to Remove";
constexpr const char* kEdgeDepth = "Cut Depth";
// The part's top may lie this far above the block's top (mm): what is
// lost in sums of millimetre lengths and in the inch conversion.
constexpr double kFitSlack = 1e-6;

std::optional<FieldFailure> Failed(int field, std::optional<std::wstring> message)
{
    if (!message) return std::nullopt;
    return FieldFailure{field, std::move(*message)};
}

std::optional<FieldFailure> CheckFlipLength(int field, double mm, bool displayMM, const char* name)
{
    return Failed(field, CheckLengthRange(mm, displayMM, 0.0, kFlipMaxMM, 0.0, kFlipMaxInch, TranslateText(name)));
}

// A length as the dialogs show it, with its unit.
std::string Shown(double mm, bool displayMM)
{
    return FormatLengthWithUnit(mm, displayMM, -1);
}

// Within this (mm) a block is as large as the part on an axis: what is
// left for a cut there prints as 0.000 in the dialogs.
constexpr double kNoRoom = 0.001;

// A ticked cut that a block no larger than the part leaves nothing to cut
// with: the facing when the block is as thick as the part, the edges when
// it is as wide or as high. Told once for both, naming the cause; a block
// smaller than the part is told by the checks of the sizes. Nothing when
// either size is not known.
std::optional<FieldFailure> CheckFlipRoom(const FlipOpValues& values)
{
    const Point& block = values.stockSize;
    const Point& part = values.partSize;
    if (!(block.x > 0.0 && block.y > 0.0 && block.z > 0.0 && part.x > 0.0 && part.y > 0.0 && part.z > 0.0))
        return std::nullopt;
    const auto none = [](double room) { return room >= -kFitSlack && room <= kNoRoom; };
    const bool noFacing = values.faceTop && none(block.z - part.z);
    const bool noEdges = values.cutEdges && (none(block.x - part.x) || none(block.y - part.y)) &&
                         block.x >= part.x - kFitSlack && block.y >= part.y - kFitSlack;
    if (!noFacing && !noEdges) return std::nullopt;
    const bool mm = values.displayMM;
    const std::string blockText = Shown(block.x, mm) + " × " + Shown(block.y, mm) + " × " + Shown(block.z, mm);
    const std::string partText = Shown(part.x, mm) + " × " + Shown(part.y, mm) + " × " + Shown(part.z, mm);
    const char* const pattern =
        noFacing && noEdges
            ? "The stock, {}, is no larger than the part, {}: it leaves nothing to face off its top or to cut off its "
              "edges. Give a larger stock in Stock Dimensions, or untick Face Top of Stock and Cut Reference Edges"
        : noFacing
            ? "The stock, {}, is no thicker than the part, {}: it leaves nothing to face off its top. Give a thicker "
              "stock in Stock Dimensions, or untick Face Top of Stock"
            : "The stock, {}, is no larger across than the part, {}: it leaves nothing to cut off its edges. Give a "
              "wider stock in Stock Dimensions, or untick Cut Reference Edges";
    return FieldFailure{-1, TranslateFormat(pattern, blockText, partText)};
}

// The checks against the block, after the ranges: see CheckFlipOperations.
std::optional<FieldFailure> CheckFlipFits(const FlipOpValues& values)
{
    const Point& block = values.stockSize;
    if (!(block.x > 0.0 && block.y > 0.0 && block.z > 0.0)) return std::nullopt;
    const bool mm = values.displayMM;
    if (values.faceTop && !(values.facingDepth < block.z))
        return FieldFailure{1, TranslateFormat("{} must be less than the stock thickness of '{}'",
                                               ToNarrow(TranslateText("Facing Depth")), Shown(block.z, mm))};
    const double narrower = std::fmin(block.x, block.y);
    if (values.cutEdges && !(2.0 * values.edgeDistance < narrower))
        return FieldFailure{2, TranslateFormat("{} must be less than half the stock's narrower side of '{}'",
                                               ToNarrow(TranslateText(kEdgeDistance)), Shown(narrower, mm))};
    // The part, centred on the block across, must fit the block held for
    // the bottom set-up: the block less the edges cut off each side. A
    // part's side of 0 is not known.
    const Point& part = values.partSize;
    const double room = std::fmin(part.x > 0.0 ? block.x - part.x : block.x, part.y > 0.0 ? block.y - part.y : block.y);
    if (room < -kFitSlack)
        return FieldFailure{-1, TranslateFormat("The stock is narrower than the part: its width '{}' and height '{}' "
                                                "must hold the part's '{}' and '{}'",
                                                Shown(block.x, mm), Shown(block.y, mm), Shown(part.x, mm),
                                                Shown(part.y, mm))};
    if (values.cutEdges && 2.0 * values.edgeDistance > room + kFitSlack)
        return FieldFailure{2, TranslateFormat("{} must not be more than '{}': the block held for the Bottom Setup "
                                               "would be narrower than the part",
                                               ToNarrow(TranslateText(kEdgeDistance)), Shown(room / 2.0, mm))};
    // No offset helps a block thinner than the part, or one the facing
    // leaves thinner.
    if (part.z > block.z + kFitSlack)
        return FieldFailure{-1, TranslateFormat("The stock is thinner than the part: its thickness '{}' is less "
                                                "than the part's height '{}'",
                                                Shown(block.z, mm), Shown(part.z, mm))};
    const double top = block.z - (values.faceTop ? values.facingDepth : 0.0);
    if (part.z > top + kFitSlack)
        return FieldFailure{1, TranslateFormat("{} must not be more than '{}': the faced stock would be thinner "
                                               "than the part",
                                               ToNarrow(TranslateText(kFacingDepth)), Shown(block.z - part.z, mm))};
    const double most = top - part.z;
    if (!(values.bottomOffset <= most + kFitSlack))
        return FieldFailure{0, TranslateFormat("{} must not be more than '{}': the part would stand out of the top "
                                               "of the stock",
                                               ToNarrow(TranslateText(kBottomOffset)), Shown(most, mm))};
    return std::nullopt;
}

}  // namespace

std::optional<FieldFailure> CheckFlipStock(const FlipStockValues& values)
{
    const std::array<const char*, 3> names = {"Stock Width", "Stock Height", "Stock Thickness"};
    for (int axis = 0; axis < 3; ++axis) {
        if (auto failure = Failed(axis, CheckLengthRange(values.stockSize[axis], values.displayMM, kStockMinimum,
                                                         kStockMaxMM, kStockMinimum, kStockMaxInch,
                                                         TranslateText(names[axis]))))
            return failure;
    }
    return CheckStockHoldsPart(values.geometrySize, values.stockSize, values.displayMM, names);
}

std::optional<FieldFailure> CheckFlipOperations(const FlipOpValues& values)
{
    // A block with no room for a ticked cut is told first, once: no tool or
    // length makes that cut.
    if (auto failure = CheckFlipRoom(values)) return failure;
    if (values.faceTop && !values.facingTool) return FieldFailure{-1, TranslateText("No facing tool selected")};
    if (values.cutEdges && !values.edgeTool) return FieldFailure{-1, TranslateText("No edge tool selected")};
    if (auto failure = CheckFlipLength(0, values.bottomOffset, values.displayMM, kBottomOffset)) return failure;
    if (values.faceTop) {
        if (auto failure = CheckFlipLength(1, values.facingDepth, values.displayMM, kFacingDepth)) return failure;
    }
    if (values.cutEdges) {
        if (auto failure = CheckFlipLength(2, values.edgeDistance, values.displayMM, kEdgeDistance)) return failure;
        if (auto failure = CheckFlipLength(3, values.edgeDepth, values.displayMM, kEdgeDepth)) return failure;
    }
    return CheckFlipFits(values);
}

FlipOpValues NewFlipOpValues(bool displayMM)
{
    FlipOpValues values;
    const double small = displayMM ? 2.0 : 0.08 * 25.4;
    values.bottomOffset = small;
    values.facingDepth = small;
    values.edgeDistance = small;
    values.edgeDepth = displayMM ? 8.0 : 0.375 * 25.4;
    values.faceTop = true;
    values.cutEdges = true;
    values.displayMM = displayMM;
    return values;
}

FlipOpValues FlipOpValuesFromSetups(const BoundingBox& part, const BoundingBox& first, const BoundingBox& second,
                                    bool displayMM)
{
    FlipOpValues values = NewFlipOpValues(displayMM);
    values.bottomOffset = part.min.z - first.min.z;
    values.facingDepth = first.max.z - second.max.z;
    values.edgeDistance = (first.Size().x - second.Size().x) / 2.0;
    return values;
}

QuickFlipPlan PlanQuickFlip(const BoundingBox& first, const FlipOpValues& values)
{
    const double d = values.cutEdges ? values.edgeDistance : 0.0;
    const double faced = values.faceTop ? values.facingDepth : 0.0;
    QuickFlipPlan plan;
    plan.second = BoundingBox(Point(first.min.x + d, first.min.y + d, first.min.z),
                              Point(first.max.x - d, first.max.y - d, first.max.z - faced));
    const Point centre = first.Center();
    plan.firstOrigin = Point(centre.x, centre.y, first.max.z);
    plan.secondOrigin = Point(plan.second.min.x, plan.second.max.y, plan.second.max.z);
    plan.firstDepth = first.Size().z - values.bottomOffset;
    plan.secondDepth = plan.second.Size().z;
    plan.xMargin = (first.Size().x - plan.second.Size().x) / 2.0;
    plan.yMargin = (first.Size().y - plan.second.Size().y) / 2.0;
    return plan;
}
