#include "camlib/top_outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "camlib/cell_mask.h"
#include "camlib/dimensioned_data_map.h"
#include "camlib/map_contour_tracer.h"
#include "raster_scan.h"
#include "rv/bounding_box.h"
#include "rv/parallel_for.h"
#include "rv/point.h"

namespace {

// Rows of the map one band draws: small enough that the bands of an 8000
// cell map keep every worker busy, large enough that a triangle seldom
// spans two.
constexpr int kBandRows = 64;

// A triangle in map cells, with the corners' heights as given.
struct CellTriangle {
    int ci[3];
    int cj[3];
    double z[3];
};

// The rows rowBegin .. rowEnd - 1 of the cells above `level`: a cell is set
// when a height that TriangleRasterizer::AddTriangle writes there stands
// above the level as a float cell would hold it. Those rows are the band's
// alone.
void DrawBand(const std::vector<CellTriangle>& triangles, const std::vector<int>& band, double level, int rowBegin,
              int rowEnd, CellMask& inside)
{
    const int width = inside.Width(), height = inside.Height();
    auto plot = [&](int x, int y, auto z) {
        if (y < rowBegin || y >= rowEnd || x < 0 || x >= width) return;
        if (static_cast<double>(static_cast<float>(z)) > level) inside.Set(x, y);
    };
    for (const int index : band) {
        const CellTriangle& t = triangles[static_cast<std::size_t>(index)];
        cam::raster::DrawTriangle(t.ci, t.cj, t.z, width, height, rowBegin, rowEnd, plot);
    }
}

}  // namespace

std::vector<CPolyline2d> TraceTopOutline(const BoundingBox& box, int cells, std::size_t triangleCount,
                                         const std::function<void(const TriangleSink&)>& forEachTriangle)
{
    const Point size = box.Size();
    double r = std::max(size.x, size.y) / cells;
    if (!(r > 0.0) || !std::isfinite(r)) r = 1.0;
    const double cellsX = std::trunc(size.x / r), cellsY = std::trunc(size.y / r);
    // A box that is not finite (corners read from a damaged file) has no
    // outline.
    if (!(cellsX >= 0.0 && cellsY >= 0.0 && cellsX <= cells && cellsY <= cells)) return {};
    const int width = static_cast<int>(cellsX), height = static_cast<int>(cellsY);
    if (width == 0 || height == 0) return {};  // no cell to cover

    // Every covered cell stands above this level, every empty one below.
    const double level = box.min.z - 0.5;
    const float fill = static_cast<float>(box.min.z - 1.0);
    CellMask inside(width, height, static_cast<double>(fill) > level);

    // The map's placement, for its world-to-cell rounding; it holds no cells.
    dimensioned_data_map<float> placement;
    placement.Init(box.min.x, box.min.y, 0, 0, r, fill);
    const int bandCount = (height + kBandRows - 1) / kBandRows;
    std::vector<CellTriangle> triangles;
    triangles.reserve(triangleCount);
    std::vector<std::vector<int>> bands(static_cast<std::size_t>(bandCount));
    forEachTriangle([&](const Point& a, const Point& b, const Point& c) {
        CellTriangle t;
        const Point* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            placement.WorldToCell(corners[k]->x, corners[k]->y, t.ci[k], t.cj[k]);
            t.z[k] = corners[k]->z;
        }
        // Every cell the triangle writes lies in the rows between its
        // corners; one row more each way costs nothing.
        const long long low = std::min({t.cj[0], t.cj[1], t.cj[2]}) - 1LL;
        const long long high = std::max({t.cj[0], t.cj[1], t.cj[2]}) + 1LL;
        if (high < 0 || low >= height) return;
        const int first = static_cast<int>(std::max(0LL, low) / kBandRows);
        const int last = static_cast<int>(std::min<long long>(high, height - 1) / kBandRows);
        const int index = static_cast<int>(triangles.size());
        triangles.push_back(t);
        for (int band = first; band <= last; ++band) bands[static_cast<std::size_t>(band)].push_back(index);
    });
    ParallelFor(
        bandCount,
        [&](int begin, int end) {
            for (int band = begin; band < end; ++band) {
                const int rowBegin = band * kBandRows;
                DrawBand(triangles, bands[static_cast<std::size_t>(band)], level, rowBegin,
                         std::min(height, rowBegin + kBandRows), inside);
            }
        },
        1);

    MapContourTracer tracer(inside, box.min.x, box.min.y, r);
    tracer.Trace();
    std::vector<CPolyline2d> outlines = std::move(tracer.Result());
    for (CPolyline2d& outline : outlines) outline.Reduce(1e-8);
    return outlines;
}
