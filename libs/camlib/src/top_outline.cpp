#include "camlib/top_outline.h"

#include <algorithm>
#include <array>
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

// A triangle whose every corner stands so far above the level that no
// height drawn over it comes out below: the cells it sets are all the cells
// it writes, whatever its heights. Heights are drawn between the corners'
// (floats) by steps that add up over at most a few thousand rows, so they
// overshoot by far less than 1/1000 of the triangle's rise.
bool AboveEverywhere(const CellTriangle& t, double level)
{
    const double low = std::min({t.z[0], t.z[1], t.z[2]}), high = std::max({t.z[0], t.z[1], t.z[2]});
    return std::isfinite(low) && std::isfinite(high) &&
           low - level > 1e-3 * (high - low) + 1e-6 * (std::fabs(low) + std::fabs(high));
}

// A corner in map cells.
using MapCorner = std::array<int, 2>;
// A triangle above everywhere by its corners, in order: the cells it writes
// do not depend on which corner comes first, nor on the sense of its sides
// (each side is filled between and drawn from its lower end; a line is
// walked from its smaller end along its longer axis, and where the other
// coordinate lands exactly on a cell border both ends compute it exactly).
// So the same triangle listed twice (a plate's top and bottom seen from
// above) is drawn once, and a side that two triangles share once.
using DrawnFace = std::array<MapCorner, 3>;
using DrawnSide = std::array<MapCorner, 2>;

// Sorts and drops repeats, on the calling thread.
template <class T>
void SortDistinct(std::vector<T>& keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// The cells a triangle above everywhere writes between its sides (its
// sides themselves drawn apart).
void FillBetweenSides(const DrawnFace& f, CellMask& inside)
{
    const int width = inside.Width(), height = inside.Height();
    auto plot = [&](int x, int y, float) {
        if (y < 0 || y >= height || x < 0 || x >= width) return;
        inside.SetShared(x, y);
    };
    cam::raster::Edge<float> edges[3];
    for (int k = 0; k < 3; ++k) {
        const MapCorner& a = f[static_cast<std::size_t>(k)];
        const MapCorner& b = f[static_cast<std::size_t>((k + 1) % 3)];
        edges[k] = cam::raster::MakeEdge<float>(a[0], a[1], 0.0f, b[0], b[1], 0.0f);
    }
    const int tall = cam::raster::TallestEdge(edges);
    cam::raster::FillBetweenRows(edges[tall], edges[(tall + 1) % 3], width, 0, height, true, plot);
    cam::raster::FillBetweenRows(edges[tall], edges[(tall + 2) % 3], width, 0, height, true, plot);
}

// The cells a side of a triangle above everywhere writes.
void DrawSideOnce(const DrawnSide& s, CellMask& inside)
{
    const int width = inside.Width(), height = inside.Height();
    auto plot = [&](int x, int y, double) {
        if (y < 0 || y >= height || x < 0 || x >= width) return;
        inside.SetShared(x, y);
    };
    cam::raster::DrawLine<double>(s[0][0], s[0][1], 0.0, s[1][0], s[1][1], 0.0, width, height, plot);
}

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
    // The triangles above everywhere (nearly all: the level lies below the
    // box) by their corners, sorted; the others as they come.
    std::vector<DrawnFace> faces;
    faces.reserve(triangleCount);
    std::vector<CellTriangle> triangles;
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
        if (!AboveEverywhere(t, level)) {
            triangles.push_back(t);
            return;
        }
        DrawnFace f = {MapCorner{t.ci[0], t.cj[0]}, MapCorner{t.ci[1], t.cj[1]}, MapCorner{t.ci[2], t.cj[2]}};
        std::sort(f.begin(), f.end());
        faces.push_back(f);
    });
    // Each triangle drawn once, whole: a cell set by several stays set,
    // whatever the order. Of those above everywhere each distinct one is
    // filled once and each distinct side drawn once: what a long sliver
    // costs (its rows and its sides' steps) is paid once for the top and
    // bottom of a plate, and once for a side two slivers share.
    SortDistinct(faces);
    std::vector<DrawnSide> sides(3 * faces.size());
    ParallelForPieces(faces.size(), kTrianglesPerPiece, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const DrawnFace& f = faces[k];
            // Each side from its smaller corner (the corners are sorted).
            sides[3 * k] = {f[0], f[1]};
            sides[3 * k + 1] = {f[1], f[2]};
            sides[3 * k + 2] = {f[0], f[2]};
            FillBetweenSides(f, inside);
        }
    });
    faces = {};
    SortDistinct(sides);
    ParallelForPieces(sides.size(), kTrianglesPerPiece, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) DrawSideOnce(sides[k], inside);
    });
    sides = {};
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
