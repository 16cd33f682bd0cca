#include "coincident_points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rv/grid_cell.h"
#include "rv/point.h"

namespace rv::triangulate {
namespace {

struct CellKey {
    std::int64_t cx;
    std::int64_t cy;
    std::uint32_t index;
};

bool CellLess(const CellKey& a, const CellKey& b)
{
    return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy;
}

}  // namespace

// Points are binned into square cells as wide as the tolerance, so a point
// within the tolerance of another lies in the same cell or one of the eight
// around it. Looking forward only (the own cell's later entries and the four
// cells after it in (cx, cy) order) meets every pair once. Two points that
// do not coincide share a cell with few others, so each look is short.
bool HasCoincidentXY(const std::vector<Point>& points, double tolerance)
{
    std::vector<CellKey> keys;
    keys.reserve(points.size());
    for (std::uint32_t i = 0; i < points.size(); ++i)
        keys.push_back({GridCellOf(points[i].x, tolerance), GridCellOf(points[i].y, tolerance), i});
    std::sort(keys.begin(), keys.end(), CellLess);

    const double tolerance2 = tolerance * tolerance;
    auto near = [&](std::uint32_t a, std::uint32_t b) {
        return points[a].DistanceXYSquared(points[b]) <= tolerance2;
    };
    struct Offset {
        std::int64_t dx, dy;
    };
    constexpr Offset kForward[] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        for (auto same = it + 1; same != keys.end() && !CellLess(*it, *same); ++same)
            if (near(it->index, same->index)) return true;
        for (const Offset& o : kForward) {
            const CellKey probe{it->cx + o.dx, it->cy + o.dy, 0};
            auto range = std::equal_range(keys.begin(), keys.end(), probe, CellLess);
            for (auto other = range.first; other != range.second; ++other)
                if (near(it->index, other->index)) return true;
        }
    }
    return false;
}

}  // namespace rv::triangulate
