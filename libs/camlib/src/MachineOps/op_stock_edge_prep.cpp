#include "camlib/op_stock_edge_prep.h"

#include "MachineOps/pass_levels.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/progress.h"

#include <cmath>
#include <utility>

namespace {

// The stepdown cut with when the stored one is not a number above 0 (mm).
constexpr double kFallbackStepdown = 1.0;

// A margin the laps can keep on an axis of the box that is size long: the
// inner edges of the cutter on the two sides must not cross, or the laps
// would run through the middle of the stock.
bool FitsInBox(double margin, double size)
{
    return std::isfinite(margin) && 2.0 * margin <= size;
}

}  // namespace

rvOpStockEdgePrep::rvOpStockEdgePrep()
    : StockBlockOp({kTypeKey, "stockEdgePrepDefaults", "Stock Edge Prep", "Stock Edge Prep", EnabledForm::Number})
{
}

std::shared_ptr<CMachineOp> rvOpStockEdgePrep::Clone() const
{
    // A copy of a calculated operation has no moves: it must be calculated
    // before it can be output.
    std::shared_ptr<CMachineOp> copy = CloneByCopy(*this);
    copy->MarkDirty();
    return copy;
}

bool rvOpStockEdgePrep::Calculate(const BoundingBox& box, const RigidTransform& /*frame*/,
                                  std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    moves_.clear();
    if (!parameters_.tool) return false;
    cam::ops::CheckMachiningBox(box);
    if (std::isnan(parameters_.maxDepth)) throw rv::Exception("the maximum depth must be a number");
    if (!FitsInBox(parameters_.xMargin, box.max.x - box.min.x))
        throw rv::Exception("the x margin must be a number no greater than half the machining box's size in x");
    if (!FitsInBox(parameters_.yMargin, box.max.y - box.min.y))
        throw rv::Exception("the y margin must be a number no greater than half the machining box's size in y");
    if (!progress) progress = MakeProgress();

    // A maximum depth below 0 would put the laps above the stock: none is
    // cut.
    cam::ops::PassLevels levels;
    int laps = 0;
    if (parameters_.maxDepth >= 0.0) {
        double bottom = box.max.z - parameters_.maxDepth;
        if (bottom < box.min.z) bottom = box.min.z;
        const double stepdown = parameters_.stepdown > 0.0 ? parameters_.stepdown : kFallbackStepdown;
        levels = cam::ops::SplitDepth(box.max.z, bottom, stepdown);
        laps = levels.count;
    }

    const double r = parameters_.tool->GetDiameterMM() / 2.0;
    const Point low(box.min.x + parameters_.xMargin - r, box.min.y + parameters_.yMargin - r, 0.0);
    const Point high(box.max.x - parameters_.xMargin + r, box.max.y - parameters_.yMargin + r, 0.0);
    outline_.Clear();
    outline_.Add(low);
    outline_.Add(Point(high.x, low.y, 0.0));
    outline_.Add(high);
    outline_.Add(Point(low.x, high.y, 0.0));
    outline_.Add(low);

    for (int i = 1; i <= laps; ++i) cam::ops::AppendPassAtHeight(moves_, outline_, levels.Height(i));
    progress->Finish();
    MarkClean();
    return true;
}

void rvOpStockEdgePrep::SetMargins(double xMM, double yMM)
{
    parameters_.xMargin = xMM;
    parameters_.yMargin = yMM;
    MarkDirty();
}

