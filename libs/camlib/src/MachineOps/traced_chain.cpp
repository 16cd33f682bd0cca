#include "camlib/traced_chain.h"

#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/toolpath_tuning.h"
#include "rv/assert.h"

#include <algorithm>
#include <cmath>

namespace {

// A chain is closed only when it has more points than this.
constexpr int kFewestClosingPoints = 5;
// Probes stand this share of the cutter's radius beside the chain.
constexpr double kProbeShare = 0.25;
// A chain is through when more than this share of its length borders empty
// space.
constexpr double kThroughShare = 0.75;

// One probe: the height the cutter rests at beside the chain (the floor
// when it touches nothing) and whether it touched.
struct Probe {
    double height = 0.0;
    bool touched = false;
};

Probe DropProbe(const TracedChainSettings& s, const Point& at)
{
    CLPoint p(Point(at.x, at.y, s.floor));
    Probe probe;
    probe.touched = s.target->Drop(p, *s.cutter, s.skipHidden);
    probe.height = probe.touched ? static_cast<double>(p.z) : s.floor;
    return probe;
}

}  // namespace

std::optional<processed_points> ProcessTracedChain(const ClPointList& chain, const TracedChainSettings& settings)
{
    RV_ASSERT(settings.cutter != nullptr && settings.target != nullptr);
    processed_points record;
    CPolyline& points = record.points;
    chain.ToPolyline(points);
    if (chain.Size() > kFewestClosingPoints && points.First().Distance(points.Last()) < settings.closingDistance &&
        points.First() != points.Last()) {
        points.Add(points.First());
        record.closed = true;
    }
    points.Reduce(GetReduceToleranceFactor() * settings.tolerance);
    if (!(points.Length() >= settings.maxRadius * GetMinPathLengthFactor())) return std::nullopt;

    // Segment i runs from point i to point i + 1: a closed chain repeats its
    // first point at the end, so its closing segment is the last one. Each
    // segment is probed at its start and at least every closing distance
    // along it, and every probe counts for the XY length it stands for: a
    // long straight stretch that reduced to one segment weighs as much as
    // the many short ones of a stretch that curves over a holding tab.
    const double reach = kProbeShare * settings.cutter->GetRadius();
    const double step = settings.closingDistance > 0.0 ? settings.closingDistance : settings.maxRadius;
    double measured = 0.0, empty = 0.0, rightHigh = 0.0, leftHigh = 0.0;
    for (int i = 0; i + 1 < points.Size(); ++i) {
        Point direction = points[i + 1] - points[i];
        direction.z = 0.0;
        const double length = direction.Length();
        if (!direction.TryMakeUnit()) continue;
        // direction x (0, 0, 1): the right of travel seen from above.
        const Point right(direction.y * reach, -direction.x * reach, 0.0);
        const int samples = step > 0.0 ? std::max(1, static_cast<int>(std::ceil(length / step))) : 1;
        const double share = length / samples;
        for (int k = 0; k < samples; ++k) {
            const Point at = points[i] + (points[i + 1] - points[i]) * (static_cast<double>(k) / samples);
            measured += share;
            const Probe r = DropProbe(settings, at + right);
            const Probe l = DropProbe(settings, at - right);
            if (!r.touched || !l.touched) empty += share;
            if (r.height > l.height) rightHigh += share;
            if (l.height > r.height) leftHigh += share;
        }
    }
    if (leftHigh > rightHigh) points.Reverse();
    record.through = empty > kThroughShare * measured;
    return record;
}
