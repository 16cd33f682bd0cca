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
// Moves away from the part are found to this share of the tolerance.
constexpr double kPushShare = 0.1;
// Heights along a raised stretch are followed to this share of the
// tolerance.
constexpr double kBulgeShare = 0.1;
// Bisections of one gap at most (a climb of 1 m halves to 1 nm).
constexpr int kMaxDepth = 30;

// Where the cutter may stand near a point of the path.
class Settler {
public:
    Settler(const cam::DropCutterTarget& target, const drop_cutter& cutter, double floor, double maxPush,
            double precision)
        : target_(target), cutter_(cutter), floor_(floor), maxPush_(maxPush), precision_(precision)
    {
    }

    // (x, y) at the floor when the cutter touches nothing above it there;
    // else moved along `left` (a unit vector, or zero) by the least
    // distance up to maxPush that clears it, at the floor; else, when it
    // rests lower (by more than the precision) moved by maxPush, over
    // something the move does not clear (a holding tab) while it leaves the
    // part it grazes, moved by the least distance at which it rests no
    // higher than there plus the precision, at the height it rests at;
    // else (x, y) at the height the cutter rests at.
    Point operator()(double x, double y, const Point& left) const
    {
        double z = floor_;
        if (!Raised(x, y, z)) return Point(x, y, floor_);
        if (left.IsEqualExact(Point()) || !(maxPush_ > 0.0)) return Point(x, y, z);
        double far = floor_;
        const bool farRaised = Raised(x + left.x * maxPush_, y + left.y * maxPush_, far);
        if (farRaised && !(far < z - precision_)) return Point(x, y, z);
        // Too high at lo, low enough at hi, where the cutter rests at atHi
        // (the floor where it touches nothing).
        double lo = 0.0, hi = maxPush_, atHi = farRaised ? far : floor_;
        while (hi - lo > precision_) {
            const double mid = 0.5 * (lo + hi);
            double h = floor_;
            const bool touches = Raised(x + left.x * mid, y + left.y * mid, h);
            if (!touches || (farRaised && h <= far + precision_)) {
                hi = mid;
                atHi = touches ? h : floor_;
            } else {
                lo = mid;
            }
        }
        return Point(x + left.x * hi, y + left.y * hi, atHi);
    }

    bool IsRaised(const Point& p) const { return p.z > floor_; }

private:
    bool Raised(double x, double y, double& z) const
    {
        const std::optional<double> rest = cam::ops::RestAboveFloor(target_, cutter_, x, y, floor_);
        if (!rest) return false;
        z = *rest;
        return true;
    }

    const cam::DropCutterTarget& target_;
    const drop_cutter& cutter_;
    double floor_;
    double maxPush_;
    double precision_;
};

// The unit vector to the left of travel from a to b in XY; zero when they
// coincide there.
Point LeftOf(const Point& a, const Point& b)
{
    Point left(-(b.y - a.y), b.x - a.x, 0.0);
    if (!left.TryMakeUnit()) return Point();
    return left;
}

// Appends the points that keep the straight move from a to b off the part,
// then b. A gap longer than the sampling step (two points moved apart off
// the part) is halved; so is one with a raised end, down to the
// resolution, while its ends' heights differ or its settled midpoint stands
// above the move.
void AppendGap(const Settler& settle, const Point& a, const Point& b, double step, double resolution,
               double allowance, int depth, CPolyline& out)
{
    const double length = a.DistanceXY(b);
    const bool wide = length > step;
    const bool raised = settle.IsRaised(a) || settle.IsRaised(b);
    if (depth < kMaxDepth && length > resolution && (wide || raised)) {
        const Point m = settle(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), LeftOf(a, b));
        if (wide || std::fabs(b.z - a.z) > allowance || m.z > 0.5 * (a.z + b.z) + allowance) {
            AppendGap(settle, a, m, step, resolution, allowance, depth + 1, out);
            AppendGap(settle, m, b, step, resolution, allowance, depth + 1, out);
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
    double RestHeight(double x, double y) const
    {
        return cam::ops::RestAboveFloor(target_, cutter_, x, y, floor_).value_or(floor_);
    }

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

CPolyline KeepContourClear(const CPolyline& contour, const cam::DropCutterTarget& target, const drop_cutter& cutter,
                           double floor, double tolerance, double maxPush)
{
    cam::ops::CheckTolerance(tolerance);
    if (contour.Size() < 2) return contour;
    const bool closed = contour.IsClosed();
    CPolyline traced = contour;
    traced.SetZ(floor);
    const double step = ClearSampleStep(cutter, tolerance);
    traced.Densify(step, false);

    // Every point settles on its own: in parallel.
    const Settler settle(target, cutter, floor, maxPush, kPushShare * tolerance);
    const int n = traced.Size();
    CPolyline path = traced;
    ParallelFor(
        n,
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const int prev = i > 0 ? i - 1 : (closed ? n - 2 : i);
                const int next = i + 1 < n ? i + 1 : (closed ? 1 : i);
                path[i] = settle(traced[i].x, traced[i].y, LeftOf(traced[prev], traced[next]));
            }
        },
        kGrain);
    if (closed) path.Last() = path.First();

    CPolyline result;
    result.Reserve(n);
    result.Add(path.First());
    for (int i = 1; i < n; ++i)
        AppendGap(settle, path[i - 1], path[i], step, kClimbShare * tolerance, kBulgeShare * tolerance, 0, result);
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
