// The hole search of the drilling command on a 12 mm plate with 2,000 round
// holes (a 50 × 40 grid, 6 mm bores on a 10 mm pitch, 16 sides each): the
// round loops found among the part's edges, the cutter-location geometry
// built and every hole tested with its two drops, on one thread and on the
// pool's threads. Items are holes found and classified.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "camlib/cl_geometry.h"
#include "camlib/drill_group.h"
#include "camlib/hole.h"
#include "commands/drill_holes.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/face.h"
#include "rv/progress.h"

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr double kPitch = 10.0;
constexpr double kBore = 6.0;
constexpr double kThickness = 12.0;
constexpr int kSides = 16;

void AddTriangle(std::vector<CFace>& faces, const Point& a, const Point& b, const Point& c)
{
    const Point u = b - a, v = c - a;
    Point n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0) n = n / length;
    faces.emplace_back(a, b, c, n);
}

void AddQuad(std::vector<CFace>& faces, const Point& a, const Point& b, const Point& c, const Point& d)
{
    AddTriangle(faces, a, b, c);
    AddTriangle(faces, a, c, d);
}

// One cell of the plate: its square top and bottom with the bore's rim,
// joined ring by ring (the square's points on the rays through the rim's
// corners, so neighbouring cells share their border points), and the wall.
void AddCell(std::vector<CFace>& faces, double cx, double cy)
{
    const double half = kPitch / 2.0;
    for (int i = 0; i < kSides; ++i) {
        const double a0 = 2.0 * std::numbers::pi * i / kSides;
        const double a1 = 2.0 * std::numbers::pi * (i + 1) / kSides;
        auto rim = [&](double a, double z) {
            return Point(cx + kBore / 2.0 * std::cos(a), cy + kBore / 2.0 * std::sin(a), z);
        };
        auto border = [&](double a, double z) {
            const double c = std::cos(a), s = std::sin(a);
            const double t = half / std::max(std::abs(c), std::abs(s));
            return Point(cx + t * c, cy + t * s, z);
        };
        AddQuad(faces, rim(a0, kThickness), border(a0, kThickness), border(a1, kThickness), rim(a1, kThickness));
        AddQuad(faces, rim(a1, 0.0), border(a1, 0.0), border(a0, 0.0), rim(a0, 0.0));
        AddQuad(faces, rim(a0, 0.0), rim(a1, 0.0), rim(a1, kThickness), rim(a0, kThickness));
    }
}

std::shared_ptr<CPolygonModel2> Plate()
{
    std::vector<CFace> faces;
    faces.reserve(static_cast<std::size_t>(kColumns * kRows * kSides * 6));
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) AddCell(faces, column * kPitch, row * kPitch);
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, std::move(faces)));
    return model;
}

// threads: 1, or 0 for the pool's default.
void HoleSearch(benchmark::State& state, int threads)
{
    const std::shared_ptr<CPolygonModel2> plate = Plate();
    std::size_t classified = 0;
    for (auto _ : state) {
        std::vector<hole> holes;
        for (const auto& object : plate->GetObjectList()) FindHoles(object, holes, 0.0, kHoleSearchTolerance);
        const auto geometry = plate->BuildCLGeometry(kHoleClCellSize, kHoleClTolerance, kHoleClTolerance,
                                                     std::make_shared<rv::progress>());
        ClassifyHoles(holes, *geometry, 0.0, threads);
        classified = holes.size();
        benchmark::DoNotOptimize(holes.data());
    }
    if (classified != static_cast<std::size_t>(kColumns * kRows)) throw std::runtime_error("holes missed");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kColumns * kRows);
    state.counters["holes"] = static_cast<double>(classified);
}

void BM_HoleSearchOneThread(benchmark::State& state)
{
    HoleSearch(state, 1);
}
BENCHMARK(BM_HoleSearchOneThread)->Unit(benchmark::kMillisecond);

void BM_HoleSearchAllThreads(benchmark::State& state)
{
    HoleSearch(state, 0);
}
BENCHMARK(BM_HoleSearchAllThreads)->Unit(benchmark::kMillisecond);

}  // namespace
