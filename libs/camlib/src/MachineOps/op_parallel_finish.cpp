#include "camlib/op_parallel_finish.h"

#include "camlib/tool.h"
#include "rv/translate.h"

#include <utility>

rvOpParallelFinish::rvOpParallelFinish()
    : feedrate_(Dimension::Inch(1.0)),
      plungerate_(Dimension::Inch(1.0)),
      tolerance_(Dimension::Inch(0.001)),
      stepover_(Dimension::Inch(0.1)),
      tool_(MakeDefaultOperationTool())
{
}

bool rvOpParallelFinish::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("Finish Pass"), "Parallel Finish");
}

void rvOpParallelFinish::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

std::wstring rvOpParallelFinish::GetDefaultName() const
{
    return TranslateText("Parallel Finish");
}

void rvOpParallelFinish::ClearToolpath()
{
    moves_.clear();
}

std::shared_ptr<CTool> rvOpParallelFinish::CopyTool() const
{
    return tool_;
}

void rvOpParallelFinish::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        tool_ = std::move(tool);
        SetRPM(tool_->GetRPM());
    }
    MarkDirty();
}

int rvOpParallelFinish::GetRPM() const
{
    return rpm_;
}

void rvOpParallelFinish::SetRPM(int rpm)
{
    rpm_ = rpm;
}

std::shared_ptr<CMachineOp> rvOpParallelFinish::Clone() const
{
    // The copy has no moves: however clean the original, the copy has a
    // toolpath to calculate.
    std::shared_ptr<CMachineOp> copy = CloneByCopy(*this);
    copy->MarkDirty();
    return copy;
}

Dimension rvOpParallelFinish::GetFeedrate() const
{
    return feedrate_;
}

void rvOpParallelFinish::SetFeedrate(Dimension rate)
{
    feedrate_ = rate;
}

Dimension rvOpParallelFinish::GetPlungerate() const
{
    return plungerate_;
}

void rvOpParallelFinish::SetPlungerate(Dimension rate)
{
    plungerate_ = rate;
}

Dimension rvOpParallelFinish::GetTolerance() const
{
    return tolerance_;
}

void rvOpParallelFinish::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOpParallelFinish::IsEnabled() const
{
    return enabled_;
}

void rvOpParallelFinish::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpParallelFinish::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOpParallelFinish::IsVisible() const
{
    return visible_;
}

const char* rvOpParallelFinish::GetDefaultsKey() const
{
    return "parallelFinishDefaults";
}

bool rvOpParallelFinish::SetMachineRegion(const MachineRegion::Polylines& region)
{
    region_ = region;
    MarkDirty();
    return true;
}

void rvOpParallelFinish::ClearMachineRegion()
{
    region_.Clear();
    MarkDirty();
}

void rvOpParallelFinish::SetStepover(Dimension stepover)
{
    stepover_ = stepover;
    MarkDirty();
}

void rvOpParallelFinish::SetMaxAngle(double degrees)
{
    maxAngle_ = degrees;
    MarkDirty();
}

void rvOpParallelFinish::SetLimitSurfaceAngle(bool on)
{
    limitSurfaceAngle_ = on;
    MarkDirty();
}

void rvOpParallelFinish::SetDirection(int direction)
{
    direction_ = direction;
    MarkDirty();
}

void rvOpParallelFinish::SetDontMachineTop(bool on)
{
    dontMachineTop_ = on;
    MarkDirty();
}
