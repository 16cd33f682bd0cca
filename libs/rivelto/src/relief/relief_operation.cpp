#include "rivelto/relief_operation.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "rivelto/progress_reporter.h"
#include "rivelto/relief_picture.h"
#include "rivelto/relief_smoother.h"
#include "rv/progress.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

namespace {

std::mutex gHooksLock;
ReliefHooks gHooks;  // guarded by gHooksLock

ReliefHooks Hooks()
{
    const std::lock_guard<std::mutex> hold(gHooksLock);
    return gHooks;
}

void CallRefreshViewHook()
{
    const ReliefHooks hooks = Hooks();
    if (hooks.refreshView) hooks.refreshView();
}

constexpr int kMaxIterations = 500;
// The step of the progress reporter's variant between stores.
constexpr int kReporterStride = 10;

}  // namespace

void SetReliefHooks(ReliefHooks hooks)
{
    const std::lock_guard<std::mutex> hold(gHooksLock);
    gHooks = std::move(hooks);
}

// ---------------------------------------------------------------- undo entries

rvReliefOperation::UndoEditParameters::UndoEditParameters(std::shared_ptr<rvReliefOperation> operation)
    : operation_(std::move(operation)), old_(operation_ ? operation_->Clone() : nullptr)
{
}

bool rvReliefOperation::UndoEditParameters::Undo()
{
    if (!operation_ || !old_ || operation_.use_count() < 2) return false;
    return operation_->SetParameters(old_);
}

rvReliefReplaceRelief::rvReliefReplaceRelief(std::weak_ptr<rvReliefModel> relief, std::shared_ptr<ReliefGrid> saved,
                                             std::wstring title)
    : relief_(std::move(relief)), saved_(std::move(saved)), title_(std::move(title))
{
}

bool rvReliefReplaceRelief::Undo()
{
    const std::shared_ptr<rvReliefModel> relief = relief_.lock();
    return relief && relief->ReplaceGrid(saved_);
}

std::shared_ptr<undo::rvUndo> rvReliefModel::MakeReplaceUndo() const
{
    return std::make_shared<rvReliefReplaceRelief>(std::const_pointer_cast<rvReliefModel>(weak_from_this().lock()),
                                                   CopyGrid(), TranslateText("Replace Relief"));
}

// ---------------------------------------------------------------- smoothing

rvRopSmoothRelief::rvRopSmoothRelief(int level, int iterations)
    : level_(std::clamp(level, 0, 100)), iterations_(iterations <= 0 || iterations > kMaxIterations ? kMaxIterations : iterations)
{
}

std::shared_ptr<rvReliefOperation> MakeDefaultSmoothRelief()
{
    return std::make_shared<rvRopSmoothRelief>(50, -1);
}

std::shared_ptr<rvReliefOperation> rvRopSmoothRelief::Clone() const
{
    auto copy = std::make_shared<rvRopSmoothRelief>(level_, iterations_);
    copy->enabled_ = enabled_;
    copy->modified_ = true;
    copy->generation_ = generation_ + 1;
    return copy;
}

bool rvRopSmoothRelief::AppliesTo(const CGeometry& geometry) const
{
    return dynamic_cast<const rvReliefModel*>(&geometry) != nullptr;
}

ReliefPicture rvRopSmoothRelief::GetIcon() const
{
    return ReliefPicture(20, 20);
}

std::wstring rvRopSmoothRelief::GetDescription() const
{
    return TranslateText("Smooth (") + TranslateFormat("Level={}, {} Iterations)", level_, iterations_);
}

std::string rvRopSmoothRelief::GetScript(const std::string&) const
{
    return "rv.AddSmoothOperation(" + fmt::format("{},{})", level_, iterations_);
}

bool rvRopSmoothRelief::Edit(CGeometry&, std::shared_ptr<undo::rvUndo>& undo)
{
    auto entry = std::make_shared<UndoEditParameters>(std::static_pointer_cast<rvReliefOperation>(shared_from_this()));
    entry->SetName(TranslateText("Edit Smooth Parameters"));
    const ReliefHooks hooks = Hooks();
    const std::optional<int> chosen = hooks.editSmoothing ? hooks.editSmoothing(level_) : std::nullopt;
    if (!chosen) {
        undo.reset();
        return false;
    }
    // The strongest smoothing still keeps a little of the picture.
    level_ = std::clamp(*chosen, 0, 99);
    iterations_ = kMaxIterations;
    modified_ = true;
    ++generation_;
    undo = entry;
    return true;
}

bool rvRopSmoothRelief::SetParameters(std::shared_ptr<rvReliefOperation> other)
{
    const auto* smooth = dynamic_cast<const rvRopSmoothRelief*>(other.get());
    if (!smooth) return false;
    enabled_ = smooth->enabled_;
    iterations_ = smooth->iterations_;
    level_ = smooth->level_;
    modified_ = true;
    generation_ = smooth->generation_ + 1;
    return true;
}

ReliefApplyResult rvRopSmoothRelief::ApplyWithProgress(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo,
                                                       std::shared_ptr<rv::progress> progress)
{
    if (!progress) progress = MakeProgress();
    return Run(geometry, undo, *progress, 1, true);
}

ReliefApplyResult rvRopSmoothRelief::Apply(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo,
                                           ProgressReporter& reporter)
{
    const auto progress = MakeProgress();
    ReliefApplyResult result = ReliefApplyResult::Failed;
    RunWithProgressReporter(reporter, progress, TranslateText("Smoothing Relief"), [&] {
        result = Run(geometry, undo, *progress, kReporterStride, false);
        return result != ReliefApplyResult::Failed;
    });
    return result;
}

ReliefApplyResult rvRopSmoothRelief::Run(CGeometry& geometry, std::shared_ptr<undo::rvUndo>& undo,
                                         rv::progress& progress, int every, bool atRest)
{
    undo.reset();
    auto* relief = dynamic_cast<rvReliefModel*>(&geometry);
    if (!relief) return ReliefApplyResult::Failed;
    std::shared_ptr<undo::rvUndo> before = relief->MakeReplaceUndo();
    // The grid as it was, for a run that cannot go on: put back directly,
    // since the undo entry may not reach a relief held otherwise.
    const std::shared_ptr<ReliefGrid> original = relief->GetGrid();
    const auto putBack = [&] { relief->ReplaceGrid(original); };

    ReliefSmoother smoother;
    smoother.SetStrength(level_);
    smoother.LoadRelief(*relief);
    progress.Reset(iterations_);
    bool cancelled = false;
    bool stored = true;
    int ran = 0;
    try {
        smoother.BuildCoarse(1);
        ran = smoother.Iterate(iterations_, [&](int i) {
            if (!progress.SetStep(i)) {
                cancelled = true;
                return false;
            }
            if (i % every != 0) return true;
            smoother.ResampleToFine();
            if (!smoother.StoreRelief(*relief)) {
                stored = false;
                return false;
            }
            if (atRest) smoother.ResetVelocities();
            CallRefreshViewHook();
            return true;
        });
        if (stored) {
            smoother.ResampleToFine();
            stored = smoother.StoreRelief(*relief);
        }
    } catch (...) {
        putBack();
        throw;
    }
    progress.Finish();
    if (!stored) {
        putBack();
        return ReliefApplyResult::Failed;
    }
    CallRefreshViewHook();
    iterations_ = ran;
    modified_ = false;
    ++generation_;
    undo = std::move(before);
    return cancelled ? ReliefApplyResult::Cancelled : ReliefApplyResult::Done;
}
