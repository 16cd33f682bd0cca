// The pencil finish: parameters, accessors and output.
#include "camlib/op_pencil.h"

#include "camlib/tool.h"
#include "rv/translate.h"

#include <utility>

rvOpPencil::rvOpPencil()
    : feedrate_(Dimension::Inch(5.0)),
      plungerate_(Dimension::Inch(2.0)),
      tolerance_(Dimension::Inch(0.001)),
      tool_(MakeDefaultOperationTool()),
      arcFitTolerance_(Dimension::Inch(0.001))
{
}

bool rvOpPencil::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("Pencil Toolpath"), "Pencil Finish");
}

void rvOpPencil::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

std::wstring rvOpPencil::GetDefaultName() const
{
    return TranslateText("Pencil Finish");
}

void rvOpPencil::ClearToolpath()
{
    moves_.clear();
}

std::shared_ptr<CTool> rvOpPencil::CopyTool() const
{
    return tool_;
}

void rvOpPencil::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        tool_ = std::move(tool);
        SetRPM(tool_->GetRPM());
    }
    MarkDirty();
}

int rvOpPencil::GetRPM() const
{
    return rpm_;
}

void rvOpPencil::SetRPM(int rpm)
{
    rpm_ = rpm;
}

std::shared_ptr<CMachineOp> rvOpPencil::Clone() const
{
    // A copy keeps the id, so that editing a toolpath of a two-sided job
    // replaces its twin; without moves it must be calculated again.
    std::shared_ptr<CMachineOp> copy = CloneByCopy(*this);
    copy->MarkDirty();
    return copy;
}

Dimension rvOpPencil::GetFeedrate() const
{
    return feedrate_;
}

void rvOpPencil::SetFeedrate(Dimension rate)
{
    feedrate_ = rate;
}

Dimension rvOpPencil::GetPlungerate() const
{
    return plungerate_;
}

void rvOpPencil::SetPlungerate(Dimension rate)
{
    plungerate_ = rate;
}

Dimension rvOpPencil::GetTolerance() const
{
    return tolerance_;
}

void rvOpPencil::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOpPencil::IsEnabled() const
{
    return enabled_;
}

void rvOpPencil::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpPencil::SetVisible(bool visible)
{
    visible_ = visible;
}

bool rvOpPencil::IsVisible() const
{
    return visible_;
}

const char* rvOpPencil::GetDefaultsKey() const
{
    return "pencilFinishDefaults";
}

bool rvOpPencil::SetMachineRegion(const MachineRegion::Polylines& region)
{
    region_ = region;
    MarkDirty();
    return true;
}

void rvOpPencil::ClearMachineRegion()
{
    region_.Clear();
    MarkDirty();
}

void rvOpPencil::SetFullRetractsOnly(bool on)
{
    fullRetractsOnly_ = on;
    MarkDirty();
}

void rvOpPencil::SetEnableArcFit(bool on)
{
    enableArcFit_ = on;
    MarkDirty();
}

void rvOpPencil::SetArcFitTolerance(Dimension tolerance)
{
    arcFitTolerance_ = tolerance;
    MarkDirty();
}

void rvOpPencil::SetCutoutOnly(bool on)
{
    cutoutOnly_ = on;
    MarkDirty();
}
