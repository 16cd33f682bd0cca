#include "camlib/machine_op.h"

#include "camlib/move.h"
#include "camlib/output.h"
#include "camlib/unique_id.h"
#include "rv/assert.h"
#include "rv/progress.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kMinimumToleranceMM = 0.001;

std::string NewOperationId()
{
    return MakeUniqueId("MOP");
}

}  // namespace

double GetMinimumTolerance()
{
    return kMinimumToleranceMM;
}

Dimension RaiseToMinimumTolerance(const Dimension& tolerance)
{
    // An unset length reads as a huge negative value, NaN fails every
    // comparison: both are raised.
    const double mm = tolerance.GetMM();
    if (!(mm >= kMinimumToleranceMM)) return Dimension::MM(kMinimumToleranceMM);
    return tolerance;
}

CMachineOp::CMachineOp() : id_(NewOperationId()) {}

std::shared_ptr<CTool> CMachineOp::GetTool() const
{
    return CopyTool();
}

void CMachineOp::SetFeedrateMM(double mmPerMinute)
{
    SetFeedrate(Dimension::MM(mmPerMinute));
}

void CMachineOp::SetPlungerateMM(double mmPerMinute)
{
    SetPlungerate(Dimension::MM(mmPerMinute));
}

std::wstring CMachineOp::GetName() const
{
    return name_.empty() ? GetDefaultName() : name_;
}

void CMachineOp::SetName(std::wstring name)
{
    name_ = std::move(name);
}

void CMachineOp::SetId(std::string id)
{
    id_ = id.size() < 6 ? NewOperationId() : std::move(id);
}

void CMachineOp::NewId()
{
    SetId(std::string());
}

bool CMachineOp::ReplayMoves(const MoveList& moves, COutput* out, const std::shared_ptr<rv::progress>& progress,
                             const std::wstring& passTitle, const char* commentTitle) const
{
    RV_ASSERT(out != nullptr);
    if (!IsEnabled() || !IsVisible()) {
        if (progress) progress->Finish();
        return true;
    }
    if (progress) progress->Reset(static_cast<int>(moves.size()), passTitle);
    out->CommentText(commentTitle);
    for (const auto& move : moves) {
        move->Emit(out);
        if (progress && !progress->Step()) return false;
    }
    if (progress) progress->Finish();
    return true;
}

void CMachineOp::EmitEach(const MoveList& moves, COutput& out)
{
    for (const auto& move : moves) move->Emit(&out);
}
