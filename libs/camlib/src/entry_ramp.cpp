#include "camlib/entry_ramp.h"

#include <algorithm>
#include <cmath>

#include "rv/point.h"

#include "shop_pi.h"

using cam::kShopPi;

namespace {

// Reduction tolerance of a finished ramp and pass, mm.
constexpr double kRampReduceTolerance = 0.001;

double Slope(double angleDeg)
{
    return std::tan(angleDeg * kShopPi / 180.0);
}

// Appends the points of piece to out.
void AppendAll(CPolyline& out, const CPolyline& piece)
{
    out.points_.insert(out.points_.end(), piece.points_.begin(), piece.points_.end());
}

CPolyline Reversed(CPolyline p)
{
    p.Reverse();
    return p;
}

// `copies` whole copies of the pass, then the pass cut to `rest`; the copies
// with odd index and, when `copies` is odd, the cut copy are reversed when
// alternate is set.
CPolyline Repeat(const CPolyline& pass, int copies, double rest, bool alternate)
{
    CPolyline out;
    const CPolyline reversed = alternate ? Reversed(pass) : CPolyline();
    for (int i = 0; i < copies; ++i) AppendAll(out, alternate && (i % 2 == 1) ? reversed : pass);
    const bool reverseLast = alternate && (copies % 2 == 1);
    AppendAll(out, (reverseLast ? reversed : pass).HeadByLength(rest));
    return out;
}

// The number of legs of a closed ramp that returns to its start: about
// L / maxLeg, at least 2 and even. A leg length that is not positive gives
// one pair.
double ClosedLegCount(double L, double maxLeg)
{
    double legs = maxLeg > 0.0 ? std::floor(L / maxLeg) : 1.0;
    if (!(legs >= 1.0)) legs = 1.0;
    if (std::fmod(legs, 2.0) == 1.0) legs += 1.0;
    return legs;
}

// How many points the ramp along the pass would hold, in double so that a
// descent far longer than the pass cannot overflow the count.
double EstimatedRampPoints(const CPolyline& pass, double L, bool closed, const RampSettings& settings)
{
    const double P = pass.LengthXY();
    const double m = static_cast<double>(pass.Size());
    if (closed && settings.returnToStart) {
        const double legs = ClosedLegCount(L, settings.maxLeg);
        const double leg = L / legs;
        return legs * (std::floor(leg / P) + 1.0) * m;
    }
    const double copies = std::floor(L / P) + 1.0;
    return copies * m * (!closed && settings.returnToStart ? 2.0 : 1.0);
}

}  // namespace

bool EntryRamp::Calculate(double top, double bottom)
{
    pathAtDepth.Clear();
    ramp.Clear();
    done = false;
    if (path.Size() < 2) {
        done = true;
        return false;
    }
    const bool closed = path.First() == path.Last();
    if (angle < 0.25) angle = 0.25;

    const RampSettings settings{angle, maxLeg, returnToStart};
    const double P = path.LengthXY();
    const double H = std::fabs(bottom - top);
    const double L = H / Slope(angle);
    const bool rampable = angle < 90.0 && P > 0.0 && std::isfinite(P) && std::isfinite(L) &&
                          std::isfinite(bottom) && EstimatedRampPoints(path, L, closed, settings) <= kMaxRampPoints;
    if (!rampable) {
        // No ramp: the caller plunges to the pass.
        pathAtDepth = path;
        pathAtDepth.RaiseZ(bottom);
        openPath = !closed;
        return true;
    }
    if (closed) {
        RampAlongClosedPath(path, pathAtDepth, ramp, top, bottom, settings);
        openPath = false;
    } else {
        RampAlongOpenPath(path, pathAtDepth, ramp, top, bottom, settings);
        openPath = true;
    }
    ramp.Reduce(kRampReduceTolerance);
    pathAtDepth.Reduce(kRampReduceTolerance);
    done = true;
    return true;
}

void RampAlongOpenPath(const CPolyline& pass, CPolyline& atDepth, CPolyline& ramp, double top, double bottom,
                       const RampSettings& settings)
{
    double H = std::fabs(bottom - top);
    if (settings.returnToStart) H /= 2.0;
    const double slope = Slope(settings.angle);
    const double L = H / slope;
    const double P = pass.LengthXY();

    if (P > L) {
        ramp = pass.HeadByLength(L);
    } else {
        const int n = static_cast<int>(std::floor(L / P));
        ramp = Repeat(pass, n, L - n * P, true);
    }
    if (settings.returnToStart && ramp.Size() > 0) {
        const CPolyline back = Reversed(ramp);
        ramp.RemoveLast();
        AppendAll(ramp, back);
    }

    // Climb from the pass's start; reversed, the ramp descends onto it.
    double s = 0.0;
    for (int i = 0; i < ramp.Size(); ++i) {
        if (i > 0) s += ramp[i - 1].DistanceXY(ramp[i]);
        ramp[i].z = std::max({ramp[i].z, bottom, bottom + s * slope});
    }
    ramp.Reverse();

    atDepth = pass;
    atDepth.RaiseZ(bottom);
}

void RampAlongClosedPath(CPolyline& pass, CPolyline& atDepth, CPolyline& ramp, double top, double bottom,
                         const RampSettings& settings)
{
    const double H = std::fabs(bottom - top);
    const double slope = Slope(settings.angle);
    const double L = H / slope;
    const double P = pass.LengthXY();

    if (settings.returnToStart) {
        const int n = static_cast<int>(std::min(ClosedLegCount(L, settings.maxLeg), double(kMaxRampPoints)));
        const double leg = L / n;
        CPolyline piece;
        if (P > leg) {
            piece = pass.HeadByLength(leg);
        } else {
            const int k = static_cast<int>(std::floor(leg / P));
            piece = Repeat(pass, k, leg - k * P, false);
        }
        const CPolyline back = Reversed(piece);
        ramp.Clear();
        for (int i = 0; i < n; ++i) AppendAll(ramp, i % 2 == 0 ? piece : back);
    } else if (P > L) {
        ramp = pass.HeadByLength(L);
        pass = StartAtLength(pass, L);
    } else {
        const int k = static_cast<int>(std::floor(L / P));
        const double rest = L - k * P;
        ramp = Repeat(pass, k, rest, false);
        pass = StartAtLength(pass, rest);
    }

    double s = 0.0;
    for (int i = 0; i < ramp.Size(); ++i) {
        if (i > 0) s += ramp[i - 1].DistanceXY(ramp[i]);
        ramp[i].z = std::max({ramp[i].z, bottom, top - s * slope});
    }

    atDepth = pass;
    atDepth.RaiseZ(bottom);
}

CPolyline StartAtLength(const CPolyline& pass, double s)
{
    if (pass.Size() < 2) return pass;
    CPolyline out = pass;
    int inserted = -1;
    double walked = 0.0;
    for (int i = 1; i < out.Size(); ++i) {
        const Point a = out[i - 1];
        const Point b = out[i];
        const double d = a.DistanceXY(b);
        if (walked + d > s) {
            const double t = d > 0.0 ? (s - walked) / d : 0.0;
            out.InsertAt(i, a + (b - a) * t);
            inserted = i;
            break;
        }
        walked += d;
    }
    if (inserted < 0) return pass;

    if (out.First() == out.Last()) {
        out.RemoveLast();
    }
    out.RotateStart(inserted);
    out.Add(out.FirstCopy());
    return out;
}
