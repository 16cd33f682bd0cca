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
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace rv {

namespace {

// floor(0.5 + length / spacing) + extra as an int: the number of lines.
int LineCount(double length, double spacing, int extra)
{
    // Rounds to the nearest whole number of spacings: length 10 at spacing 3 gives floor(3.83) =
    // 3, so 4 lines with extra 1 and 5 with extra 2.
    const double n = std::floor(0.5 + length / spacing) + extra;
    // Each line holds as many points as there are lines the other way; the
    // parallel loops count in ints.
    if (!(n < static_cast<double>(INT_MAX / 2))) throw std::length_error("cl_net: too many lines");
    // The negated test above also rejects NaN, so the cast is in range, and the sum of two such
    // counts still fits an int.
    return static_cast<int>(n);
}

}  // namespace

cl_net::cl_net(double flatnessLimit) : flatnessLimit_(flatnessLimit)
{
    Reset();
}

// Empties the kept builds as well; ClearBuild drops only the current one, which lets Build start
// afresh without losing them.
void cl_net::Reset()
{
    ClearBuild();
    kept_.clear();
}

void cl_net::ClearBuild()
{
    build_ = build_t();
}

// Compares with the box as requested, since netBox has been extended. The deviation limit may be
// looser than the one built with: a net built to 0.01 serves a request for 0.05, but not the
// reverse.
bool cl_net::Serves(const build_t& build, const std::shared_ptr<cam::DropCutterTarget>& target, const BoundingBox& box,
                    double spacing, const drop_cutter& cutter, double floorHeight, double deviationLimit)
{
    return target == build.target && box == build.requestedBox && spacing == build.spacing &&
           cutter == build.cutter && floorHeight == build.floorHeight && deviationLimit >= build.deviationLimit;
}

// Moves the current build to the end of kept_, so the front is the one kept longest and goes first
// when the list is full. An invalid build stays where it is.
void cl_net::KeepBuild()
{
    if (!IsValid()) return;
    if (kept_.size() >= kKeptBuilds) kept_.erase(kept_.begin());
    kept_.push_back(std::move(build_));
    build_ = build_t();
}

bool cl_net::IsValid() const
{
    return build_.spacing > 0.0 && !build_.xLines.empty() && !build_.yLines.empty();
}

// Counts 16 bytes per point, kept builds included, in 64 bits, and caps the result at INT_MAX.
int cl_net::MemoryUse() const
{
    long long bytes = static_cast<long long>(sizeof(*this));
    const auto add = [&bytes](const build_t& build) {
        for (const auto& line : build.xLines) bytes += 16LL * static_cast<long long>(line.size());
        for (const auto& line : build.yLines) bytes += 16LL * static_cast<long long>(line.size());
    };
    add(build_);
    for (const build_t& kept : kept_) add(kept);
    return static_cast<int>(std::min<long long>(bytes, INT_MAX));
}

// Runs on several threads at once: x line i writes only its own vector and element i of the y
// lines, which Build has already sized, so no two ranges share an element.
void cl_net::DropXLines(int begin, int end, progress* node)
{
    const int columns = static_cast<int>(build_.yLines.size());
    for (int i = begin; i < end; ++i) {
        const double y = build_.netBox.min.y + i * build_.spacing;
        const Point start(build_.netBox.min.x, y, build_.netBox.min.z);
        const Point stop(build_.netBox.max.x, y, build_.netBox.min.z);
        std::vector<CLPoint>& line = build_.xLines[static_cast<std::size_t>(i)];
        DropAlongSegmentInto(*build_.target, line, start, stop, build_.spacing, build_.cutter, build_.floorHeight);
        // Marked before the copy below, so the points handed to the y lines carry the mark too.
        for (CLPoint& p : line) p.SetXLineDropped(true);
        // The y lines start from these drops: point j of this line is point
        // i of y line j.
        const int shared = std::min(columns, static_cast<int>(line.size()));
        // Copied before the line is refined, while index j still stands for column j.
        for (int j = 0; j < shared; ++j) {
            build_.yLines[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = line[static_cast<std::size_t>(j)];
        }
        if (node->IsCancelled()) return;
        // The refinement gets a progress of its own, so node counts whole lines only; a cancel on
        // node is therefore checked before and after it.
        RefineDroppedRow(*build_.target, line, build_.resolution, build_.cutter, build_.floorHeight,
                         build_.deviationLimit, flatnessLimit_, MakeProgress());
        if (!node->Step()) return;
    }
}

// Needs DropXLines finished for all rows, because each y line takes one point from every x line.
void cl_net::RefineYLines(int begin, int end, progress* node)
{
    for (int j = begin; j < end; ++j) {
        RefineDroppedRow(*build_.target, build_.yLines[static_cast<std::size_t>(j)], build_.resolution, build_.cutter,
                         build_.floorHeight, build_.deviationLimit, flatnessLimit_, MakeProgress());
        if (!node->Step()) return;
    }
}

// Takes the current net if it serves, then a kept one, and only then builds. Returns false only
// when cancelled; unusable arguments throw before any net is touched.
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

    if (IsValid() && Serves(build_, target, box, spacing, cutter, floorHeight, deviationLimit)) {
        node->SetDone();
        return true;
    }
    for (std::size_t k = 0; k < kept_.size(); ++k) {
        if (!Serves(kept_[k], target, box, spacing, cutter, floorHeight, deviationLimit)) continue;
        // Taken out before KeepBuild, which changes kept_ itself; the freed slot also means no
        // other build is pushed out.
        build_t taken = std::move(kept_[k]);
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(k));
        KeepBuild();
        build_ = std::move(taken);
        node->SetDone();
        return true;
    }

    const Point size = box.Size();
    // nx counts the y lines and ny the x lines. A 10 by 6 box at spacing 2 gives nx = 5 + 1 = 6
    // and ny = 3 + 2 = 5.
    const int nx = LineCount(size.x, spacing, 1);
    const int ny = LineCount(size.y, spacing, 2);

    PerfTimer timer;
    timer.Start();
    KeepBuild();
    // Still needed after KeepBuild, which leaves an invalid build in place.
    ClearBuild();
    build_.target = std::move(target);
    build_.requestedBox = box;
    build_.netBox = box;
    build_.spacing = spacing;
    build_.cutter = cutter;
    build_.floorHeight = floorHeight;
    build_.resolution = resolution;
    build_.deviationLimit = deviationLimit;
    // With the 10 by 6 example the net reaches 12 by 10 from the box minimum.
    build_.netBox.Extend(box.min + Point(spacing * nx, spacing * ny, 0.0));

    bool built = false;
    try {
        build_.xLines.resize(static_cast<std::size_t>(ny));
        build_.yLines.assign(static_cast<std::size_t>(nx), std::vector<CLPoint>(static_cast<std::size_t>(ny)));
        if (!node->IsCancelled()) node->Reset(nx + ny);
        progress* steps = node.get();
        ThreadPool& pool = CurrentThreadPool();
        pool.ParallelFor(ny, [this, steps](int begin, int end) { DropXLines(begin, end, steps); }, -1);
        if (!node->IsCancelled()) {
            pool.ParallelFor(nx, [this, steps](int begin, int end) { RefineYLines(begin, end, steps); }, -1);
        }
        built = !node->IsCancelled();
    } catch (...) {
        // IsValid looks only at the spacing and the line lists, so a half-filled build would pass
        // for a finished one.
        ClearBuild();
        throw;
    }
    node->SetDone();
    // A cancelled net is incomplete: forget it, so that no later build takes
    // it for a finished one.
    if (!built) ClearBuild();
    spdlog::info("clNet memory use: {:g}MB", MemoryUse() / 1048576.0);
    LogSeconds("CLNet::Build", timer);
    return built;
}

}  // namespace rv
