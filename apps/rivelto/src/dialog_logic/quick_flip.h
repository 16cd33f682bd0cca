#pragma once
// The values of the quick-flip dialogs ("Stock Dimensions" and "Quick Flip
// Setup") and the arithmetic of the quick-flip job, without the window:
// the range checks each dialog makes on OK, the block of the second set-up
// (the stock as it is once the first set-up has faced its top and cut its
// sides), the frames and depths of both set-ups, and the values the second
// dialog opens with.
//
// A quick-flip job cuts an oversized block from the top, faces it and cuts
// reference edges around it, then turns it over about X and cuts the bottom
// while holding it by those faces. Lengths are millimetres in the part's
// coordinates; the dialogs show them in the display units. Pure functions,
// safe on any thread once the translator is installed.
#include "dialog_logic/stock_fit.h"

#include "rv/bounding_box.h"
#include "rv/point.h"

#include <memory>
#include <optional>
#include <string>

class CTool;

// "Stock Dimensions": the part's size (shown only) and the block's size
// (edited), x width, y height, z thickness.
struct FlipStockValues {
    Point geometrySize;
    Point stockSize;
    bool displayMM = true;
};

// "Quick Flip Setup".
struct FlipOpValues {
    double bottomOffset = 0.0;  // the part's bottom above the block's bottom
    double facingDepth = 0.0;   // material faced off the block's top
    double edgeDistance = 0.0;  // material cut off each of the four sides
    double edgeDepth = 0.0;     // how deep the edge cut goes from the top
    bool faceTop = true;
    bool cutEdges = true;
    std::shared_ptr<CTool> facingTool;  // empty: none chosen
    std::shared_ptr<CTool> edgeTool;
    bool displayMM = true;
    // What OK checks the lengths against, shown nowhere: the block chosen
    // in "Stock Dimensions" and the part's size (x width, y height, z
    // thickness). Zero: not known, those checks are left out.
    Point stockSize;
    Point partSize;
};

// The block's width, height and thickness, in this order: each from 0.001
// (millimetres or inches, as displayed) to 2000 mm or 60 in, named
// "Stock Width", "Stock Height", "Stock Thickness"; then, each in the same
// order, not less than the part's size on its axis (when that is known),
// the rule of every stock dialog (CheckStockHoldsPart): "Stock Height must
// not be less than '70.000 mm': the stock would be narrower than the
// part".
std::optional<FieldFailure> CheckFlipStock(const FlipStockValues& values);

// The second dialog's OK. A block no larger than the part (when both
// sizes are known) on an axis a ticked group cuts, which leaves that group
// nothing to cut, first, once for both groups, naming the cause: field -1,
// "The stock, ..., is no larger than the part, ...: it leaves nothing to
// face off its top or to cut off its edges. ...". Then a missing tool of a
// ticked group: field -1 with "No facing tool selected", then "No edge
// tool selected". Then
// "Offset from Stock Bottom" (field 0) always, "Facing Depth" (1) when
// facing is ticked, "Distance to Remove" (2) and "Cut Depth" (3) when the
// edges are: each 0 to 200 mm or 0 to 8 in. Then, against the block (when
// its size is known), what would leave the turned block without a positive
// size, unable to hold the part or gouging it: a ticked facing depth not
// less than the block's thickness (1), a ticked distance to remove not less
// than half its narrower side (2), a block narrower than the part across
// (-1, "The stock is narrower than the part: ..."), a ticked distance to
// remove that leaves the block held for the bottom set-up narrower than the
// part (2), a block thinner than the part (-1, "The stock is thinner than
// the part: ..."), a ticked facing that leaves it thinner than the part
// (1), and an offset that puts the part's top above the block's top, faced
// when facing is ticked (0). An unticked group's lengths are not checked:
// they take no part in the cut or the block. The messages name the field as
// the dialog labels it and the limit in the display units.
std::optional<FieldFailure> CheckFlipOperations(const FlipOpValues& values);

// The values the second dialog opens with on a job that has just become a
// quick-flip job: 2 mm (0.08 in) of offset, facing and edge distance and
// 8 mm (3/8 in) of edge depth as the display units suggest, both groups
// ticked, no tools.
FlipOpValues NewFlipOpValues(bool displayMM);

// What the second dialog opens with on an existing quick-flip job, read
// back from the two set-ups' blocks: the offset is how far the first
// block's bottom lies below the part's, the facing depth how much lower the
// second block's top lies than the first's, the distance to remove half
// the difference in width between the two blocks, as the user typed them
// (a block of another size chosen just now keeps them). Edge depth, ticks
// and tools are left to the caller.
FlipOpValues FlipOpValuesFromSetups(const BoundingBox& part, const BoundingBox& first, const BoundingBox& second,
                                    bool displayMM);

// Where everything goes for the first set-up's block `first` (millimetres,
// the part's coordinates). Only a ticked group cuts: an unticked facing
// leaves the block's top where it is, unticked edges leave its sides.
struct QuickFlipPlan {
    BoundingBox second;      // the faced and edged block, held for the flip
    Point firstOrigin;       // the first set-up's zero: the centre of the block's top
    Point secondOrigin;      // (second.min.x, second.max.y, second.max.z), turned over about X
    double firstDepth = 0;   // the block's height less the offset: down to the part's bottom
    double secondDepth = 0;  // the second block's height
    double xMargin = 0;      // the edge cut's margins, half the loss in width and height
    double yMargin = 0;
};
QuickFlipPlan PlanQuickFlip(const BoundingBox& first, const FlipOpValues& values);
