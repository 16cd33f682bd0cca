#include "rv/bounding_box.h"

#include <algorithm>
#include <cmath>

void BoundingBox::Union(const BoundingBox& o)
{
    if (!o.IsValid()) return;
    Extend(o.min);
    Extend(o.max);
}

void BoundingBox::ExtendX(double v)
{
    if (!validX) {
        min.x = max.x = v;
        validX = true;
        return;
    }
    min.x = std::min(v, min.x);
    max.x = std::max(v, max.x);
}

void BoundingBox::ExtendY(double v)
{
    if (!validY) {
        min.y = max.y = v;
        validY = true;
        return;
    }
    min.y = std::min(v, min.y);
    max.y = std::max(v, max.y);
}

void BoundingBox::ExtendZ(double v)
{
    if (!validZ) {
        min.z = max.z = v;
        validZ = true;
        return;
    }
    min.z = std::min(v, min.z);
    max.z = std::max(v, max.z);
}

void BoundingBox::Scale(double f)
{
    min *= f;
    max *= f;
}

void BoundingBox::ExpandXY(double m)
{
    if (!IsValid()) return;
    min.x -= m;
    min.y -= m;
    max.x += m;
    max.y += m;
}

bool BoundingBox::Contains(const BoundingBox& o) const
{
    return IsValid() && o.IsValid() && o.min.x >= min.x && o.min.y >= min.y && o.min.z >= min.z &&
           o.max.x <= max.x && o.max.y <= max.y && o.max.z <= max.z;
}

bool BoundingBox::ContainsXY(const BoundingBox& o) const
{
    return IsValid() && o.IsValid() && o.min.x >= min.x && o.min.y >= min.y && o.max.x <= max.x &&
           o.max.y <= max.y;
}

bool BoundingBox::Contains(const Point& p) const
{
    return IsValid() && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
}

bool BoundingBox::ContainsXY(const Point& p) const
{
    return IsValid() && p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
}

bool BoundingBox::IntersectsXY(const BoundingBox& o) const
{
    if (!IsValid() || !o.IsValid()) return false;
    // Overlap per axis: the half-sizes together reach across the distance
    // between the centres.
    const Point c = Center(), oc = o.Center();
    const Point w = Size(), ow = o.Size();
    return w.x + ow.x >= 2.0 * std::fabs(c.x - oc.x) && w.y + ow.y >= 2.0 * std::fabs(c.y - oc.y);
}

BoundingBox BoundingBox::IntersectionXY(const BoundingBox& o) const
{
    if (!IsValid()) return o;
    if (!o.IsValid()) return *this;
    if (min.x == o.min.x && min.y == o.min.y && max.x == o.max.x && max.y == o.max.y) return *this;
    const double loX = std::max(min.x, o.min.x), loY = std::max(min.y, o.min.y);
    const double hiX = std::min(max.x, o.max.x), hiY = std::min(max.y, o.max.y);
    if (loX > hiX || loY > hiY) return BoundingBox();
    return BoundingBox(Point(loX, loY, 0.0), Point(hiX, hiY, 0.0));
}

BoundingBox BoundingBox::Unioned(const BoundingBox& o) const
{
    if (!IsValid()) return o;
    if (!o.IsValid()) return *this;
    BoundingBox result = *this;
    result.Extend(o.min);
    result.Extend(o.max);
    return result;
}

bool BoundingBox::operator==(const BoundingBox& o) const
{
    return max == o.max && min == o.min && IsValid() == o.IsValid();
}
