#include "rv/bounding_box2d.h"

#include <algorithm>
#include <cmath>

void BoundingBox2d::Union(const BoundingBox2d& o)
{
    if (!o.valid) return;
    Extend(o.min);
    Extend(o.max);
}

void BoundingBox2d::Scale(double f)
{
    min *= f;
    max *= f;
}

void BoundingBox2d::ExpandXY(double m)
{
    if (!valid) return;
    min.x -= m;
    min.y -= m;
    max.x += m;
    max.y += m;
}

bool BoundingBox2d::Contains(const BoundingBox2d& o) const
{
    return valid && o.valid && o.min.x >= min.x && o.min.y >= min.y && o.max.x <= max.x && o.max.y <= max.y;
}

bool BoundingBox2d::Contains(const Point2d& p) const
{
    return valid && p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
}

bool BoundingBox2d::IntersectsXY(const BoundingBox2d& o) const
{
    if (!valid || !o.valid) return false;
    // Overlap per axis: the half-sizes together reach across the distance
    // between the centres.
    const Point2d c = Center(), oc = o.Center();
    const Point2d w = Size(), ow = o.Size();
    return w.x + ow.x >= 2.0 * std::fabs(c.x - oc.x) && w.y + ow.y >= 2.0 * std::fabs(c.y - oc.y);
}

BoundingBox2d BoundingBox2d::IntersectionXY(const BoundingBox2d& o) const
{
    if (!valid) return o;
    if (!o.valid) return *this;
    if (min.x == o.min.x && min.y == o.min.y && max.x == o.max.x && max.y == o.max.y) return *this;
    const double loX = std::max(min.x, o.min.x), loY = std::max(min.y, o.min.y);
    const double hiX = std::min(max.x, o.max.x), hiY = std::min(max.y, o.max.y);
    if (loX > hiX || loY > hiY) return BoundingBox2d();
    return BoundingBox2d(Point2d(loX, loY), Point2d(hiX, hiY));
}

BoundingBox2d BoundingBox2d::Unioned(const BoundingBox2d& o) const
{
    if (!valid) return o;
    if (!o.valid) return *this;
    BoundingBox2d result = *this;
    result.Extend(o.min);
    result.Extend(o.max);
    return result;
}

bool BoundingBox2d::operator==(const BoundingBox2d& o) const
{
    return max == o.max && min == o.min && valid == o.valid;
}
