#include "commands/support_placement.h"

#include <cmath>

std::optional<NearestOutline> FindNearestOutline(const std::vector<CPolyline2d>& outlines, const Point& s)
{
    std::optional<NearestOutline> best;
    const Point2d s2(s.x, s.y);
    for (const CPolyline2d& outline : outlines) {
        if (outline.Size() == 0) continue;
        const Point2d q = outline.NearestPoint(s2);
        const double d = std::hypot(q.x - s2.x, q.y - s2.y);
        if (!best || d < best->distance) best = NearestOutline{Point(q.x, q.y, 0.0), d};
    }
    return best;
}

Point PullIntoBox(const Point& r0, const Point& e, const BoundingBox& box)
{
    Point r = r0;
    if (r.x > box.max.x && box.max.x > e.x) r = e + (r - e) * ((box.max.x - e.x) / (r.x - e.x));
    if (box.min.x > r.x && e.x > box.min.x) r = r + (e - r) * ((box.min.x - r.x) / (e.x - r.x));
    if (r.y > box.max.y && box.max.y > e.y) r = e + (r - e) * ((box.max.y - e.y) / (r.y - e.y));
    if (box.min.y > r.y && e.y > box.min.y) r = r + (e - r) * ((box.min.y - r.y) / (e.y - r.y));
    return r;
}

std::optional<TabPlacement> PlaceTab(const Point& hit, const std::vector<CPolyline2d>& outlines,
                                     const BoundingBox& box, double z)
{
    const std::optional<NearestOutline> nearest = FindNearestOutline(outlines, hit);
    if (!nearest || !box.ContainsXY(nearest->point)) return std::nullopt;
    TabPlacement tab;
    tab.onOutline = !(nearest->distance > 0.0);
    const Point start = tab.onOutline ? hit : PullIntoBox(hit, nearest->point, box);
    tab.start = Point(start.x, start.y, z);
    tab.end = Point(nearest->point.x, nearest->point.y, z);
    return tab;
}
