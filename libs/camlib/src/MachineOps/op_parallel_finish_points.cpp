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

// Points of a part of a line whose kept stretches are gathered on the pool.
constexpr std::size_t kPartPoints = 4096;

// The stretches of points that are not excluded in one part of a line, in
// order, each as long as the part allows.
struct PartStretches {
    std::vector<ClPointPtrList> kept;
    bool openStart = false;  // the part's first point is kept: kept.front() may continue the part before
    bool openEnd = false;    // the part's last point is kept: kept.back() may go on in the next part
};

PartStretches KeptIn(ClPointPtrList::const_iterator first, ClPointPtrList::const_iterator last)
{
    PartStretches part;
    if (first == last) return part;
    part.openStart = !(*first)->IsExcluded();
    part.openEnd = !(*std::prev(last))->IsExcluded();
    for (auto it = first; it != last;) {
        while (it != last && (*it)->IsExcluded()) ++it;
        if (it == last) break;
        ClPointPtrList& points = part.kept.emplace_back();
        for (; it != last && !(*it)->IsExcluded(); ++it) points.push_back(*it);
    }
    return part;
}

// Length (3-D) of a polyline of points, summed from its start.
double PathLength(const ClPointPtrList& points)
{
    double length = 0.0;
    const CLPoint* previous = nullptr;
    for (const CLPoint* p : points) {
        if (previous != nullptr) length += Point(*previous).Distance(Point(*p));
        previous = p;
    }
    return length;
}

// The runs of a line that become pieces: at least three points, longer
// (3-D) than 2 x w. The line is cut into parts gathered on the pool; a run
// that crosses from one part into the next is spliced whole again before
// its length is measured, so the runs are those of one walk along it.
std::vector<Run> KeptRuns(const ClPointPtrList& points, double w)
{
    std::vector<ClPointPtrList::const_iterator> cuts;
    std::size_t index = 0;
    for (auto it = points.begin(); it != points.end(); ++it, ++index) {
        if (index % kPartPoints == 0) cuts.push_back(it);
    }
    cuts.push_back(points.end());
    std::vector<PartStretches> parts(cuts.size() - 1);
    ParallelFor(static_cast<int>(parts.size()), [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            const auto i = static_cast<std::size_t>(k);
            parts[i] = KeptIn(cuts[i], cuts[i + 1]);
        }
    }, 1);

    // Every run but one starting at the line's first point follows
    // excluded points.
    std::vector<Run> candidates;
    bool openBefore = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PartStretches& part = parts[i];
        for (std::size_t k = 0; k < part.kept.size(); ++k) {
            const bool atPartStart = k == 0 && part.openStart;
            if (atPartStart && openBefore && !candidates.empty()) {
                candidates.back().points.splice(candidates.back().points.end(), part.kept[k]);
                continue;
            }
            Run run;
            run.points = std::move(part.kept[k]);
            run.skipped = !(candidates.empty() && i == 0 && atPartStart);
            candidates.push_back(std::move(run));
        }
        openBefore = part.openEnd;
    }
    std::vector<char> longEnough(candidates.size(), 0);
    ParallelFor(static_cast<int>(candidates.size()), [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            const ClPointPtrList& run = candidates[static_cast<std::size_t>(k)].points;
            longEnough[static_cast<std::size_t>(k)] = run.size() >= 3 && PathLength(run) > 2.0 * w;
        }
    }, -1);
    std::vector<Run> runs;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (longEnough[k]) runs.push_back(std::move(candidates[k]));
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
