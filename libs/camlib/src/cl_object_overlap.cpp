// The cutter-location objects against an axis-parallel rectangle in XY, the
// test that sorts them into the cells of the bucket grid.
#include "camlib/cl_object.h"

#include <cmath>
#include <initializer_list>

namespace rv {

namespace {

bool InRect(const Pointf& p, const Point2d& min, const Point2d& max)
{
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

// The segments a-b and c-d cross: their lines meet at parameters within
// [0, 1] on both. Parallel segments (denominator exactly 0) never cross.
bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0.0) return false;
    const double qx = cx - ax, qy = cy - ay;
    const double t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

// Region codes of a point against the rectangle: 16 inside (boundary
// included), else one bit per outer region.
enum : unsigned {
    kLeftBelow = 1,
    kBelow = 2,
    kRightBelow = 4,
    kLeft = 8,
    kInside = 16,
    kRight = 32,
    kLeftAbove = 64,
    kAbove = 128,
    kRightAbove = 256,
};
constexpr unsigned kBottomRow = kLeftBelow | kBelow | kRightBelow;
constexpr unsigned kTopRow = kLeftAbove | kAbove | kRightAbove;
constexpr unsigned kLeftColumn = kLeftBelow | kLeft | kLeftAbove;
constexpr unsigned kRightColumn = kRightBelow | kRight | kRightAbove;

unsigned RegionCode(const Pointf& p, const Point2d& min, const Point2d& max)
{
    const int col = p.x < min.x ? 0 : (p.x > max.x ? 2 : 1);
    const int row = p.y < min.y ? 0 : (p.y > max.y ? 2 : 1);
    return 1u << (row * 3 + col);
}

bool Within(unsigned codes, unsigned group)
{
    return (codes & ~group) == 0;
}

bool OneOf(unsigned x, std::initializer_list<unsigned> values)
{
    for (unsigned v : values) {
        if (x == v) return true;
    }
    return false;
}

// A side with the given region codes may cross the rectangle: unless both
// ends lie in one outer row or column, or it has no extent in x or y, it
// crosses when its line meets one of the rectangle's four lines within the
// side.
bool SideMayCross(const Pointf& a, const Pointf& b, unsigned ca, unsigned cb, const Point2d& min, const Point2d& max)
{
    const unsigned both = ca | cb;
    if (Within(both, kBottomRow) || Within(both, kTopRow) || Within(both, kLeftColumn) ||
        Within(both, kRightColumn)) {
        return false;
    }
    const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
    if (std::abs(ex) < 1e-8 || std::abs(ey) < 1e-8) return false;
    const auto inUnit = [](double t) { return t >= 0.0 && t <= 1.0; };
    return inUnit((min.x - a.x) / ex) || inUnit((max.x - a.x) / ex) || inUnit((min.y - a.y) / ey) ||
           inUnit((max.y - a.y) / ey);
}

}  // namespace

bool cl_obj_point::OverlapsRectXY(const Point2d& min, const Point2d& max) const
{
    return InRect(p_, min, max);
}

bool cl_line::OverlapsRectXY(const Point2d& min, const Point2d& max) const
{
    if (InRect(p1_, min, max) || InRect(p2_, min, max)) return true;
    const double ax = p1_.x, ay = p1_.y, bx = p2_.x, by = p2_.y;
    return SegmentsCross(ax, ay, bx, by, min.x, min.y, max.x, min.y) ||
           SegmentsCross(ax, ay, bx, by, max.x, min.y, max.x, max.y) ||
           SegmentsCross(ax, ay, bx, by, max.x, max.y, min.x, max.y) ||
           SegmentsCross(ax, ay, bx, by, min.x, max.y, min.x, min.y);
}

bool cl_triangle::OverlapsRectXY(const Point2d& min, const Point2d& max) const
{
    const unsigned c0 = RegionCode(p0_, min, max);
    const unsigned c1 = RegionCode(p1_, min, max);
    const unsigned c2 = RegionCode(p2_, min, max);

    for (unsigned pair : {c0 | c1, c0 | c2, c1 | c2}) {
        if ((pair & kInside) || pair == (kLeft | kRight) || pair == (kBelow | kAbove)) return true;
    }

    const unsigned x = c1 | c2;
    switch (c0) {
    case kLeftBelow:
        if (OneOf(x, {160, 132, 96})) return true;
        if (Within(x, kLeftColumn) || Within(x, kBottomRow)) return false;
        break;
    case kBelow:
        if (OneOf(x, {264, 96})) return true;
        if (Within(x, kBottomRow)) return false;
        break;
    case kRightBelow:
        if (OneOf(x, {136, 129, 264})) return true;
        if (Within(x, kRightColumn) || Within(x, kBottomRow)) return false;
        break;
    case kLeft:
        if (OneOf(x, {258, 132})) return true;
        if (Within(x, kLeftColumn)) return false;
        break;
    case kRight:
        if (OneOf(x, {66, 129})) return true;
        if (Within(x, kRightColumn)) return false;
        break;
    case kLeftAbove:
        if (OneOf(x, {34, 258, 33})) return true;
        if (Within(x, kLeftColumn) || Within(x, kTopRow)) return false;
        break;
    case kAbove:
        if (OneOf(x, {12, 33})) return true;
        if (Within(x, kTopRow)) return false;
        break;
    case kRightAbove:
        if (OneOf(x, {10, 66, 12})) return true;
        if (Within(x, kRightColumn) || Within(x, kTopRow)) return false;
        break;
    default:
        break;
    }
    return SideMayCross(p0_, p1_, c0, c1, min, max) || SideMayCross(p0_, p2_, c0, c2, min, max) ||
           SideMayCross(p1_, p2_, c1, c2, min, max);
}

}  // namespace rv
