// The composite finish: its sub-operations, the forwarding setters, the
// calculation and the output.
#include "camlib/op_finish.h"

#include "MachineOps/pass_levels.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/output.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/exception.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <cmath>
#include <utility>

rvOpFinish::rvOpFinish()
    : waterline_(std::make_unique<rvOpWaterline>()),
      parallel_(std::make_unique<rvOpParallelFinish>()),
      pencil_(std::make_unique<rvOpPencil>()),
      feedrate_(Dimension::Inch(10.0)),
      plungerate_(Dimension::Inch(10.0)),
      tolerance_(Dimension::Inch(0.001)),
      stepover_(Dimension::Inch(0.1)),
      stepdown_(Dimension::Inch(0.1)),
      tool_(MakeDefaultOperationTool())
{
    SetStepdown(stepdown_);
    SetStepover(stepover_);
    SetFeedrate(feedrate_);
    SetPlungerate(plungerate_);
    SetRPM(rpm_);
    waterline_->SetDepthFirst(true);
    waterline_->SetEnableArcFit(false);
    SetFinishType(kFinish3D);
    SetMaxAngle(45.0);
    pencil_->SetCutoutOnly(false);
    pencil_->SetEnableArcFit(false);
    SetTolerance(tolerance_);
    SetDirection(0);
    pencil_->SetEnabled(true);
    parallel_->SetEnabled(true);
    waterline_->SetEnabled(true);
}

rvOpFinish::rvOpFinish(const rvOpFinish& other)
    : CMachineOp3D(other),
      waterline_(std::make_unique<rvOpWaterline>(*other.waterline_)),
      parallel_(std::make_unique<rvOpParallelFinish>(*other.parallel_)),
      pencil_(std::make_unique<rvOpPencil>(*other.pencil_)),
      feedrate_(other.feedrate_),
      plungerate_(other.plungerate_),
      tolerance_(other.tolerance_),
      stepover_(other.stepover_),
      stepdown_(other.stepdown_),
      rpm_(other.rpm_),
      direction_(other.direction_),
      finishType_(other.finishType_),
      enabled_(other.enabled_),
      visible_(other.visible_),
      maxAngle_(other.maxAngle_),
      dontMachineTop_(other.dontMachineTop_),
      tool_(other.tool_),
      region_(other.region_)
{
}

rvOpFinish::~rvOpFinish() = default;

bool rvOpFinish::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    if (!progress) progress = MakeProgress();
    if (!visible_ || !enabled_) {
        progress->Finish();
        return true;
    }
    progress->CreateChildren(3);
    out->CommentText("Finish Operation");
    CMachineOp* const parts[] = {waterline_.get(), parallel_.get(), pencil_.get()};
    for (int i = 0; i < 3; ++i) {
        if (!parts[i]->Output(out, progress->GetChild(i))) return false;
        if (progress->IsCancelled()) return false;
    }
    progress->Finish();
    return true;
}

void rvOpFinish::EmitMoves(COutput& out) const
{
    waterline_->EmitMoves(out);
    parallel_->EmitMoves(out);
    pencil_->EmitMoves(out);
}

std::wstring rvOpFinish::GetDefaultName() const
{
    if (finishType_ == kFinish3D) return TranslateText("3D Finish Operation");
    if (finishType_ == kFinish25D) return TranslateText("2.5D Finish Operation");
    return TranslateText("2D Finish Operation");
}

void rvOpFinish::ClearToolpath()
{
    waterline_->ClearToolpath();
    parallel_->ClearToolpath();
    pencil_->ClearToolpath();
}

std::shared_ptr<CTool> rvOpFinish::CopyTool() const
{
    return tool_;
}

void rvOpFinish::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        tool_ = std::move(tool);
        waterline_->SetTool(tool_);
        parallel_->SetTool(tool_);
        pencil_->SetTool(tool_);
        // As every operation, the tool's spindle speed, for all three.
        SetRPM(tool_->GetRPM());
    }
    MarkDirty();
}

int rvOpFinish::GetRPM() const
{
    return rpm_;
}

void rvOpFinish::SetRPM(int rpm)
{
    rpm_ = rpm;
    waterline_->SetRPM(rpm);
    parallel_->SetRPM(rpm);
    pencil_->SetRPM(rpm);
}

std::shared_ptr<CMachineOp> rvOpFinish::Clone() const
{
    // The copy keeps the id, so that editing a toolpath of a two-sided job
    // replaces its twin; without moves, it and its parts must be calculated.
    std::shared_ptr<rvOpFinish> copy(new rvOpFinish(*this));
    copy->ClearToolpath();
    copy->waterline_->MarkDirty();
    copy->parallel_->MarkDirty();
    copy->pencil_->MarkDirty();
    copy->MarkDirty();
    return copy;
}

Dimension rvOpFinish::GetFeedrate() const
{
    return feedrate_;
}

void rvOpFinish::SetFeedrate(Dimension rate)
{
    feedrate_ = rate;
    waterline_->SetFeedrate(rate);
    parallel_->SetFeedrate(rate);
    pencil_->SetFeedrate(rate);
}

Dimension rvOpFinish::GetPlungerate() const
{
    return plungerate_;
}

void rvOpFinish::SetPlungerate(Dimension rate)
{
    plungerate_ = rate;
    waterline_->SetPlungerate(rate);
    parallel_->SetPlungerate(rate);
    pencil_->SetPlungerate(rate);
}

Dimension rvOpFinish::GetTolerance() const
{
    return tolerance_;
}

void rvOpFinish::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    waterline_->SetTolerance(tolerance_);
    parallel_->SetTolerance(tolerance_);
    pencil_->SetTolerance(tolerance_);
    MarkDirty();
}

bool rvOpFinish::IsEnabled() const
{
    return enabled_;
}

void rvOpFinish::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void rvOpFinish::SetVisible(bool visible)
{
    visible_ = visible;
    waterline_->SetVisible(visible);
    parallel_->SetVisible(visible);
    pencil_->SetVisible(visible);
}

bool rvOpFinish::IsVisible() const
{
    return visible_;
}

const char* rvOpFinish::GetDefaultsKey() const
{
    return "compositeFinishDefaults";
}

bool rvOpFinish::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                           const BoundingBox& box, const MachineRegion::Polylines& boundary,
                           const RigidTransform& frame,
                           std::shared_ptr<rv::progress> progress)
{
    if (!progress) progress = MakeProgress();
    if (!enabled_) {
        progress->Finish();
        return true;
    }
    MarkDirty();
    // Each part would refuse it in turn; the user hears of it once, before
    // anything is calculated.
    cam::ops::CheckTool(tool_);
    progress->CreateChildren(3);

    const auto run = [&](CMachineOp3D& part, int child) {
        return part.Calculate(geometry, net, box, boundary, frame, progress->GetChild(child)) &&
               !progress->IsCancelled();
    };
    if (!run(*waterline_, 0)) return false;
    if (finishType_ != kFinish2D && !run(*parallel_, 1)) return false;
    progress->GetChild(1)->Finish();
    if (!run(*pencil_, 2)) return false;

    progress->SetDone();
    MarkClean();
    return true;
}

bool rvOpFinish::SetMachineRegion(const MachineRegion::Polylines& region)
{
    region_ = region;
    MarkDirty();
    return true;
}

void rvOpFinish::ClearMachineRegion()
{
    region_.Clear();
    MarkDirty();
}

void rvOpFinish::SetStepover(Dimension stepover)
{
    stepover_ = stepover;
    parallel_->SetStepover(stepover);
    MarkDirty();
}

void rvOpFinish::SetStepdown(Dimension stepdown)
{
    stepdown_ = stepdown;
    waterline_->SetStepdown(stepdown);
    MarkDirty();
}

void rvOpFinish::SetMaxAngle(double degrees)
{
    maxAngle_ = degrees;
    waterline_->SetMinAngle(degrees);
    parallel_->SetMaxAngle(degrees);
    MarkDirty();
}

void rvOpFinish::SetDirection(int direction)
{
    direction_ = direction;
    parallel_->SetDirection(direction);
    MarkDirty();
}

void rvOpFinish::SetDontMachineTop(bool on)
{
    dontMachineTop_ = on;
    parallel_->SetDontMachineTop(on);
    MarkDirty();
}

void rvOpFinish::SetFinishType(int type)
{
    finishType_ = type;
}
