// Dropping a cutter onto a vertex and onto an edge.
//
// The demanded tip height is the height of the touched point less the
// height of the cutter's profile at that point's distance from the axis:
// flat bottom 0, corner arc C − sqrt(C² − (r − f)²), cone
// ht + k·(r − ρt), shank underside L (f flat radius, C corner radius, ρt and
// ht the tangent point, k the cone's slope, L the flute length), plus the
// offset.
#include "camlib/drop_cutter.h"

#include "camlib/cl_object.h"
#include "rv/assert.h"

#include <algorithm>
#include <cmath>

namespace {

// The approach of the edge's line to the cutter axis at (x, y).
LineAxisApproach ApproachOf(const rv::cl_line& edge, const Point& axis)
{
    LineAxisApproach approach;
    const Point a(edge.P1().x - axis.x, edge.P1().y - axis.y, edge.P1().z);
    const Point b(edge.P2().x - axis.x, edge.P2().y - axis.y, edge.P2().z);
    Point closest;
    double t = 0.0;
    if (a.ClosestPointToZAxisXY(b, closest, t)) {
        approach.found = true;
        approach.point = closest;
        approach.t = t;
        approach.distance = std::hypot(closest.x, closest.y);
    }
    return approach;
}

// Height gained per unit of XY length from the lower end to the upper end,
// from the stored ends in double. The edge's own slope and direction are
// floats: on a steep edge their rounding, multiplied by the slope, moves a
// contact by far more than the ends' own rounding. Only for edges that are
// not upright (their ends differ in XY).
double ExactSlope(const rv::cl_line& edge)
{
    const Point p1(edge.P1()), p2(edge.P2());
    return (p2.z - p1.z) / std::hypot(p2.x - p1.x, p2.y - p1.y);
}

}  // namespace

void KeepUpwardNormal(Pointf& acc, const Pointf& n)
{
    const bool empty = acc.x == 0.0f && acc.y == 0.0f && acc.z == 0.0f;
    if (empty || acc.z < n.z) acc = n;
}

ContactKind drop_cutter::DropOnObject(Point& point, const rv::cl_object& object, Pointf* acc) const
{
    if (const rv::cl_triangle* triangle = object.AsTriangle()) {
        return DropOnTriangle(point, *triangle, acc) ? ContactKind::Triangle : ContactKind::None;
    }
    if (const rv::cl_obj_point* vertex = object.AsPoint()) {
        if (!DropOnPoint(point, Point(vertex->Position()))) return ContactKind::None;
        if (acc) KeepUpwardNormal(*acc, vertex->GetNormal());
        return ContactKind::Vertex;
    }
    if (const rv::cl_line* edge = object.AsLine()) {
        return DropOnLine(point, *edge, acc) ? ContactKind::Edge : ContactKind::None;
    }
    return ContactKind::None;
}

bool drop_cutter::DropOnPoint(Point& point, const Point& vertex) const
{
    const double d = point.DistanceXY(vertex);
    const double top = vertex.z + offset_;
    double z;
    if (d <= flatRadius_) {
        z = top;
    } else if (d <= tangentRadius_) {
        const double e = d - flatRadius_;
        z = top - (cornerRadius_ - std::sqrt(std::max(0.0, cornerRadiusSq_ - e * e)));
    } else if (d <= radius_ && tapered_) {  // the rim of the cone included, like every other rim
        z = top - (tangentHeight_ + coneHeight_ * (d - tangentRadius_) / (radius_ - tangentRadius_));
    } else if (shankRadius_ > radius_ && d <= shankRadius_) {
        z = top - fluteLength_;
    } else {
        return false;
    }
    if (z > point.z) {
        point.z = z;
        return true;
    }
    return false;
}

bool drop_cutter::DropOnLine(Point& point, const Point& a, const Point& b, double directionTolerance) const
{
    try {
        const rv::cl_line edge(a, b, Point(0.0, 0.0, 1.0), directionTolerance);
        return DropOnLine(point, edge, nullptr);
    } catch (const char*) {
        return false;  // the ends coincide
    }
}

bool drop_cutter::IsExactlyLevel(const rv::cl_line& edge)
{
    return edge.IsHorizontal() && !edge.IsVertical() && edge.P1().z == edge.P2().z;
}

bool drop_cutter::LevelEdgeMissesAxis(const rv::cl_line& edge, const Point& axis)
{
    if (!IsExactlyLevel(edge)) return false;
    // DropOnLine's level branch, which is all it tries on such an edge.
    const LineAxisApproach approach = ApproachOf(edge, axis);
    return !approach.found || !(approach.t >= 0.0 && approach.t <= 1.0);
}

bool drop_cutter::DropOnLine(Point& point, const rv::cl_line& edge, Pointf* acc) const
{
    const double F = offset_;
    const double z1 = edge.P1().z, z2 = edge.P2().z;
    if (point.z > z2 + F) return false;
    if (edge.IsVertical()) return false;
    const LineAxisApproach approach = ApproachOf(edge, point);
    if (!approach.found) return false;
    const double d = approach.distance;
    const double z0 = approach.point.z;
    // A cutter whose rim only grazes the edge's line touches it too, as a
    // vertex at exactly its radius is touched.
    if (d > shankRadius_) return false;

    bool result = false;
    const auto raise = [&](double z) {
        if (!(z > point.z)) return false;
        point.z = z;
        if (acc) KeepUpwardNormal(*acc, edge.GetNormal());
        return true;
    };

    if (edge.IsHorizontal()) {
        // The nearest point of a level edge is its highest demand; beyond the
        // ends the end vertices answer.
        if (approach.t >= 0.0 && approach.t <= 1.0) {
            const Point nearest(approach.point.x + point.x, approach.point.y + point.y, z0);
            if (DropOnPoint(point, nearest)) {
                result = true;
                if (acc) KeepUpwardNormal(*acc, edge.GetNormal());
            }
        }
        // An edge that is level only within the direction tolerance still
        // rises: its uphill side may demand more than the nearest point, so
        // it is also dropped on as a sloping edge below.
        if (!(z2 > z1)) return result;
    }

    // A horizontal circle of radius rho meets the rising edge on its uphill
    // side at the XY distance sqrt(rho² − d²) from the approach point.
    const double s = ExactSlope(edge);
    const auto heightAtCircle = [&](double rho) { return z0 + s * std::sqrt(std::max(0.0, rho * rho - d * d)); };
    const auto within = [&](double zc) { return z1 < zc && zc < z2; };

    // The rim of the flat bottom.
    if (flatRadius_ > 0.0 && flatRadius_ >= d) {
        const double zc = heightAtCircle(flatRadius_);
        if (within(zc)) result = raise(zc + F) || result;
    }

    // The corner arc.
    if (hasCorner_ && tangentRadius_ >= d) {
        if (cornerRadius_ > 0.0) {
            const double zc = heightAtCircle(tangentRadius_);
            if (within(zc)) result = raise(zc - tangentHeight_ + F) || result;
        }
        if (flatRadius_ == 0.0) {
            result = DropBallOnLine(point, edge, approach, acc) || result;
        } else {
            // Torus: bisection on the distance u along the edge from the
            // approach point for the place where the torus rises along the
            // edge as steeply as the edge itself.
            const double f = flatRadius_, C = cornerRadius_;
            const double outer = f + C;
            double lo = d < f ? std::sqrt(f * f - d * d) : 0.0;
            double hi = std::sqrt(std::max(0.0, outer * outer - d * d));
            double u = (lo + hi) / 2.0;
            for (int i = 0; i < 32; ++i) {
                const double q = u * u + d * d;
                const double r = std::sqrt(q);
                const double g = std::fabs(u * (f - r) / std::sqrt(C * C * q - q * (r - f) * (r - f)));
                if (std::fabs(g - s) < 1e-8) break;
                // A NaN slope (beyond the torus by rounding) counts as steep.
                if (s > g) {
                    lo = u;
                } else {
                    hi = u;
                }
                u = (lo + hi) / 2.0;
            }
            const double zc = z0 + u * s;
            if (within(zc)) {
                const double q = u * u + d * d;
                // Depth of the torus point below the height of the tube centre.
                const double v = std::sqrt(std::max(0.0, std::sqrt(4.0 * f * f * q) - (q + f * f - C * C)));
                result = raise(zc + F + v - C) || result;
            }
        }
    }

    // The cone.
    if (tapered_ && radius_ >= d) {
        const double R = radius_, L = fluteLength_;
        const double k = coneHeight_ / (R - tangentRadius_);
        if (s < k) {
            // Where the edge rises as steeply as the cone along it.
            const double u2 = d * d * s * s / (k * k - s * s);
            const double r = std::sqrt(d * d + u2);
            const double inner = tangentRadius_ > d ? tangentRadius_ * tangentRadius_ - d * d : 0.0;
            // Equality admits the tip of a pointed cone over the edge (d = 0).
            if (inner <= u2 && u2 < R * R - d * d) {
                const double zc = z0 + s * std::sqrt(u2);
                if (within(zc)) result = raise(zc - k * r + k * R - L + F) || result;
            }
        }
        // The circle at the top of the flutes: the highest place of the cone
        // over an edge at least as steep as the cone.
        const double zc = heightAtCircle(R);
        if (within(zc)) result = raise(zc - L + F) || result;
    }

    // The rim of the shank's underside.
    if (shankRadius_ > radius_ && shankRadius_ >= d) {
        const double zc = heightAtCircle(shankRadius_);
        if (within(zc)) result = raise(zc - fluteLength_ + F) || result;
    }
    return result;
}

bool drop_cutter::DropBallOnLine(Point& point, const rv::cl_line& edge, const LineAxisApproach& approach,
                                 Pointf* acc) const
{
    RV_ASSERT(std::fabs(flatRadius_) <= 1e-8 && "DOUBLE_EQ(flatRadius_ ,0)");
    RV_ASSERT(cornerRadius_ > 0.0 && "cornerRadius_ > 0");
    if (edge.IsVertical()) return false;
    const double d = approach.distance;
    if (d >= tangentRadius_) return false;

    // The ball centre on the axis lies one radius from the edge's line: at
    // sqrt((C² − d²) / (1 − dz²)) above the approach point, dz being the z of
    // the edge's unit direction, so 1 / (1 − dz²) = 1 + s² for the slope s.
    const double s = ExactSlope(edge);
    const double inner = (cornerRadiusSq_ - d * d) * (1.0 + s * s);
    if (!(inner > 0.0) || !std::isfinite(inner)) return false;
    const double centre = approach.point.z + std::sqrt(inner);
    const double z = centre - cornerRadius_ + offset_;
    if (point.z > z) return false;

    // The contact is the point of the line nearest the centre: it must lie
    // on the edge.
    double t = 0.0;
    const Point p1(edge.P1()), p2(edge.P2());
    p1.ClosestPointOnSegment(p2, Point(point.x, point.y, centre), nullptr, t, false);
    if (t < 0.0 || t > 1.0) return false;

    point.z = z;
    if (acc) KeepUpwardNormal(*acc, edge.GetNormal());
    return true;
}
