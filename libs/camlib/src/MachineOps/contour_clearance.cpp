#include "camlib/contour_clearance.h"

#include "MachineOps/floor_drop.h"
#include "MachineOps/pass_levels.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/feed_chords.h"
#include "camlib/toolpath_tuning.h"
#include "rv/parallel_for.h"
#include "rv/polyline.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Drops per parallel chunk.
constexpr int kGrain = 256;
// A climb is refined down to this share of the tolerance in XY.
constexpr double kClimbShare = 0.2;
// A pass's moves away from the higher side are found to this share of the
// tolerance.
constexpr double kPushShare = 0.1;
// Heights along a raised stretch are followed to this share of the
// tolerance.
constexpr double kBulgeShare = 0.1;
// Bisections of one gap at most (a climb of 1 m halves to 1 nm).
constexpr int kMaxDepth = 30;

// The height (mm) at which the cutter's axis at (x, y) rests when dropped
// from the floor: the floor where it touches nothing.
double CutterRestHeight(const cam::DropCutterTarget& target, const drop_cutter& cutter, double x, double y,
                        double floor)
{
    return cam::ops::RestAboveFloor(target, cutter, x, y, floor).value_or(floor);
}

// The unit vector to the left of travel from a to b in XY; zero when they
// coincide there.
Point LeftOf(const Point& a, const Point& b)
{
    Point left(-(b.y - a.y), b.x - a.x, 0.0);
    if (!left.TryMakeUnit()) return Point();
    return left;
}

// Appends the points of the straight XY line from a to b (both at the
// heights the cutter rests at) that keep the move between them on what the
// cutter rests on, then b: where one end is raised, the gap is halved, down
// to the resolution, while its ends' heights differ or the point between
// them stands above the move by more than the allowance.
void AppendRaisedGap(const cam::DropCutterTarget& target, const drop_cutter& cutter, double floor, const Point& a,
                     const Point& b, double resolution, double allowance, int depth, CPolyline& out)
{
    const bool raised = a.z > floor || b.z > floor;
    if (raised && depth < kMaxDepth && a.DistanceXY(b) > resolution) {
        Point m = (a + b) * 0.5;
        m.z = CutterRestHeight(target, cutter, m.x, m.y, floor);
        if (std::fabs(b.z - a.z) > allowance || m.z > 0.5 * (a.z + b.z) + allowance) {
            AppendRaisedGap(target, cutter, floor, a, m, resolution, allowance, depth + 1, out);
            AppendRaisedGap(target, cutter, floor, m, b, resolution, allowance, depth + 1, out);
            return;
        }
    }
    out.Add(b);
}

// Where the cutter may stand near a point of a pass cut at the heights it
// was traced at.
class PassSettler {
public:
    PassSettler(const cam::DropCutterTarget& target, const drop_cutter& cutter, double floor, double maxPush,
                double precision, double allowance)
        : target_(target),
          cutter_(cutter),
          floor_(floor),
          maxPush_(maxPush),
          precision_(precision),
          allowance_(allowance)
    {
    }

    // (x, y) at the height the cutter rests at when that is no higher than
    // reference plus the allowance; else moved along `left` (a unit
    // vector, or zero) by the least distance up to maxPush at which it is,
    // at the height there; else (x, y) raised to the height it rests at.
    Point operator()(double x, double y, double reference, const Point& left) const
    {
        const double limit = reference + allowance_;
        const double z = RestHeight(x, y);
        if (z <= limit) return Point(x, y, z);
        if (left.IsEqualExact(Point()) || !(maxPush_ > 0.0)) return Point(x, y, z);
        double far = RestHeight(x + left.x * maxPush_, y + left.y * maxPush_);
        if (!(far <= limit)) return Point(x, y, z);
        // Too high at lo, low enough at hi.
        double lo = 0.0, hi = maxPush_;
        while (hi - lo > precision_) {
            const double mid = 0.5 * (lo + hi);
            const double h = RestHeight(x + left.x * mid, y + left.y * mid);
            if (h <= limit) {
                hi = mid;
                far = h;
            } else {
                lo = mid;
            }
        }
        return Point(x + left.x * hi, y + left.y * hi, far);
    }

private:
    double RestHeight(double x, double y) const { return CutterRestHeight(target_, cutter_, x, y, floor_); }

    const cam::DropCutterTarget& target_;
    const drop_cutter& cutter_;
    double floor_;
    double maxPush_;
    double precision_;
    double allowance_;
};

// Appends the points that keep the straight move from a to b (both settled)
// on the surface the cutter rests on, then b: a gap longer than the step
// is halved, and so is one whose settled midpoint, or, where the ends'
// heights differ, one of whose quarter points stands off the move by more
// than the allowance, down to the resolution.
void AppendPassGap(const PassSettler& settle, const Point& a, const Point& b, double step, double resolution,
                   double allowance, int depth, CPolyline& out)
{
    const double length = a.DistanceXY(b);
    if (depth < kMaxDepth && length > resolution) {
        const Point left = LeftOf(a, b);
        const auto at = [&](double f) {
            return settle(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z), left);
        };
        const auto off = [&](const Point& p, double f) { return std::fabs(p.z - (a.z + f * (b.z - a.z))) > allowance; };
        const Point m = at(0.5);
        bool split = length > step || off(m, 0.5);
        // A climb in two steps keeps its midpoint on the move.
        if (!split && std::fabs(b.z - a.z) > allowance) split = off(at(0.25), 0.25) || off(at(0.75), 0.75);
        if (split) {
            AppendPassGap(settle, a, m, step, resolution, allowance, depth + 1, out);
            AppendPassGap(settle, m, b, step, resolution, allowance, depth + 1, out);
            return;
        }
    }
    out.Add(b);
}

}  // namespace

double ClearSampleStep(const drop_cutter& cutter, double tolerance)
{
    const double r = cutter.MaxRadius();
    const double step = 2.0 * std::sqrt(r * tolerance - tolerance * tolerance / 4.0);
    return step > tolerance ? step : tolerance;
}

CPolyline RaiseWhereCutterRests(const CPolyline& path, const cam::DropCutterTarget& target,
                                const drop_cutter& cutter, double floor, double tolerance)
{
    cam::ops::CheckTolerance(tolerance);
    if (path.Size() < 2) return path;
    const bool closed = path.IsClosed();
    CPolyline sampled = path;
    sampled.SetZ(floor);
    sampled.Densify(ClearSampleStep(cutter, tolerance), false);

    // Every point drops on its own: in parallel.
    const int n = sampled.Size();
    ParallelFor(
        n,
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                sampled[i].z = CutterRestHeight(target, cutter, sampled[i].x, sampled[i].y, floor);
        },
        kGrain);
    if (closed) sampled.Last() = sampled.First();

    CPolyline result;
    result.Reserve(n);
    result.Add(sampled.First());
    for (int i = 1; i < n; ++i)
        AppendRaisedGap(target, cutter, floor, sampled[i - 1], sampled[i], kClimbShare * tolerance,
                        kBulgeShare * tolerance, 0, result);
    result.Reduce(GetReduceToleranceFactor() * tolerance);
    return result;
}

CPolyline KeepTracedPassClear(const CPolyline& pass, const cam::DropCutterTarget& target, const drop_cutter& cutter,
                              double floor, double tolerance, double maxPush)
{
    cam::ops::CheckTolerance(tolerance);
    if (pass.Size() < 2) return pass;
    const bool closed = pass.IsClosed();
    CPolyline traced = pass;
    const double step = ClearSampleStep(cutter, tolerance);
    traced.Densify(step, false);

    const double allowance = kBulgeShare * tolerance;
    const PassSettler settle(target, cutter, floor, maxPush, kPushShare * tolerance, allowance);
    const int n = traced.Size();
    CPolyline path = traced;
    ParallelFor(
        n,
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const int prev = i > 0 ? i - 1 : (closed ? n - 2 : i);
                const int next = i + 1 < n ? i + 1 : (closed ? 1 : i);
                path[i] = settle(traced[i].x, traced[i].y, traced[i].z, LeftOf(traced[prev], traced[next]));
            }
        },
        kGrain);
    if (closed) path.Last() = path.First();

    CPolyline result;
    result.Reserve(n);
    result.Add(path.First());
    for (int i = 1; i < n; ++i)
        AppendPassGap(settle, path[i - 1], path[i], step, kClimbShare * tolerance, allowance, 0, result);
    result.Reduce(GetReduceToleranceFactor() * tolerance);
    SplitFeedsUnderSurface(target, result, cutter, floor, tolerance, tolerance / GetGridToleranceDivisor(),
                           std::numeric_limits<double>::max());
    return result;
}
