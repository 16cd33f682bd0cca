#pragma once
// The outline of triangles seen from above: the silhouette that the part's
// set-up calculation starts its machining boundary from, and that the
// supports are placed against.
//
// The triangles are drawn into a map of at most `cells` cells along the
// box's longer side (resolution r = max(size x, size y) / cells, 1 when that
// is not positive; trunc(size / r) cells each way, origin at the box's
// corner), each cell keeping the highest z drawn over it from a fill of
// min z - 1 as TriangleRasterizer draws; the borders of the cells above
// min z - 0.5 are traced by MapContourTracer and each outline is reduced at
// 1e-8. Only whether a cell stands above the level is kept, one bit a cell,
// and the triangles are drawn in pieces on the calling thread's pool
// (ParallelForPieces): the outlines are those of the full height map,
// whatever the number of threads. A triangle whose heights all stand well
// above the level sets every cell it writes, which its corners' cells
// alone decide: of those, each distinct triangle is filled once and each
// distinct side drawn once, so that slivers that share their sides, or a
// plate's top and bottom, cost the cells they cover rather than their
// count times their length.
#include <cstddef>
#include <functional>
#include <vector>

#include "rv/polyline2d.h"

struct BoundingBox;
struct Point;

// Called once for each triangle, corners in stored order.
using TriangleSink = std::function<void(const Point&, const Point&, const Point&)>;

// The outlines of the triangles that `forEachTriangle` passes to its sink
// (called once, on the calling thread), on the map of `box` (already grown
// by its margin). `triangleCount` is how many to expect, only to reserve
// room. Empty when the box has no finite size or more than `cells` cells
// along a side.
std::vector<CPolyline2d> TraceTopOutline(const BoundingBox& box, int cells, std::size_t triangleCount,
                                         const std::function<void(const TriangleSink&)>& forEachTriangle);
