#include "camlib/output.h"

#include "rv/point.h"
#include "rv/rigid_transform.h"

#include <cmath>
#include <numbers>

void COutput::Drill(double z)
{
    Plunge(z);
}

bool COutput::ToolChange(std::shared_ptr<CTool> /*tool*/)
{
    return true;
}

void COutput::Comment(std::string text)
{
    CommentText(text.c_str());
}

bool COutput::CommentText(const char* /*text*/)
{
    return false;
}

void COutput::SetExtents(const Point& /*min*/, const Point& /*max*/) {}

bool COutput::SetStock(RigidTransform /*frame*/, std::shared_ptr<CStock> /*stock*/)
{
    return true;
}

bool COutput::Start()
{
    return true;
}

bool COutput::IsOpen()
{
    return false;
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The angle of (x, y) in [0, 2π).
double FullAngle(double x, double y)
{
    const double a = std::atan2(y, x);
    return a < 0.0 ? a + kTwoPi : a;
}

}  // namespace

double ArcSweepXY(double ux, double uy, double vx, double vy, bool ccw)
{
    const double a0 = FullAngle(ux, uy);
    const double a1 = FullAngle(vx, vy);
    if (ccw) return a1 > a0 ? a1 - a0 : kTwoPi - a0 + a1;
    // Ends at one angle: a full turn, not none, as a controller reads a G2
    // back to its start.
    return a1 < a0 ? -(a0 - a1) : -(kTwoPi - (a1 - a0));
}

void COutput::ArcAsLines(const Point& centre, const Point& start, const Point& end, bool ccw, double tolerance)
{
    if (!IsFinite(centre) || !IsFinite(start) || !IsFinite(end)) return;

    const double r = centre.DistanceXY(end);
    // The largest angle whose chord stays within the tolerance of the arc:
    // r (1 - cos step) = tolerance, written as 2 asin(sqrt(t / 2r)) so that
    // it keeps its precision when the tolerance is tiny against the radius.
    // A tolerance that gives no step (zero, negative, NaN) uses half a radian.
    double step = 0.5;
    if (tolerance > 0.0) step = r > tolerance ? 2.0 * std::asin(std::sqrt(tolerance / (2.0 * r))) : 1.0;
    if (!(step > 0.0)) step = 0.5;

    Point u(start.x - centre.x, start.y - centre.y, 0.0);
    Point v(end.x - centre.x, end.y - centre.y, 0.0);
    if (!u.TryMakeUnit() || !v.TryMakeUnit()) return;
    Point w(-u.y, u.x, 0.0);  // a quarter turn counter-clockwise from u

    const double sweep = ArcSweepXY(u.x, u.y, v.x, v.y, ccw);

    const double segments = std::ceil(std::fabs(sweep) / step);
    if (!(segments >= 0.0) || segments > 2147483647.0) return;
    const int k = static_cast<int>(segments);

    u *= r;
    w *= r;
    for (int i = 0; i <= k; ++i) {
        const double theta = k == 0 ? 0.0 : sweep * i / k;
        const double c = std::cos(theta), s = std::sin(theta);
        Feed(Point(centre.x + u.x * c + w.x * s, centre.y + u.y * c + w.y * s, centre.z));
    }
}
