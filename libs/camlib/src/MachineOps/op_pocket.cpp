#include "camlib/op_pocket.h"

#include "MachineOps/pass_levels.h"
#include "clipper_units.h"
#include "camlib/into_frame.h"
#include "camlib/island_pockets.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Picked paths are reduced by this much (mm) before they are pocketed, and
// by no more than a quarter of the tolerance: where a path bends towards
// the pocket, the reduced path's chords stand that much nearer the part.
constexpr double kPathReduction = 0.004;
// The smallest stepover the ring offsetting can step by (mm): one unit of
// its integer grid.
constexpr double kMinPocketStepover = 0.001;

}  // namespace

rvOpPocket::rvOpPocket()
    : feedrate_(Dimension::Inch(1.0)),
      plungerate_(Dimension::Inch(1.0)),
      tolerance_(Dimension::Inch(0.001)),
      stepover_(Dimension::Inch(0.1)),
      tool_(MakeDefaultOperationTool())
{
}

bool rvOpPocket::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("Pocket"), "pocket");
}

void rvOpPocket::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

std::wstring rvOpPocket::GetDefaultName() const
{
    return TranslateText("Pocket");
}

void rvOpPocket::ClearToolpath()
{
    moves_.clear();
}

std::shared_ptr<CTool> rvOpPocket::CopyTool() const
{
    return tool_;
}

void rvOpPocket::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        tool_ = std::move(tool);
        SetRPM(tool_->GetRPM());
    }
    MarkDirty();
}

int rvOpPocket::GetRPM() const
{
    return rpm_;
}

void rvOpPocket::SetRPM(int rpm)
{
    rpm_ = rpm;
}

std::shared_ptr<CMachineOp> rvOpPocket::Clone() const
{
    // A copy of a calculated pocket has no moves: it must be calculated
    // before it can be output.
    std::shared_ptr<CMachineOp> copy = CloneByCopy(*this);
    copy->MarkDirty();
    return copy;
}

Dimension rvOpPocket::GetFeedrate() const
{
    return feedrate_;
}

void rvOpPocket::SetFeedrate(Dimension rate)
{
    feedrate_ = rate;
}

Dimension rvOpPocket::GetPlungerate() const
{
    return plungerate_;
}

void rvOpPocket::SetPlungerate(Dimension rate)
{
    plungerate_ = rate;
}

Dimension rvOpPocket::GetTolerance() const
{
    return tolerance_;
}

void rvOpPocket::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOpPocket::IsEnabled() const
{
    return enabled_;
}

void rvOpPocket::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpPocket::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOpPocket::IsVisible() const
{
    return visible_;
}

const char* rvOpPocket::GetDefaultsKey() const
{
    return "pocketDefaults";
}

bool rvOpPocket::Calculate(const BoundingBox& box, const RigidTransform& frame, std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    moves_.clear();
    if (!tool_) return false;
    cam::ops::CheckMachiningBox(box);
    cam::ops::CheckStepdown(stepdown_);
    const double stepover = stepover_.GetMM();
    // An unset stepover reads as a huge negative value; NaN fails the test.
    if (!(stepover >= kMinPocketStepover) || !std::isfinite(stepover))
        throw rv::Exception("the stepover must be a number of at least 0.001 mm");
    if (!progress) progress = MakeProgress();

    const double thinning = std::min(kPathReduction, tolerance_.GetMM() / 4.0);
    double floor = box.max.z;
    std::vector<CPolyline2d> outlines;
    outlines.reserve(contours_.size());
    for (const ContourSelection& contour : contours_) {
        CPolylinef path = IntoFrame(contour.path, frame);
        path.Reduce(thinning);
        for (const Pointf& p : path.points_) {
            if (p.z < floor) floor = p.z;
        }
        outlines.emplace_back(CPolyline(path));
    }
    if (floor < box.min.z) floor = box.min.z;
    // Every ring is cut at the same levels: a stepdown too small for the
    // depth is refused here, before any move.
    const cam::ops::PassLevels levels = cam::ops::SplitDepth(box.max.z, floor, stepdown_);

    IslandPockets job(outlines);
    // The wall and island rings stand off the part by the cutter's radius
    // less the tolerance at the least: where the thinning, the round joins'
    // chords (a sixth of the tolerance) and the grid would bring them nearer
    // than the tolerance holds, they are offset further by the difference.
    job.firstOffset =
        tool_->GetDiameterMM() / 2.0 + cam::OffsetBeyondTolerance(tolerance_.GetMM(), thinning,
                                                                  tolerance_.GetMM() / 6.0 + cam::kPocketGridStray);
    job.stepover = stepover;
    job.tolerance = tolerance_.GetMM();
    job.progress = progress;
    job.Calculate();
    if (progress->IsCancelled()) return false;

    for (const std::vector<CPolyline2d>& pocket : job.pockets) {
        for (const CPolyline2d& path : pocket) {
            if (path.Size() < 2) continue;
            const CPolyline ring(path);
            for (int i = 1; i <= levels.count; ++i) cam::ops::AppendPassAtHeight(moves_, ring, levels.Height(i));
        }
    }
    progress->Finish();
    MarkClean();
    return true;
}

void rvOpPocket::AddContour(const ContourSelection& contour)
{
    contours_.push_back(contour);
    MarkDirty();
}

std::vector<ContourSelection>* rvOpPocket::GetContours()
{
    return &contours_;
}

void rvOpPocket::ClearContours()
{
    contours_.clear();
    MarkDirty();
}

void rvOpPocket::SetStepdown(Dimension depth)
{
    stepdown_ = depth;
    MarkDirty();
}

Dimension rvOpPocket::GetStepdown() const
{
    return stepdown_;
}

void rvOpPocket::SetStepover(Dimension step)
{
    stepover_ = step;
    MarkDirty();
}

Dimension rvOpPocket::GetStepover() const
{
    return stepover_;
}

void rvOpPocket::SetEntryAngle(double degrees)
{
    entryAngle_ = degrees;
    MarkDirty();
}

double rvOpPocket::GetEntryAngle() const
{
    return entryAngle_;
}
