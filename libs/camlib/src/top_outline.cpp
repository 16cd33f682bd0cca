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

// Triangles one piece of the parallel drawing takes: enough that a piece
// costs far more than handing it out, few enough that the pieces of a
// small part still spread over the workers.
constexpr std::size_t kTrianglesPerPiece = 512;

// A triangle in map cells, with the corners' heights as given.
struct CellTriangle {
    int ci[3];
    int cj[3];
    double z[3];
};

// Sets the cells of `inside` that the triangle makes stand above `level`:
// those where a height that TriangleRasterizer::AddTriangle writes stands
// above the level as a float cell would hold it. Other threads may draw
// other triangles into the same mask at once.
void Draw(const CellTriangle& t, double level, CellMask& inside)
{
    const int width = inside.Width(), height = inside.Height();
    auto plot = [&](int x, int y, auto z) {
        if (y < 0 || y >= height || x < 0 || x >= width) return;
        if (static_cast<double>(static_cast<float>(z)) > level) inside.SetShared(x, y);
    };
    cam::raster::DrawTriangle(t.ci, t.cj, t.z, width, height, 0, height, plot);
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
    std::vector<CellTriangle> triangles;
    triangles.reserve(triangleCount);
    forEachTriangle([&](const Point& a, const Point& b, const Point& c) {
        CellTriangle t;
        const Point* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            placement.WorldToCell(corners[k]->x, corners[k]->y, t.ci[k], t.cj[k]);
            t.z[k] = corners[k]->z;
        }
        // Every cell the triangle writes lies in the rows between its
        // corners.
        const int low = std::min({t.cj[0], t.cj[1], t.cj[2]}), high = std::max({t.cj[0], t.cj[1], t.cj[2]});
        if (high < 0 || low >= height) return;
        triangles.push_back(t);
    });
    // Each triangle drawn once, whole: a cell set by several stays set,
    // whatever the order.
    ParallelForPieces(triangles.size(), kTrianglesPerPiece, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) Draw(triangles[k], level, inside);
    });
    triangles = {};

    MapContourTracer tracer(inside, box.min.x, box.min.y, r);
    tracer.Trace();
    std::vector<CPolyline2d> outlines = std::move(tracer.Result());
    for (CPolyline2d& outline : outlines) outline.Reduce(1e-8);
    return outlines;
}
