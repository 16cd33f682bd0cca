// Building the cutter-location net: x lines dropped and refined in
// parallel, the y lines started from the x lines' first drops and refined on
// their own.
#include "camlib/cl_net.h"

#include "camlib/drop_along_path.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/refine_dropped.h"
#include "rv/exception.h"
#include "rv/perf_timer.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"

#include <spdlog/spdlog.h>

#include <climits>
#include <cmath>
#include <stdexcept>

namespace rv {

namespace {

// floor(0.5 + length / spacing) + extra as an int: the number of lines.
int LineCount(double length, double spacing, int extra)
{
    const double n = std::floor(0.5 + length / spacing) + extra;
    // Each line holds as many points as there are lines the other way; the
    // parallel loops count in ints.
    if (!(n < static_cast<double>(INT_MAX / 2))) throw std::length_error("cl_net: too many lines");
    return static_cast<int>(n);
}

}  // namespace

cl_net::cl_net(double flatnessLimit) : flatnessLimit_(flatnessLimit)
{
    Reset();
}

void cl_net::Reset()
{
    target_.reset();
    netBox_.Reset();
    lineSpacing_ = 1.0;
    floorHeight_ = 0.0;
    deviationLimit_ = 0.0001;
    xLines_.clear();
    yLines_.clear();
}

bool cl_net::IsValid() const
{
    return spacing_ > 0.0 && !xLines_.empty() && !yLines_.empty();
}

int cl_net::MemoryUse() const
{
    long long bytes = static_cast<long long>(sizeof(*this));
    for (const auto& line : xLines_) bytes += 16LL * static_cast<long long>(line.size());
    for (const auto& line : yLines_) bytes += 16LL * static_cast<long long>(line.size());
    return static_cast<int>(std::min<long long>(bytes, INT_MAX));
}

void cl_net::DropXLines(int begin, int end, progress* node)
{
    const int columns = static_cast<int>(yLines_.size());
    for (int i = begin; i < end; ++i) {
        const double y = netBox_.min.y + i * lineSpacing_;
        const Point start(netBox_.min.x, y, netBox_.min.z);
        const Point stop(netBox_.max.x, y, netBox_.min.z);
        std::vector<CLPoint>& line = xLines_[static_cast<std::size_t>(i)];
        DropAlongSegmentInto(*target_, line, start, stop, lineSpacing_, cutter_, floorHeight_);
        for (CLPoint& p : line) p.SetXLineDropped(true);
        // The y lines start from these drops: point j of this line is point
        // i of y line j.
        const int shared = std::min(columns, static_cast<int>(line.size()));
        for (int j = 0; j < shared; ++j) yLines_[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = line[static_cast<std::size_t>(j)];
        if (node->IsCancelled()) return;
        RefineDroppedRow(*target_, line, resolution_, cutter_, floorHeight_, deviationLimit_, flatnessLimit_,
                         MakeProgress());
        if (!node->Step()) return;
    }
}

void cl_net::RefineYLines(int begin, int end, progress* node)
{
    for (int j = begin; j < end; ++j) {
        RefineDroppedRow(*target_, yLines_[static_cast<std::size_t>(j)], resolution_, cutter_, floorHeight_,
                         deviationLimit_, flatnessLimit_, MakeProgress());
        if (!node->Step()) return;
    }
}

bool cl_net::Build(std::shared_ptr<cam::DropCutterTarget> target, BoundingBox box, double spacing, double resolution,
                   const drop_cutter& cutter, double floorHeight, double deviationLimit,
                   std::shared_ptr<progress> node)
{
    if (!target) throw rv::Exception("cl_net::Build: no surface to drop onto");
    // Only the XY extent matters: a box without heights starts at 0.
    if (box.validX && box.validY && !box.validZ) {
        box.min.z = box.max.z = 0.0;
        box.validZ = true;
    }
    if (!box.IsValid() || !IsFinite(box.min) || !IsFinite(box.max)) {
        throw rv::Exception("cl_net::Build: the box is empty or not finite");
    }
    if (!(spacing > 0.0) || !std::isfinite(spacing)) throw rv::Exception("cl_net::Build: the spacing must be greater than 0");
    if (!(resolution > 0.0)) throw rv::Exception("cl_net::Build: the resolution must be greater than 0");
    if (!node) node = MakeProgress();

    if (target == target_ && box == requestedBox_ && spacing == lineSpacing_ && cutter == cutter_ &&
        floorHeight == floorHeight_ && deviationLimit >= deviationLimit_ && IsValid()) {
        node->SetDone();
        return true;
    }

    const Point size = box.Size();
    const int nx = LineCount(size.x, spacing, 1);
    const int ny = LineCount(size.y, spacing, 2);

    PerfTimer timer;
    timer.Start();
    Reset();
    target_ = std::move(target);
    requestedBox_ = box;
    netBox_ = box;
    lineSpacing_ = spacing;
    cutter_ = cutter;
    floorHeight_ = floorHeight;
    resolution_ = resolution;
    deviationLimit_ = deviationLimit;
    spacing_ = spacing;
    origin_ = box.min;
    netBox_.Extend(origin_ + Point(spacing * nx, spacing * ny, 0.0));
    cellSize_ = spacing;

    bool built = false;
    try {
        xLines_.resize(static_cast<std::size_t>(ny));
        yLines_.assign(static_cast<std::size_t>(nx), std::vector<CLPoint>(static_cast<std::size_t>(ny)));
        if (!node->IsCancelled()) node->Reset(nx + ny);
        progress* steps = node.get();
        ThreadPool& pool = CurrentThreadPool();
        pool.ParallelFor(ny, [this, steps](int begin, int end) { DropXLines(begin, end, steps); }, -1);
        if (!node->IsCancelled()) {
            pool.ParallelFor(nx, [this, steps](int begin, int end) { RefineYLines(begin, end, steps); }, -1);
        }
        built = !node->IsCancelled();
    } catch (...) {
        Reset();
        throw;
    }
    node->SetDone();
    // A cancelled net is incomplete: forget it, so that no later build takes
    // it for a finished one.
    if (!built) Reset();
    spdlog::info("clNet memory use: {:g}MB", MemoryUse() / 1048576.0);
    LogSeconds("CLNet::Build", timer);
    return built;
}

}  // namespace rv
