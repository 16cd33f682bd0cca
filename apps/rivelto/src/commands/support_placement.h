#pragma once
// Where a click in the view puts a holding tab: from the clicked point on
// the pick plane, pulled back inside the stock's box, to the nearest point
// of the part's outline seen from above, both ends at the tab's centre
// height. Model coordinates, millimetres.
#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/polyline2d.h"

#include <optional>
#include <vector>

// The point of the outlines nearest to (s.x, s.y) (z 0), with its distance;
// the first outline wins a tie. Nothing without outlines.
struct NearestOutline {
    Point point;
    double distance = 0.0;
};
std::optional<NearestOutline> FindNearestOutline(const std::vector<CPolyline2d>& outlines, const Point& s);

// r moved back into box's XY along the line from e (inside the box) to r,
// side by side: the maximum x, the minimum x, the maximum y, the minimum y.
Point PullIntoBox(const Point& r, const Point& e, const BoundingBox& box);

// A tab for the click at hit (a point of the pick plane): start is hit
// pulled into the box (when it lies off the outline), end the nearest
// outline point, both at z. Nothing when there is no outline or the
// outline point lies outside the box in XY (bounds inclusive).
struct TabPlacement {
    Point start;
    Point end;
    bool onOutline = false;  // the click lies on the outline (distance 0)
};
std::optional<TabPlacement> PlaceTab(const Point& hit, const std::vector<CPolyline2d>& outlines,
                                     const BoundingBox& box, double z);
