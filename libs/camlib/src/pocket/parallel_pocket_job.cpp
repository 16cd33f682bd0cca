#include "camlib/parallel_pocket_job.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "camlib/parallel_pocket2.h"
#include "camlib/pocket_region.h"
#include "camlib/pocket_regions.h"
#include "rv/parallel_for.h"
#include "rv/progress.h"

namespace {

// Below this many outline points and scan lines in all regions together the
// regions are filled one after the other on the calling thread.
constexpr double kThreadedWork = 20000.0;

// Outline points plus scan lines at most, whatever the angle.
double EstimatedWork(const pocket_region& region, double stepover)
{
    double points = region.outer.Size();
    for (const CPolyline2d& island : region.islands) points += island.Size();
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (std::size_t i = 0; i < region.outer.points_.size(); ++i) {
        const Point2d& p = region.outer.points_[i];
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    const double diagonal = std::hypot(x1 - x0, y1 - y0) + 2.0;
    return points + (stepover > 0.0 ? diagonal / stepover : 0.0);
}

}  // namespace

ParallelPocketJob::ParallelPocketJob(std::vector<CPolyline> outlineList)
    : progress(MakeProgress()), outlines(std::move(outlineList))
{
}

bool ParallelPocketJob::Calculate()
{
    paths.clear();
    progress->CreateChildren(2);
    const std::vector<pocket_region> regions = BuildPocketRegions(outlines, false, tolerance, progress->GetChild(0));
    const std::shared_ptr<rv::progress> fillNode = progress->GetChild(1);
    fillNode->CreateChildren(static_cast<int>(regions.size()));

    // Each region fills its own list; the lists are joined in region order.
    std::vector<std::vector<CPolyline>> perRegion(regions.size());
    const auto fill = [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            if (progress->IsCancelled()) return;
            const auto i = static_cast<std::size_t>(k);
            PocketRegionPaths(regions[i], stepover, angle, perRegion[i], fillNode->GetChild(k));
        }
    };
    double work = 0.0;
    for (const pocket_region& region : regions) work += EstimatedWork(region, stepover);
    if (regions.size() > 1 && work >= kThreadedWork)
        ParallelFor(static_cast<int>(regions.size()), fill, 1);
    else
        fill(0, static_cast<int>(regions.size()));

    for (std::vector<CPolyline>& list : perRegion)
        for (CPolyline& path : list) paths.push_back(std::move(path));
    progress->SetDone();
    return !progress->IsCancelled();
}

void PocketRegionPaths(pocket_region region, double stepover, double angle, std::vector<CPolyline>& paths,
                       const std::shared_ptr<rv::progress>& progress)
{
    cam::PocketRegion pocket;
    pocket.AddCounterClockwise(CPolyline(region.outer));
    for (const CPolyline2d& island : region.islands) pocket.AddClockwise(CPolyline(island));
    cam::ParallelPocket2(pocket, stepover, angle, false, progress);
    paths.insert(paths.end(), pocket.paths.begin(), pocket.paths.end());
}
