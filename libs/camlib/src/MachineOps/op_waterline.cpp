// The waterline finish: parameters, accessors and output.
#include "camlib/op_waterline.h"

#include "camlib/cl_net.h"
#include "camlib/tool.h"
#include "rv/translate.h"

#include <algorithm>
#include <utility>

namespace {

double probeFactor = 5.0;

}  // namespace

rvOpWaterline::rvOpWaterline()
    : stepdown_(Dimension::Inch(0.1)),
      feedrate_(Dimension::Inch(1.0)),
      plungerate_(Dimension::Inch(1.0)),
      tool_(MakeDefaultOperationTool()),
      tolerance_(Dimension::Inch(0.001)),
      arcFitTolerance_(Dimension::Inch(0.0005))
{
}

bool rvOpWaterline::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("Waterline Pass"), "Waterline Finish");
}

void rvOpWaterline::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

std::wstring rvOpWaterline::GetDefaultName() const
{
    return TranslateText("Waterline Finishing");
}

void rvOpWaterline::ClearToolpath()
{
    moves_.clear();
    levels_.clear();
    clearance_ = nullptr;
    net_.reset();
    MarkDirty();
}

std::shared_ptr<CTool> rvOpWaterline::CopyTool() const
{
    return tool_;
}

void rvOpWaterline::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        tool_ = std::move(tool);
        SetRPM(tool_->GetRPM());
    }
    MarkDirty();
}

int rvOpWaterline::GetRPM() const
{
    return rpm_;
}

void rvOpWaterline::SetRPM(int rpm)
{
    rpm_ = rpm;
}

std::shared_ptr<CMachineOp> rvOpWaterline::Clone() const
{
    return CloneByCopy(*this);
}

Dimension rvOpWaterline::GetFeedrate() const
{
    return feedrate_;
}

void rvOpWaterline::SetFeedrate(Dimension rate)
{
    feedrate_ = rate;
}

Dimension rvOpWaterline::GetPlungerate() const
{
    return plungerate_;
}

void rvOpWaterline::SetPlungerate(Dimension rate)
{
    plungerate_ = rate;
}

Dimension rvOpWaterline::GetTolerance() const
{
    return tolerance_;
}

void rvOpWaterline::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOpWaterline::IsEnabled() const
{
    return enabled_;
}

void rvOpWaterline::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpWaterline::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOpWaterline::IsVisible() const
{
    return visible_;
}

const char* rvOpWaterline::GetDefaultsKey() const
{
    return "waterlineFinishDefaults";
}

bool rvOpWaterline::SetMachineRegion(const MachineRegion::Polylines& region)
{
    region_ = region;
    MarkDirty();
    return true;
}

void rvOpWaterline::ClearMachineRegion()
{
    region_.Clear();
    MarkDirty();
}

void rvOpWaterline::SetStepdown(Dimension stepdown)
{
    stepdown_ = stepdown;
    MarkDirty();
}

void rvOpWaterline::SetMinAngle(double degrees)
{
    minAngle_ = degrees;
    MarkDirty();
}

void rvOpWaterline::SetDepthFirst(bool on)
{
    depthFirst_ = on;
    MarkDirty();
}

void rvOpWaterline::SetHelixAngle(double degrees)
{
    helixAngle_ = degrees;
    MarkDirty();
}

void rvOpWaterline::SetFullRetractsOnly(bool on)
{
    fullRetractsOnly_ = on;
    MarkDirty();
}

void rvOpWaterline::SetAdaptiveStep(int step)
{
    adaptiveStep_ = std::clamp(step, 0, 3);
    MarkDirty();
}

void rvOpWaterline::SetEnableArcFit(bool on)
{
    enableArcFit_ = on;
    MarkDirty();
}

void rvOpWaterline::SetArcFitTolerance(Dimension tolerance)
{
    arcFitTolerance_ = tolerance;
    MarkDirty();
}

double rvOpWaterline::GetProbeFactor()
{
    return probeFactor;
}

void rvOpWaterline::SetProbeFactor(double factor)
{
    probeFactor = factor;
}

void rvOpWaterline::SetWorkingState(std::shared_ptr<rv::cl_net> net, const BoundingBox& box,
                                    const ClearanceTarget* target)
{
    net_ = std::move(net);
    box_ = box;
    clearance_ = target;
}
