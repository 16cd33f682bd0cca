#include "output/cutsim_shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// sqrt of a difference that rounding may push a hair below 0.
double SafeSqrt(double v)
{
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

void Box(const Point& a, const Point& b, double grow, double& xmin, double& ymin, double& xmax, double& ymax)
{
    xmin = std::min(a.x, b.x) - grow;
    ymin = std::min(a.y, b.y) - grow;
    xmax = std::max(a.x, b.x) + grow;
    ymax = std::max(a.y, b.y) + grow;
}

// The cutters at one tip position. Each lowers p to its surface height over
// (p.x, p.y) when that lies below (or, where noted, at) p.z.

// Flat bottom: answers true also when p already lies at the tip's height.
bool FlatAt(const Point& tip, double radius, Point& p)
{
    if (!(tip.z <= p.z)) return false;
    if (!(tip.DistanceXY(p) <= radius)) return false;
    p.z = tip.z;
    return true;
}

// z = tip + R - sqrt(R^2 - d^2); true also when p lies on the sphere.
bool BallAt(const Point& tip, double radius, Point& p)
{
    if (!(tip.z <= p.z)) return false;
    const double d = tip.DistanceXY(p);
    if (!(d <= radius)) return false;
    const double z = tip.z + radius - SafeSqrt(radius * radius - d * d);
    if (!(p.z >= z)) return false;
    p.z = z;
    return true;
}

// Flat within b = R - rc, the corner torus beyond; strictly below p only.
bool BullAt(const Point& tip, double radius, double cornerRadius, Point& p)
{
    if (!(tip.z < p.z)) return false;
    const double d = tip.DistanceXY(p);
    if (!(d <= radius)) return false;
    const double flat = radius - cornerRadius;
    double z = tip.z;
    if (d > flat) {
        const double e = d - flat;
        z = tip.z + cornerRadius - SafeSqrt(cornerRadius * cornerRadius - e * e);
        if (!(p.z > z)) return false;
    }
    p.z = z;
    return true;
}

// The cone ring of a taper whose raised tip is `tip`: the disc within r_t,
// the cone rising at `rise` per unit of radius out to r_s.
bool ConeRingAt(const Point& tip, double startRadius, double shaftRadius, double rise, Point& p)
{
    if (!(tip.z <= p.z)) return false;
    const double d = tip.DistanceXY(p);
    if (!(d <= shaftRadius)) return false;
    double z = tip.z;
    if (d >= startRadius) {
        z = tip.z + rise * (d - startRadius);
        if (!(p.z > z)) return false;
    }
    p.z = z;
    return true;
}

// The lower end first; equal heights keep their order.
void Order(const Point& from, const Point& to, Point& lower, Point& upper)
{
    lower = from;
    upper = to;
    if (lower.z > upper.z) std::swap(lower, upper);
}

bool IsVertical(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

double SlopeOf(const Point& lower, const Point& upper, bool vertical)
{
    return vertical ? 0.0 : (upper.z - lower.z) / lower.DistanceXY(upper);
}

// Foot of p on the infinite XY line from a (t = 0) to b (t = 1): writes t
// and returns the XY distance from p to the foot.
double Project(const Point& a, const Point& b, const Point& p, double& t)
{
    return Point2d(a).ClosestPointOnSegment(Point2d(b), Point2d(p), nullptr, t, false);
}

}  // namespace

bool endmill::CutPixel(Point& p) const
{
    return FlatAt(tip_, radius_, p);
}

void endmill::GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    Box(tip_, tip_, radius_, xmin, ymin, xmax, ymax);
}

void endmill::GetXYReach(Point& a, Point& b, double& reach) const
{
    a = b = tip_;
    reach = radius_;
}

bool ballmill::CutPixel(Point& p) const
{
    return BallAt(tip_, radius_, p);
}

void ballmill::GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    Box(tip_, tip_, radius_, xmin, ymin, xmax, ymax);
}

void ballmill::GetXYReach(Point& a, Point& b, double& reach) const
{
    a = b = tip_;
    reach = radius_;
}

endmill_segment::endmill_segment(const Point& from, const Point& to, double radius)
    : radius_(radius), radiusSquared_(radius * radius)
{
    Order(from, to, lower_, upper_);
    level_ = lower_.z == upper_.z;
    vertical_ = IsVertical(lower_, upper_);
    slope_ = SlopeOf(lower_, upper_, vertical_);
}

bool endmill_segment::CutPixel(Point& p) const
{
    if (!(lower_.z <= p.z)) return false;
    // The disc at the lower end is the lowest the cutter ever stands.
    if (FlatAt(lower_, radius_, p)) return true;
    if (vertical_) return false;
    const bool r = FlatAt(upper_, radius_, p);
    double t;
    const double c = Project(lower_, upper_, p, t);
    if (!(c <= radius_)) return r;
    if (t < 0.0 && lower_.DistanceXY(p) > radius_) return r;
    if (t > 1.0 && upper_.DistanceXY(p) > radius_) return r;
    if (level_) {
        p.z = lower_.z;
        return true;
    }
    // The disc first covers p when its centre stands e before the foot of p:
    // the lowest height along the chord of the swept disc over p.
    const double e = c < radius_ ? std::sqrt(radiusSquared_ - c * c) : 0.0;
    const double z = lower_.z + t * (upper_.z - lower_.z) - e * slope_;
    if (!(z < p.z)) return r;
    p.z = z;
    return true;
}

void endmill_segment::GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    Box(lower_, upper_, radius_, xmin, ymin, xmax, ymax);
}

void endmill_segment::GetXYReach(Point& a, Point& b, double& reach) const
{
    a = lower_;
    b = upper_;
    reach = radius_;
}

ballmill_segment::ballmill_segment(const Point& from, const Point& to, double radius)
    : radius_(radius), radiusSquared_(radius * radius)
{
    Order(from, to, lower_, upper_);
    vertical_ = IsVertical(lower_, upper_);
    level_ = lower_.z == upper_.z;
    cosInclination_ = vertical_ ? 0.0 : lower_.DistanceXY(upper_) / lower_.Distance(upper_);
}

bool ballmill_segment::CutPixel(Point& p) const
{
    if (!(lower_.z <= p.z)) return false;
    bool r = BallAt(lower_, radius_, p);
    if (vertical_) return r;
    r = BallAt(upper_, radius_, p) || r;
    double t;
    const double c = Project(lower_, upper_, p, t);
    if (!(c <= radius_) || t <= 0.0 || (level_ && t >= 1.0)) return r;
    // The vertical through p meets the cylinder of radius R about the centre
    // line (tip + R) at centre.z -/+ h / cos(phi); the lower one counts when
    // its nearest point of the axis lies between the two end centres, that
    // is when the contact lies h cos(phi) below a height between them.
    const double h = SafeSqrt(radiusSquared_ - c * c);
    const double z = lower_.z + radius_ + (upper_.z - lower_.z) * t - h / cosInclination_;
    const double below = h * cosInclination_;
    if (z >= lower_.z + radius_ - below && z <= upper_.z + radius_ - below && z < p.z) {
        p.z = z;
        return true;
    }
    return r;
}

void ballmill_segment::GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    Box(lower_, upper_, radius_, xmin, ymin, xmax, ymax);
}

void ballmill_segment::GetXYReach(Point& a, Point& b, double& reach) const
{
    a = lower_;
    b = upper_;
    reach = radius_;
}

bullmill_segment::bullmill_segment(const Point& from, const Point& to, double radius, double cornerRadius)
    : radius_(radius), cornerRadius_(cornerRadius), flatRadius_(radius - cornerRadius)
{
    Order(from, to, lower_, upper_);
    vertical_ = IsVertical(lower_, upper_);
    slope_ = SlopeOf(lower_, upper_, vertical_);
}

void bullmill_segment::SolveContact(double slope, double flatRadius, double cornerRadius, double c, double tolerance,
                                    double& s, double& g)
{
    const double b = flatRadius;
    double lo = b > c ? SafeSqrt(b * b - c * c) : 0.0;
    double hi = SafeSqrt((b + cornerRadius) * (b + cornerRadius) - c * c);
    s = 0.5 * (lo + hi);
    double h = std::sqrt(s * s + c * c);
    for (int i = 0; i < 25; ++i) {
        h = std::sqrt(s * s + c * c);
        // The rate at which the torus rises along the path at s:
        // g'(h) dh/ds = (h - b) / sqrt(rc^2 - (h - b)^2) * s / h. Where the
        // torus stands vertical (the rim) the rate is infinite.
        const double e = h - b;
        const double denominator = std::sqrt(std::max(0.0, cornerRadius * cornerRadius * h * h - h * h * e * e));
        const double rate = denominator > 0.0 ? std::fabs(s * (b - h)) / denominator : HUGE_VAL;
        if (slope * tolerance > std::fabs(rate - slope)) break;
        if (slope < rate)
            hi = s;
        else
            lo = s;
        s = 0.5 * (lo + hi);
    }
    const double e = h - b;
    g = cornerRadius - SafeSqrt(cornerRadius * cornerRadius - e * e);
}

bool bullmill_segment::CutPixel(Point& p) const
{
    if (!(lower_.z < p.z)) return false;
    bool r = BullAt(lower_, radius_, cornerRadius_, p);
    if (vertical_) return r;
    r = BullAt(upper_, radius_, cornerRadius_, p) || r;
    double t;
    const double c = Project(lower_, upper_, p, t);
    if (!(c < radius_) || t <= 0.0) return r;
    double s, g;
    SolveContact(slope_, flatRadius_, cornerRadius_, c, 0.005, s, g);
    const double z0 = lower_.z + g;
    const double length = lower_.DistanceXY(upper_);
    // The axis at contact stands s before the foot of p: past the upper end
    // the end torus has already answered.
    if (t > 1.0 && (t - 1.0) * length > s) return r;
    const double z = z0 + t * (upper_.z - lower_.z) - s * slope_;
    // Between z0 and upper + g the axis at contact lies on the segment.
    if (z0 <= z && z <= upper_.z + g && z < p.z) {
        p.z = z;
        return true;
    }
    return r;
}

void bullmill_segment::GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    Box(lower_, upper_, radius_, xmin, ymin, xmax, ymax);
}

void bullmill_segment::GetXYReach(Point& a, Point& b, double& reach) const
{
    a = lower_;
    b = upper_;
    reach = radius_;
}

taper_segment::taper_segment(const Point& from, const Point& to, double startRadius, double shaftRadius,
                             double startHeight, double taperHeight)
    : startRadius_(startRadius),
      shaftRadius_(shaftRadius),
      rise_(shaftRadius > startRadius ? taperHeight / (shaftRadius - startRadius) : 0.0)
{
    const Point raise(0.0, 0.0, startHeight);
    Order(from + raise, to + raise, lower_, upper_);
    vertical_ = IsVertical(lower_, upper_);
    level_ = lower_.z == upper_.z;
    slope_ = SlopeOf(lower_, upper_, vertical_);
}

bool taper_segment::CutPixel(Point& p) const
{
    if (!(lower_.z < p.z)) return false;
    bool r = ConeRingAt(lower_, startRadius_, shaftRadius_, rise_, p);
    if (vertical_) return r;
    r = ConeRingAt(upper_, startRadius_, shaftRadius_, rise_, p) || r;
    const double b = Point2d(lower_).DistanceToSegment(Point2d(upper_), Point2d(p));
    if (!(b <= shaftRadius_)) return r;
    if (level_) {
        // Level: the ring comes nearest p where the segment does.
        double z = lower_.z;
        if (b >= startRadius_) {
            z = lower_.z + rise_ * (b - startRadius_);
            if (!(z < p.z)) return r;
        }
        p.z = z;
        return true;
    }
    double t;
    const double f = Project(lower_, upper_, p, t);
    if (!(f < shaftRadius_)) return r;
    // Climbing at `slope_`, the ring over p is lowest where the cone's rise
    // along the path, rise * s / h at radial distance h = sqrt(s^2 + f^2),
    // equals the slope: h = f / sqrt(1 - (slope / rise)^2). On the disc
    // (h < r_t) the ring only falls further back, so the contact moves out to
    // r_t; a path at least as steep as the cone falls all the way back to the
    // shaft radius. The contact is then the back edge of the disc or of the
    // cone.
    double h = shaftRadius_;
    if (slope_ < rise_) {
        const double g = slope_ / rise_;
        h = std::min(f / std::sqrt(1.0 - g * g), shaftRadius_);
    }
    h = std::min(std::max(h, startRadius_), shaftRadius_);
    const double l = SafeSqrt(h * h - f * f);
    const double m = rise_ * std::max(0.0, h - startRadius_);
    const double length = lower_.DistanceXY(upper_);
    const double u = t * length;
    // The axis at contact stands l before the foot of p; outside the segment
    // the lowest ring is that of the nearer end, already applied.
    if (!(l < u && u <= l + length)) return r;
    const double z = lower_.z + m + ((u - l) / length) * (upper_.z - lower_.z);
    if (z < p.z) {
        p.z = z;
        return true;
    }
    return r;
}

void taper_segment::GetXYBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    Box(lower_, upper_, shaftRadius_, xmin, ymin, xmax, ymax);
}

void taper_segment::GetXYReach(Point& a, Point& b, double& reach) const
{
    a = lower_;
    b = upper_;
    reach = shaftRadius_;
}
