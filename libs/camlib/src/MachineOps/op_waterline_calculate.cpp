// The waterline calculation: the net, the levels sliced in parallel, the
// depth linking, the stacks as moves and their order.
#include "camlib/op_waterline.h"

#include "MachineOps/pass_levels.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/clearance_target.h"
#include "camlib/drop_cutter.h"
#include "camlib/link_methods.h"
#include "camlib/path_linker.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "camlib/waterline_stacks.h"
#include "rv/exception.h"
#include "rv/parallel_for.h"
#include "rv/perf_timer.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "rv/translate.h"

#include <algorithm>
#include <cmath>

namespace {

// Releases what only a running calculation holds (the levels, the net, the
// pointer to its clearance target) however the calculation ends; the moves
// too unless it succeeded.
class CalculationScope {
public:
    explicit CalculationScope(rvOpWaterline& op) : op_(op) {}
    ~CalculationScope()
    {
        if (!succeeded_) {
            op_.ClearToolpath();
        } else {
            op_.Levels().clear();
            op_.SetWorkingState(nullptr, op_.GetCalculationBox(), nullptr);
        }
    }
    CalculationScope(const CalculationScope&) = delete;
    CalculationScope& operator=(const CalculationScope&) = delete;

    void Succeeded() { succeeded_ = true; }

private:
    rvOpWaterline& op_;
    bool succeeded_ = false;
};

}  // namespace

double rvOpWaterline::SampleSpacing(const drop_cutter& cutter, double t)
{
    const double width = cutter.WidthAtDepth(t);
    return std::min(std::max(width / std::sqrt(2.0), 2.0 * t), width / 2.0);
}

void rvOpWaterline::MakeLevels(const std::shared_ptr<rv::progress>& progress)
{
    levels_.clear();
    const double h = stepdown_.GetMM();
    cam::ops::CheckStepdown(h);
    const double top = box_.max.z;
    const double bottom = box_.min.z;
    if (!std::isfinite(top) || !std::isfinite(bottom))
        throw rv::Exception("the heights of the machining box are not finite");
    const double count = top > bottom ? std::trunc((top - bottom) / h) : 0.0;
    const int n = cam::ops::CheckedLevelCount(count);
    levels_.reserve(static_cast<std::size_t>(n));
    double z = top;
    for (int i = 0; i < n; ++i) {
        z -= h;
        level_t level;
        level.operation = this;
        level.height = z;
        level.progress = progress->AddChild();
        levels_.push_back(std::move(level));
    }
}

void rvOpWaterline::RunLevelTasks()
{
    const int count = static_cast<int>(levels_.size());
    const auto task = [this](int begin, int end) {
        for (int i = begin; i < end; ++i) SliceLevel(levels_[static_cast<std::size_t>(i)]);
    };
    if (sliceThreads_ == 0) {
        ParallelFor(count, task, -1);
    } else if (sliceThreads_ == 1 || count < 2) {
        task(0, count);
    } else {
        rv::ThreadPool pool(sliceThreads_);
        pool.ParallelFor(count, task, -1);
        pool.Finish(true);
    }
}

void rvOpWaterline::AddStackToLinker(profile_t& profile, PathLinker& linker) const
{
    for (profile_t* p = &profile; p != nullptr; p = p->below.get()) {
        p->path.Reduce(clearance_->reductionTolerance);
        if (p->path.Size() > 1) linker.AddPolyline(p->path);
        p->path.Reduce(clearance_->tolerance);
    }
}

bool rvOpWaterline::Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                              const BoundingBox& box, const MachineRegion::Polylines& boundary,
                              const RigidTransform& frame,
                              std::shared_ptr<rv::progress> progress)
{
    MarkDirty();
    arcFitTolerance_ = tolerance_ * GetOpDimensionFactor();
    ClearToolpath();
    if (!progress) progress = MakeProgress();
    progress->Reset();
    progress->SetMessage(TranslateText("Waterline Toolpath"));
    const std::shared_ptr<rv::progress> offsetting = progress->AddChild(L"Offsetting Surface");
    const std::shared_ptr<rv::progress> linking = progress->AddChild(TranslateText("Linking by Depth"));
    const std::shared_ptr<rv::progress> ordering = progress->AddChild(TranslateText("Reordering Toolpath"));
    adaptiveStep_ = 0;

    // A tool of no diameter (what an object without "tool" leaves) would
    // make a net of no spacing and a toolpath of nothing: the user must know.
    cam::ops::CheckTool(tool_);
    const double t = tolerance_.GetMM();
    cam::ops::CheckTolerance(t);
    if (!geometry || !net) throw rv::Exception("no cutting surface to calculate on");

    CalculationScope scope(*this);
    const drop_cutter cutter = tool_->MakeDropCutter(1, 0.0);
    const double spacing = SampleSpacing(cutter, t);
    const double gridTolerance = t / GetGridToleranceDivisor();
    const double reduceTolerance = GetReduceToleranceFactor() * t;
    const double r = tool_->GetDiameterMM() / 2.0;
    const double linkClearance = 1.5 * stepdown_.GetMM();
    const double top = box.max.z;
    const double bottom = box.min.z;

    ClearanceTarget target;
    target.dropTarget = geometry;
    target.region = &boundary;
    target.frame = frame;
    target.spareTolerance = t;
    target.floor = bottom;
    target.top = top;
    target.reductionTolerance = reduceTolerance;
    target.cutter = cutter;
    target.tolerance = t;
    target.step = spacing;
    SetWorkingState(net, box, &target);

    MakeLevels(progress);
    if (!net->Build(geometry, box, spacing, gridTolerance, cutter, bottom, t, offsetting)) return false;
    RunLevelTasks();
    // A level task stops at a cancellation and leaves it to this thread;
    // the resets of the children below would clear it from them.
    if (progress->IsCancelled()) return false;

    const int levelCount = static_cast<int>(levels_.size());
    linking->Reset(levelCount - 1);
    PerfTimer timer;
    timer.Start();
    if (depthFirst_) {
        for (level_t& level : levels_) {
            for (const std::shared_ptr<profile_t>& profile : level.profiles) {
                profile->box = profile->path.GetBoundingBox();
                profile->box.ExpandXY(r);
                profile->reducedPath = profile->path;
                profile->reducedPath.Reduce(5.0 * reduceTolerance);
            }
        }
        for (int k = levelCount - 1; k >= 1; --k) {
            if (!linking->Step()) return false;
            LinkDepthLayer(levels_[static_cast<std::size_t>(k)], levels_[static_cast<std::size_t>(k - 1)], r);
        }
    }
    LogSeconds("Waterline Depth Link", timer);
    linking->SetDone();

    PathLinker linker;
    linker.AddLinker(fullRetractsOnly_ ? MakeNoLinker() : MakeClearanceLinker(&target, linkClearance));
    ordering->Reset(levelCount);
    if (progress->IsCancelled()) return false;
    std::vector<std::shared_ptr<stack_t>> stacks;
    for (level_t& level : levels_) {
        std::vector<std::shared_ptr<stack_t>> levelStacks;
        for (const std::shared_ptr<profile_t>& profile : level.profiles) {
            linker.Clear();
            auto stack = std::make_shared<stack_t>();
            AddStackToLinker(*profile, linker);
            linker.Sort();
            linker.Output(stack->moves);
            stack->path = profile->path;
            stack->height = profile->path.Size() > 0 ? profile->path.First().z : level.height;
            levelStacks.push_back(std::move(stack));
        }
        ReorderStacks(levelStacks, ordering);
        if (!ordering->Step()) return false;
        stacks.insert(stacks.end(), levelStacks.begin(), levelStacks.end());
    }
    if (ordering->IsCancelled()) return false;
    ordering->SetDone();

    for (const std::shared_ptr<stack_t>& stack : stacks) moves_.insert(moves_.end(), stack->moves.begin(), stack->moves.end());
    if (progress->IsCancelled()) return false;

    scope.Succeeded();
    progress->Finish();
    MarkClean();
    return true;
}
