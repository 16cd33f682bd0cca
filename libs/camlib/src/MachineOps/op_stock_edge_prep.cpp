#include "camlib/op_stock_edge_prep.h"

#include "MachineOps/pass_levels.h"
#include "camlib/feeds_speeds.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <cmath>
#include <utility>

using cam::ops::AtHeight;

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
{
    parameters_.tool = MakeDefaultOperationTool();
}

bool rvOpStockEdgePrep::Output(COutput* out, std::shared_ptr<rv::progress> progress)
{
    return ReplayMoves(moves_, out, progress, TranslateText("Stock Edge Prep"), "Stock Edge Prep");
}

std::wstring rvOpStockEdgePrep::GetDefaultName() const
{
    return TranslateText("Stock Edge Prep");
}

void rvOpStockEdgePrep::ClearToolpath()
{
    moves_.clear();
}

std::shared_ptr<CTool> rvOpStockEdgePrep::CopyTool() const
{
    return parameters_.tool;
}

void rvOpStockEdgePrep::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        parameters_.tool = std::move(tool);
        SetRPM(parameters_.tool->GetRPM());
    }
    MarkDirty();
}

int rvOpStockEdgePrep::GetRPM() const
{
    return parameters_.rpm;
}

void rvOpStockEdgePrep::SetRPM(int rpm)
{
    parameters_.rpm = rpm;
}

std::shared_ptr<CMachineOp> rvOpStockEdgePrep::Clone() const
{
    // A copy of a calculated operation has no moves: it must be calculated
    // before it can be output.
    std::shared_ptr<CMachineOp> copy = CloneByCopy(*this);
    copy->MarkDirty();
    return copy;
}

Dimension rvOpStockEdgePrep::GetFeedrate() const
{
    return Dimension::MM(parameters_.feedrate);
}

void rvOpStockEdgePrep::SetFeedrate(Dimension rate)
{
    parameters_.feedrate = rate.GetMM();
}

Dimension rvOpStockEdgePrep::GetPlungerate() const
{
    return Dimension::MM(parameters_.plungerate);
}

void rvOpStockEdgePrep::SetPlungerate(Dimension rate)
{
    parameters_.plungerate = rate.GetMM();
}

Dimension rvOpStockEdgePrep::GetTolerance() const
{
    return Dimension::MM(parameters_.tolerance);
}

void rvOpStockEdgePrep::SetTolerance(Dimension tolerance)
{
    parameters_.tolerance = RaiseToMinimumTolerance(tolerance).GetMM();
    MarkDirty();
}

bool rvOpStockEdgePrep::IsEnabled() const
{
    return enabled_;
}

void rvOpStockEdgePrep::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpStockEdgePrep::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOpStockEdgePrep::IsVisible() const
{
    return visible_;
}

const char* rvOpStockEdgePrep::GetDefaultsKey() const
{
    return "stockEdgePrepDefaults";
}

bool rvOpStockEdgePrep::Calculate(const BoundingBox& box, const Point& /*origin*/,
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

    for (int i = 1; i <= laps; ++i) {
        const double z = levels.Height(i);
        moves_.push_back(std::make_shared<CXYRapidMove>(Pointf(outline_[0])));
        moves_.push_back(std::make_shared<CPlungeMove>(z));
        moves_.push_back(std::make_shared<CMultiLinearMove>(AtHeight(outline_, z)));
        moves_.push_back(std::make_shared<CRetractMove>());
    }
    progress->Finish();
    MarkClean();
    return true;
}

void rvOpStockEdgePrep::AddContour(const ContourSelection& contour)
{
    contours_.push_back(contour);
    MarkDirty();
}

std::vector<ContourSelection>* rvOpStockEdgePrep::GetContours()
{
    return &contours_;
}

void rvOpStockEdgePrep::ClearContours()
{
    contours_.clear();
    MarkDirty();
}

void rvOpStockEdgePrep::SetStepdown(Dimension depth)
{
    parameters_.stepdown = depth.GetMM();
    MarkDirty();
}

Dimension rvOpStockEdgePrep::GetStepdown() const
{
    return Dimension::MM(parameters_.stepdown);
}

void rvOpStockEdgePrep::SetStepover(Dimension step)
{
    parameters_.stepover = step.GetMM();
    MarkDirty();
}

Dimension rvOpStockEdgePrep::GetStepover() const
{
    return Dimension::MM(parameters_.stepover);
}

void rvOpStockEdgePrep::SetParameters(const StockPrepParameters& parameters)
{
    parameters_ = parameters;
    MarkDirty();
}

StockPrepParameters rvOpStockEdgePrep::GetParameters() const
{
    return parameters_;
}

void rvOpStockEdgePrep::ApplyCutParameters(const CMachine& machine, const CMaterial& material,
                                           std::shared_ptr<CTool> tool)
{
    if (!tool) return;
    const CutParameters cut = GetCutParametersHeavy(machine, material, tool, false);
    SetTool(tool);
    SetFeedrate(Dimension::MM(cut.feedrate));
    SetPlungerate(Dimension::MM(cut.plungerate));
    SetRPM(static_cast<int>(cut.rpm));
    SetStepoverMM(cut.stepover);
    SetStepdownMM(cut.stepdown);
}

void rvOpStockEdgePrep::ApplyCutParameters(const CMachine& machine, const CMaterial& material)
{
    ApplyCutParameters(machine, material, parameters_.tool);
}

void rvOpStockEdgePrep::SetMaxDepth(double mm)
{
    if (mm == parameters_.maxDepth) return;
    parameters_.maxDepth = mm;
    MarkDirty();
}

void rvOpStockEdgePrep::SetMargins(double xMM, double yMM)
{
    parameters_.xMargin = xMM;
    parameters_.yMargin = yMM;
    MarkDirty();
}

void rvOpStockEdgePrep::SetEntryAngle(double degrees)
{
    parameters_.entryAngle = degrees;
    MarkDirty();
}

double rvOpStockEdgePrep::GetEntryAngle() const
{
    return parameters_.entryAngle;
}
