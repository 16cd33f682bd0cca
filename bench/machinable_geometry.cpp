// Preparing a part as a cutting surface: the outline of a mesh seen from
// above (rasterised on a map of 8000 cells along the longer side, then
// traced) and the feeding of a relief into the cutter-location grid as
// points (300 x 300) or triangles (299 x 299). Items are whole calls.
#include "camlib/cl_geometry.h"
#include "camlib/heightmap_geometry.h"
#include "camlib/polygon_geometry.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A wavy sheet of n x n squares over size x size / aspect mm.
std::shared_ptr<rvIndexedPolygonObject> Sheet(int n, double size, double aspect)
{
    const auto p = [&](int i, int j) {
        const double x = size * i / n, y = size / aspect * j / n;
        return Point(x, y, std::sin(x * 0.3) * std::cos(y * 0.2));
    };
    std::vector<CFace> faces;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            faces.emplace_back(p(i, j), p(i + 1, j), p(i + 1, j + 1), Point(0, 0, 1));
            faces.emplace_back(p(i, j), p(i + 1, j + 1), p(i, j + 1), Point(0, 0, 1));
        }
    return std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, MeshKind::Part));
}

// Argument: the sheet's aspect ratio (1 gives an 8000 x 8000 map).
void BM_PolygonOutline(benchmark::State& state)
{
    polygon_geometry geometry;
    geometry.PushMesh(Sheet(100, 100.0, static_cast<double>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(geometry.GetOutline(0.0));
}
BENCHMARK(BM_PolygonOutline)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Argument: cells per side.
void BM_HeightmapFeed(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    heightmap_geometry map(n, n, 0.1, 0.1, Point());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) map.SetHeight(x, y, std::sin(x * 0.05) * std::cos(y * 0.07));
    for (auto _ : state) benchmark::DoNotOptimize(map.FeedTarget(1.0, 0.0, 1e-4, MakeProgress()));
}
BENCHMARK(BM_HeightmapFeed)->Arg(299)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
