#include "camlib/op_cutout.h"

#include "camlib/tool.h"
#include "rv/translate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool UsableTool(const std::shared_ptr<CTool>& tool)
{
    return tool != nullptr && tool->IsValid();
}

}  // namespace

rvOp2D::rvOp2D()
    : feedrate_(Dimension::Inch(5.0)),
      plungerate_(Dimension::Inch(2.0)),
      ramprate_(Dimension::Inch(2.0)),
      tolerance_(Dimension::Inch(0.001)),
      stepdown_(Dimension::Inch(0.1)),
      tool_(MakeDefaultCutoutTool()),
      arcFitTolerance_(Dimension::Inch(0.001))
{
}

bool rvOp2D::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("2D Cutout"), "2D Cutout");
}

void rvOp2D::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

std::wstring rvOp2D::GetDefaultName() const
{
    return TranslateText("2D Cutout");
}

void rvOp2D::ClearToolpath()
{
    moves_.clear();
    MarkDirty();
}

std::shared_ptr<CTool> rvOp2D::CopyTool() const
{
    if (!UsableTool(tool_)) tool_ = MakeDefaultOperationTool();
    return tool_;
}

void rvOp2D::SetTool(std::shared_ptr<CTool> tool)
{
    tool_ = UsableTool(tool) ? std::move(tool) : MakeDefaultOperationTool();
    SetRPM(tool_->GetRPM());
    MarkDirty();
}

int rvOp2D::GetRPM() const
{
    return rpm_;
}

void rvOp2D::SetRPM(int rpm)
{
    rpm_ = rpm;
}

std::shared_ptr<CMachineOp> rvOp2D::Clone() const
{
    // A copy of a calculated cut-out has no moves (ClearToolpath marks it):
    // it must be calculated before it can be output.
    return CloneByCopy(*this);
}

Dimension rvOp2D::GetFeedrate() const
{
    return feedrate_;
}

void rvOp2D::SetFeedrate(Dimension rate)
{
    feedrate_ = rate;
}

Dimension rvOp2D::GetPlungerate() const
{
    return plungerate_;
}

void rvOp2D::SetPlungerate(Dimension rate)
{
    plungerate_ = rate;
}

Dimension rvOp2D::GetTolerance() const
{
    return tolerance_;
}

void rvOp2D::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOp2D::IsEnabled() const
{
    return enabled_;
}

void rvOp2D::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOp2D::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOp2D::IsVisible() const
{
    return visible_;
}

const char* rvOp2D::GetDefaultsKey() const
{
    return "twoDFinishDefaults";
}

bool rvOp2D::SetMachineRegion(const MachineRegion::Polylines& region)
{
    region_ = region;
    MarkDirty();
    return true;
}

void rvOp2D::ClearMachineRegion()
{
    region_.Clear();
    MarkDirty();
}

Dimension rvOp2D::GetStepdown() const
{
    return stepdown_;
}

void rvOp2D::SetStepdown(Dimension depth)
{
    // Stored as given: the calculation, not the setter, refuses a stepdown
    // it cannot cut with, so that no value is dropped without a word.
    stepdown_ = depth;
    MarkDirty();
}

double rvOp2D::GetRampAngle() const
{
    return rampAngle_;
}

void rvOp2D::SetRampAngle(double degrees)
{
    if (std::isnan(degrees)) return;
    rampAngle_ = std::clamp(degrees, kMinRampAngle, kMaxRampAngle);
    MarkDirty();
}

bool rvOp2D::GetRampEntry() const
{
    return rampEntry_;
}

void rvOp2D::SetRampEntry(bool ramp)
{
    rampEntry_ = ramp;
    MarkDirty();
}

Dimension rvOp2D::GetRampRate() const
{
    return ramprate_;
}

void rvOp2D::SetRampRate(Dimension rate)
{
    ramprate_ = rate;
    MarkDirty();
}

bool rvOp2D::GetClimb() const
{
    return climb_;
}

void rvOp2D::SetClimb(bool climb)
{
    climb_ = climb;
    MarkDirty();
}

bool rvOp2D::GetFullRetractsOnly() const
{
    return fullRetractsOnly_;
}

void rvOp2D::SetFullRetractsOnly(bool only)
{
    fullRetractsOnly_ = only;
    MarkDirty();
}

bool rvOp2D::GetEnableArcFit() const
{
    return enableArcFit_;
}

void rvOp2D::SetEnableArcFit(bool enable)
{
    enableArcFit_ = enable;
    MarkDirty();
}

Dimension rvOp2D::GetArcFitTolerance() const
{
    return arcFitTolerance_;
}

void rvOp2D::SetArcFitTolerance(Dimension tolerance)
{
    arcFitTolerance_ = tolerance;
    MarkDirty();
}
