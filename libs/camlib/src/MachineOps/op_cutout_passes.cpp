// The depth passes of one cut-out contour: plunged (rvOp2D::CutContour) or
// ramped along the contour (RampContour).
#include "camlib/op_cutout.h"

#include "MachineOps/pass_levels.h"
#include "camlib/contour_walker.h"
#include "camlib/move.h"
#include "camlib/path_linker.h"
#include "rv/polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

// An open contour's later passes are entered this share of a pass above the
// level cut two passes before.
constexpr double kReentryShare = 0.2;
// A ramp that would go round its contour more than this many times to reach
// its level is a drill, not a ramp: the contour (round little more than a
// point) is too short to carry it, and the pass is plunged into instead.
constexpr double kMaxRampTraverses = 1e4;
// Traverses of the contour a ramp may walk beyond its own length: in them a
// ramp lifted by the contour's own heights comes down at its lowest point
// (one lap of a closed contour; there and back along an open one).
constexpr double kTraversesBeyondRamp = 2.0;
// A ramp this close above its level (mm) has reached it: what rounding
// leaves of a ramp that ends exactly on a point of the contour.
constexpr double kLevelSnap = 1e-9;
// A feed may descend this much (mm) more than its slope allows before it
// is plunged: rounding of the heights along a ramp.
constexpr double kSlopeAllowance = 1e-9;

// A plunged pass feeds along its level and never descends while it feeds
// (descent per unit of XY travel): it goes down by plunges only.
constexpr double kLevelSlope = 0.0;

// The passes from top down to bottom: none when bottom is not below top.
cam::ops::PassLevels Levels(double top, double bottom, double stepdown)
{
    if (!(bottom < top)) return cam::ops::PassLevels{top, bottom, 0};
    return cam::ops::SplitDepth(top, bottom, stepdown);
}

double LowestHeight(const CPolyline& path)
{
    double lowest = path[0].z;
    for (const Point& p : path.points_) lowest = std::min(lowest, p.z);
    return lowest;
}

template <class Move, class... Args>
void Append(CMachineOp::MoveList& moves, Args&&... args)
{
    moves.push_back(std::make_shared<Move>(std::forward<Args>(args)...));
}

// How far (XY, mm) a ramp of rampLength may walk along a contour of
// lengthXY to reach its level from where it starts: its own length and
// kTraversesBeyondRamp traverses more, however many points the contour has.
// 0 where the contour cannot carry the ramp (no XY length, or more than
// kMaxRampTraverses traverses of it needed).
double RampWalkLength(double lengthXY, double rampLength)
{
    if (!(lengthXY > 0.0) || !(rampLength >= 0.0)) return 0.0;
    if (rampLength > kMaxRampTraverses * lengthXY) return 0.0;
    return rampLength + kTraversesBeyondRamp * lengthXY;
}

// Feed moves from where the tool stands along a contour, none descending
// at the given rate more steeply than `slope` (mm of descent per mm of XY
// travel): where the contour falls more steeply (off a holding tab, down its
// flank) the move follows it down at the plunge rate, a straight drop as a
// plunge. Heights and lengths in millimetres, rates per minute.
class SlopedFeeds {
public:
    SlopedFeeds(CMachineOp::MoveList& moves, const Point& at, double slope, double plungeRate)
        : moves_(moves), at_(at), slope_(slope), plungeRate_(plungeRate)
    {
    }

    // Feeds to `to` at `rate`.
    void FeedTo(const Point& to, double rate)
    {
        const double across = at_.DistanceXY(to);
        if (at_.z - to.z > slope_ * across + kSlopeAllowance) {
            if (!(across > 0.0)) {
                PlungeTo(to.z);
                return;
            }
            SetRate(plungeRate_);
        } else {
            SetRate(rate);
        }
        run_.Add(to);
        at_ = to;
    }

    // Straight down to z where the tool stands, at the plunge rate.
    void PlungeTo(double z)
    {
        SetRate(plungeRate_);
        Flush();
        Append<CPlungeMove>(moves_, z);
        at_.z = z;
    }

    // Appends the feeds held back.
    void Flush()
    {
        if (run_.Size() == 0) return;
        Append<CMultiLinearMove>(moves_, run_);
        run_.Clear();
    }

    const Point& At() const { return at_; }

private:
    // Sets the rate where it changes.
    void SetRate(double rate)
    {
        if (rate == rate_) return;
        Flush();
        Append<CSetFeedrate>(moves_, rate);
        rate_ = rate;
    }

    CMachineOp::MoveList& moves_;
    Point at_;
    double slope_;
    double plungeRate_;
    double rate_ = std::numeric_limits<double>::quiet_NaN();  // the rate last set; none yet
    CPolyline run_;  // feeds at rate_ not yet appended
};

}  // namespace

int rvOp2D::CutContour(const CPolyline& contour, double top, double bottom, PathLinker& linker) const
{
    if (contour.Size() < 2) return 0;
    const double feed = feedrate_.GetMM();
    const double plunge = plungerate_.GetMM();
    if (rampEntry_) {
        return RampContour(contour, top, bottom, stepdown_.GetMM(), rampAngle_, plunge, ramprate_.GetMM(), feed,
                           linker);
    }
    const bool closed = contour.First() == contour.Last();
    const cam::ops::PassLevels levels = Levels(top, bottom, stepdown_.GetMM());
    MoveList moves;
    for (int i = 1; i <= levels.count; ++i) {
        CPolyline pass = contour;
        pass.RaiseZ(levels.Height(i));
        const Point& first = pass.First();
        if (i == 1 || !closed) Append<CXYRapidMove>(moves, Pointf(first));
        if (!closed && i > 1) {
            // Down through the slot the earlier passes cut, to just above
            // the level cut two passes before, at the feed rate.
            const double reentry = i > 2 ? levels.Height(i - 2) : top;
            const double step = (top - bottom) / levels.count;
            const double h = std::max(std::min(reentry + kReentryShare * step, top), first.z);
            Append<CSetFeedrate>(moves, feed);
            Append<CMultiLinearMove>(moves, Pointf(Point(contour.First().x, contour.First().y, h)));
        }
        // Straight down to the level, then along it at the feed rate,
        // riding the contour's higher points (holding tabs) at their
        // heights, following them down at the plunge rate.
        SlopedFeeds feeds(moves, first, kLevelSlope, plunge);
        feeds.PlungeTo(first.z);
        for (const Point& p : pass.points_) feeds.FeedTo(p, feed);
        feeds.Flush();
        if (!closed) Append<CRetractMove>(moves);
    }
    Append<CRetractMove>(moves);
    // Entered from the top of the box (or the part, where it stands higher
    // at the start), so that the first plunge goes only one pass deep.
    Point start = contour.First();
    start.z = std::max(top, start.z);
    linker.AddMoves(moves, start, contour.Last());
    return 0;
}

int RampContour(const CPolyline& contour, double top, double bottom, double stepdown, double rampAngle,
                double plungeRate, double rampRate, double feedRate, PathLinker& linker)
{
    const int m = contour.Size();
    if (m < 2) return 0;
    bottom = std::min(LowestHeight(contour), top);
    // NaN takes the smallest angle.
    constexpr double kMin = rvOp2D::kMinRampAngle;
    const double angle = std::clamp(rampAngle >= kMin ? rampAngle : kMin, kMin, rvOp2D::kMaxRampAngle);
    const cam::ops::PassLevels levels = Levels(top, bottom, stepdown);
    const double depth = levels.count > 0 ? (top - bottom) / levels.count : 0.0;
    const double slope = std::tan(angle * std::numbers::pi / 180.0);  // descent per unit of XY travel
    const double rampLength = depth / slope;
    const double walkLength = RampWalkLength(contour.LengthXY(), rampLength);
    const bool lap = contour.First() == contour.Last();

    CMachineOp::MoveList moves;
    const double entry = std::max(top, contour.First().z);
    Append<CXYRapidMove>(moves, Pointf(contour.First()));
    Append<CPlungeMove>(moves, entry);
    SlopedFeeds feeds(moves, Point(contour.First().x, contour.First().y, entry), slope, plungeRate);
    ContourWalker walker(contour);
    for (int i = 1; i <= levels.count; ++i) {
        const double zs = i > 1 ? levels.Height(i - 1) : top;
        const double zt = levels.Height(i);

        // Down by one pass along the contour from where the tool stands,
        // round and round a closed contour, to and fro along an open one,
        // until the ramp reaches the level at a point of the contour; the
        // contour's own heights are kept where they stand higher.
        Point p = contour[walker.Index()];
        double travelled = 0.0;
        while (walkLength > 0.0) {
            Point r = contour[walker.Next()];
            travelled += p.DistanceXY(r);
            double height = zs - slope * travelled;
            if (height <= zt + kLevelSnap) height = zt;
            r.z = std::max(r.z, height);
            feeds.FeedTo(r, rampRate);
            if (r.z <= zt || travelled > walkLength) break;
            p = r;
        }
        // Where the ramp could not reach the level (a contour too short to
        // carry it), straight down at the plunge rate.
        const double here = std::max(contour[walker.Index()].z, zt);
        if (feeds.At().z > here) feeds.PlungeTo(here);

        // One lap of a closed contour, one traverse of an open one (the
        // point it starts from counts as visited), at the pass level.
        const auto take = [&] {
            const int j = walker.Next();
            Point q = contour[j];
            q.z = std::max(q.z, zt);
            feeds.FeedTo(q, feedRate);
            return j;
        };
        if (lap) {
            for (int s = 0; s < m; ++s) take();
        } else {
            bool atStart = walker.Index() == 0, atEnd = walker.Index() == m - 1;
            while (!atStart || !atEnd) {
                const int j = take();
                atStart = atStart || j == 0;
                atEnd = atEnd || j == m - 1;
            }
        }
    }
    feeds.Flush();
    Append<CRetractMove>(moves);
    Point start = contour.First();
    start.z = entry;
    linker.AddMoves(moves, start, feeds.At());
    return walkLength > 0.0 ? 0 : levels.count;
}
