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
#include <memory>
#include <numbers>

namespace {

// An open contour's later passes are entered this share of a pass above the
// level cut two passes before.
constexpr double kReentryShare = 0.2;
// The longest ramp walk, in points.
constexpr double kMaxWalk = 1e9;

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

}  // namespace

void rvOp2D::CutContour(const CPolyline& contour, double top, double bottom, PathLinker& linker) const
{
    if (contour.Size() < 2) return;
    const double feed = feedrate_.GetMM();
    const double plunge = plungerate_.GetMM();
    if (rampEntry_) {
        RampContour(contour, top, bottom, stepdown_.GetMM(), rampAngle_, plunge, ramprate_.GetMM(), feed, linker);
        return;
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
        Append<CSetFeedrate>(moves, plunge);
        Append<CPlungeMove>(moves, first.z);
        Append<CSetFeedrate>(moves, feed);
        Append<CMultiLinearMove>(moves, pass);
        if (!closed) Append<CRetractMove>(moves);
    }
    Append<CRetractMove>(moves);
    // Entered from the top of the box (or the part, where it stands higher
    // at the start), so that the first plunge goes only one pass deep.
    Point start = contour.First();
    start.z = std::max(top, start.z);
    linker.AddMoves(moves, start, contour.Last());
}

void RampContour(const CPolyline& contour, double top, double bottom, double stepdown, double rampAngle,
                 double plungeRate, double rampRate, double feedRate, PathLinker& linker)
{
    const int m = contour.Size();
    if (m < 2) return;
    bottom = std::min(LowestHeight(contour), top);
    // NaN takes the smallest angle.
    constexpr double kMin = rvOp2D::kMinRampAngle;
    const double angle = std::clamp(rampAngle >= kMin ? rampAngle : kMin, kMin, rvOp2D::kMaxRampAngle);
    const cam::ops::PassLevels levels = Levels(top, bottom, stepdown);
    const double depth = levels.count > 0 ? (top - bottom) / levels.count : 0.0;
    const double slope = std::tan(angle * std::numbers::pi / 180.0);  // descent per unit of XY travel
    const double rampLength = depth / slope;
    const double walk = rampLength > 0.0 ? std::ceil(contour.LengthXY() / rampLength) * m : 0.0;
    const long long walkLimit = static_cast<long long>(std::min(walk, kMaxWalk));
    const bool lap = contour.First() == contour.Last();

    CMachineOp::MoveList moves;
    const double entry = std::max(top, contour.First().z);
    Append<CXYRapidMove>(moves, Pointf(contour.First()));
    Append<CPlungeMove>(moves, entry);
    ContourWalker walker(contour);
    Point last(contour.First().x, contour.First().y, entry);
    for (int i = 1; i <= levels.count; ++i) {
        const double zs = i > 1 ? levels.Height(i - 1) : top;
        const double zt = levels.Height(i);

        // Down by one pass along the contour from where the tool stands,
        // keeping to the contour's own heights where they stand higher.
        CPolyline ramp;
        Point p = contour[walker.Index()];
        p.z = zs;
        double rPrev = zs;
        double travelled = 0.0;
        for (long long w = 0; w < walkLimit; ++w) {
            Point r = contour[walker.Next()];
            travelled += p.DistanceXY(r);
            const double height = std::max(zs - slope * travelled, zt);
            if (r.z < height) {
                if (p.z > rPrev) {
                    // Lifted by the part: the ramp so far, then down to the
                    // ramp's height at the plunge rate.
                    Append<CSetFeedrate>(moves, rampRate);
                    Append<CMultiLinearMove>(moves, ramp);
                    ramp.Clear();
                    Append<CSetFeedrate>(moves, plungeRate);
                    r.z = height;
                    Append<CMultiLinearMove>(moves, Pointf(r));
                } else {
                    r.z = height;
                }
            }
            if (r.z <= zt) {
                r.z = zt;
                ramp.Add(r);
                break;
            }
            ramp.Add(r);
            p = r;
            rPrev = height;
        }

        // One lap of a closed contour, one traverse of an open one (the
        // point it starts from counts as visited), at the pass level.
        CPolyline pass;
        const auto take = [&] {
            const int j = walker.Next();
            Point q = contour[j];
            q.z = std::max(q.z, zt);
            pass.Add(q);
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
        if (ramp.Size() > 0) {
            Append<CSetFeedrate>(moves, rampRate);
            Append<CMultiLinearMove>(moves, ramp);
        }
        Append<CSetFeedrate>(moves, feedRate);
        Append<CMultiLinearMove>(moves, pass);
        last = pass.Last();
    }
    Append<CRetractMove>(moves);
    Point start = contour.First();
    start.z = entry;
    linker.AddMoves(moves, start, last);
}
