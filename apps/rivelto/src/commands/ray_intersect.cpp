#include "commands/ray_intersect.h"

#include "rv/point.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

double Dot(const Point& a, const Point& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

bool RayIntersectBox(const Point& origin, const Point& direction, const Point& boxMin, const Point& boxMax,
                     Point& hit)
{
    double tnear = -std::numeric_limits<double>::infinity();
    double tfar = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const double o = origin[axis];
        const double d = direction[axis];
        const double lo = boxMin[axis];
        const double hi = boxMax[axis];
        if (d == 0.0) {
            // Parallel to this slab: it bounds no t. Outside it (or with a
            // NaN origin or bound on this axis) the ray misses; inside it,
            // faces included, the other axes decide. Dividing by the zero
            // would give 0 x infinity = NaN for an origin on a face.
            if (!(o >= lo && o <= hi)) return false;
            continue;
        }
        const double inv = 1.0 / d;
        double t0 = (lo - o) * inv;
        double t1 = (hi - o) * inv;
        if (inv < 0.0) std::swap(t0, t1);
        tnear = tnear > t0 ? tnear : t0;
        tfar = t1 > tfar ? tfar : t1;
        if (tfar <= tnear) return false;
    }
    // tnear is still -infinity for a zero direction, and a NaN or infinite
    // input leaves a point that is not finite: no point to give.
    const Point p = origin + direction * tnear;
    if (!IsFinite(p)) return false;
    hit = p;
    return true;
}

bool RayIntersectPlane(const Point& origin, const Point& direction, const Point& normal, const Point& pointOnPlane,
                       Point& hit)
{
    // Parallel to the plane the quotient is +-infinity (off the plane) or
    // NaN (in it): no single crossing. A quotient beyond the single-precision
    // range has no rounded value either.
    const double exact = Dot(normal, pointOnPlane - origin) / Dot(normal, direction);
    if (!(std::fabs(exact) <= std::numeric_limits<float>::max())) return false;
    const float t = static_cast<float>(exact);
    if (t == 0.0f) return false;
    const Point p = origin + direction * static_cast<double>(t);
    if (!IsFinite(p)) return false;
    hit = p;
    return true;
}
