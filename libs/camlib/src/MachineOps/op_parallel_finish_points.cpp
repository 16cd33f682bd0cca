// The rules of a parallel-finish pass over its dropped points: the raster
// step, the densified raster lines, the top clamp and marks, the steep marks
// and the split into pieces.
#include "camlib/op_parallel_finish.h"

#include "camlib/drop_cutter.h"
#include "rv/parallel_for.h"
#include "rv/polyline.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

double rvOpParallelFinish::RasterStep(const drop_cutter& cutter, double tolerance)
{
    const double w = cutter.WidthAtDepth(tolerance);
    if (!(cutter.FlatRadius() > 0.0)) return w;
    // A flat bottom is as wide as the chord of its own radius at that depth:
    // drops that far apart pass beside a needle narrower than the cutter and
    // let the rim of the flat sweep over it between them.
    double step = w / 2.0;
    // A sharp rim is lifted the instant it meets a corner or an edge: a
    // crest that reaches under the rim between two drops, while both drops
    // rest on the slope around it, is notched as far as the rim got, up to
    // the whole step. A rounded corner rises onto it instead.
    if (!(cutter.CornerRadius() > 0.0)) step = std::min(step, tolerance);
    return step;
}

void rvOpParallelFinish::DensifyPath(const CPolyline& path, double step, ArenaAllocator& arena,
                                     ClPointPtrList& points)
{
    if (path.Size() < 2) return;
    points.push_back(NewPoint(arena, CLPoint(path[0])));
    for (int j = 1; j < path.Size(); ++j) {
        const Point& a = path[j - 1];
        const Point& b = path[j];
        const double d = a.DistanceXY(b);
        if (d > step) {
            const double n = std::trunc(d / step);
            for (double k = 0.0; k < n; k += 1.0)
                points.push_back(NewPoint(arena, CLPoint(a + (b - a) * ((k + 1.0) / (n + 1.0)))));
        }
        points.push_back(NewPoint(arena, CLPoint(b)));
    }
}

void rvOpParallelFinish::ClampToTop(ClPointPtrList& points, double height)
{
    const float top = static_cast<float>(height);
    for (CLPoint* p : points) {
        if (static_cast<double>(p->z) > height) p->z = top;
    }
}

void rvOpParallelFinish::MarkTopPoints(ClPointPtrList& points, double height)
{
    for (CLPoint* p : points) {
        if (static_cast<double>(p->z) >= height) p->SetExcluded(true);
    }
}

void rvOpParallelFinish::MarkSteepPoints(ClPointPtrList& points) const
{
    if (!limitSurfaceAngle_ || !(maxAngle_ >= 0.0 && maxAngle_ < 90.0) || points.empty()) return;
    const double radians = maxAngle_ * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const CLPoint* previous = nullptr;
    for (CLPoint* p : points) {
        if (p->IsUnsupported() || p->HasNoNormal() || p->GetNormalZ() < c) {
            p->SetExcluded(true);
        } else if (previous != nullptr) {
            Point step = Point(*p) - Point(*previous);
            if (step.TryMakeUnit() && std::fabs(step.z) > s) p->SetExcluded(true);
        }
        previous = p;
    }
    if (points.size() >= 2) {
        const Point a(*points.front());
        const Point b(**std::next(points.begin()));
        const double dxy = a.DistanceXY(b);
        const double length = std::hypot(dxy, b.z - a.z);
        if (length > 0.0 && dxy / length < c) points.front()->SetExcluded(true);
    }
}

namespace {

// A stretch of points that are not excluded, with whether excluded points
// came right before it.
struct Run {
    ClPointPtrList points;
    bool skipped = false;
};

// The runs of a line that become pieces: at least three points, longer
// (3-D) than 2 x w.
std::vector<Run> KeptRuns(const ClPointPtrList& points, double w)
{
    std::vector<Run> runs;
    auto it = points.begin();
    while (it != points.end()) {
        Run run;
        while (it != points.end() && (*it)->IsExcluded()) {
            run.skipped = true;
            ++it;
        }
        double length = 0.0;
        while (it != points.end() && !(*it)->IsExcluded()) {
            if (!run.points.empty()) length += Point(*run.points.back()).Distance(Point(**it));
            run.points.push_back(*it);
            ++it;
        }
        if (run.points.size() < 3 || !(length > 2.0 * w)) continue;
        runs.push_back(std::move(run));
    }
    return runs;
}

// Appends the runs, in order, to pieces: each continues the piece before it
// or starts one. Whether a run continues depends only on the last point
// before it, so the checks run on the pool and the pieces grow in order.
void JoinRuns(std::vector<ClPointPtrList>& pieces, std::vector<Run>& runs, double w,
              const rvOpParallelFinish::JoinCheck& clear)
{
    const CLPoint* before = pieces.empty() || pieces.back().empty() ? nullptr : pieces.back().back();
    std::vector<char> joins(runs.size(), 0);
    ParallelFor(static_cast<int>(runs.size()), [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            const Run& run = runs[static_cast<std::size_t>(k)];
            const CLPoint* last = k > 0 ? runs[static_cast<std::size_t>(k) - 1].points.back() : before;
            joins[static_cast<std::size_t>(k)] = run.skipped && run.points.size() > 3 && last != nullptr &&
                                                 Point(*run.points.front()).DistanceXY(Point(*last)) < w &&
                                                 (!clear || clear(*last, *run.points.front()));
        }
    }, -1);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (joins[k]) {
            pieces.back().splice(pieces.back().end(), runs[k].points);
        } else {
            pieces.push_back(std::move(runs[k].points));
        }
    }
}

}  // namespace

void rvOpParallelFinish::SplitAtExcluded(std::vector<ClPointPtrList>& pieces, const ClPointPtrList& points,
                                         double w, const JoinCheck& clear)
{
    std::vector<Run> runs = KeptRuns(points, w);
    JoinRuns(pieces, runs, w, clear);
}

void rvOpParallelFinish::SplitLinesAtExcluded(std::vector<ClPointPtrList>& pieces,
                                              const std::vector<ClPointPtrList>& lines, double w,
                                              const JoinCheck& clear)
{
    std::vector<std::vector<Run>> perLine(lines.size());
    ParallelFor(static_cast<int>(lines.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            perLine[static_cast<std::size_t>(i)] = KeptRuns(lines[static_cast<std::size_t>(i)], w);
    }, -1);
    std::vector<Run> runs;
    for (std::vector<Run>& line : perLine) std::move(line.begin(), line.end(), std::back_inserter(runs));
    JoinRuns(pieces, runs, w, clear);
}
