// What the set-up's part check costs beside the calculation it checks: the
// calculation of one toolpath in a set-up over a terrain of 1,001,000
// triangles (1,001 x 500 cells over 150 x 100 mm: rolling hills 3 to 22 mm
// high) in a block of 150 x 100 x 30 mm, every toolpath at tolerance
// 0.02 mm:
//   BM_FacingTheTop: facing 1 mm off the block's top, flat 6 mm, stepover
//     3, the block's top standing 8 mm above the part (every move clear of
//     it);
//   BM_ContourRoundThePart: a contour round the terrain's outline, flat
//     6 mm, stepdown 5, down to the block's bottom: every lap grazes the
//     part's rim, where the check must drop its cutter all along;
//   BM_ContourRoundThePartAtTheLeastTolerance: the same contour at 0.001
//     mm, the least tolerance an operation holds.
// Each reports wall and CPU seconds (all threads) of the whole
// calculation: the cutting surface, the toolpath and the check of its
// moves against the part (cpu_s: CPU seconds per calculation). Compare with
// the same benchmark built from a version without the check.
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/machine_op.h"
#include "camlib/op_contour.h"
#include "camlib/op_face.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/polylinef.h"
#include "rv/progress.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kLength = 150.0, kWidth = 100.0, kBlockTop = 30.0;
constexpr int kCellsX = 1001, kCellsY = 500;
constexpr double kTolerance = 0.02;

double Height(double x, double y)
{
    return 12.5 + 6.0 * std::sin(x / 17.0) * std::cos(y / 11.0) + 2.0 * std::sin(0.45 * x + 0.3 * y);
}

std::shared_ptr<CAMGeometry> Terrain()
{
    const double dx = kLength / kCellsX, dy = kWidth / kCellsY;
    const auto at = [&](int i, int j) { return Point(i * dx, j * dy, Height(i * dx, j * dy)); };
    std::vector<CFace> faces;
    faces.reserve(2 * static_cast<std::size_t>(kCellsX) * kCellsY);
    const auto add = [&](const Point& a, const Point& b, const Point& c) {
        Point n = (b - a).Cross(c - a);
        if (n.TryMakeUnit()) faces.emplace_back(a, b, c, n);
    };
    for (int j = 0; j < kCellsY; ++j) {
        for (int i = 0; i < kCellsX; ++i) {
            add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, MeshKind::Part)));
    return part;
}

const std::shared_ptr<CAMGeometry>& Part()
{
    static const std::shared_ptr<CAMGeometry> part = Terrain();
    return part;
}

std::shared_ptr<CTool> FlatTool(double diameter)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(diameter);
    tool->SetShaftDiameter(diameter);
    tool->SetFluteLength(45.0);
    tool->SetOverallLength(75.0);
    return tool;
}

std::shared_ptr<CMachineOp> Facing()
{
    auto op = std::make_shared<rvOpFace>();
    FacingParameters p;
    p.tool = FlatTool(6.0);
    p.feedrate = 1500.0;
    p.plungerate = 400.0;
    p.tolerance = kTolerance;
    p.stepover = 3.0;
    p.stepdown = 1.0;
    p.maxDepth = 1.0;
    op->SetParameters(p);
    return op;
}

std::shared_ptr<CMachineOp> ContourRoundAt(double tolerance)
{
    auto op = std::make_shared<rvOpContour>();
    op->SetTool(FlatTool(6.0));
    op->SetTolerance(Dimension::MM(tolerance));
    op->SetStepdown(Dimension::MM(5.0));
    CPolylinef loop;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {kLength, 0.0}, {kLength, kWidth}, {0.0, kWidth}, {0.0, 0.0}})
        loop.Add(x, y, 0.0);
    ContourSelection picked(loop);
    picked.flip = true;
    op->AddContour(picked);
    return op;
}

std::shared_ptr<CMachineOp> ContourRound()
{
    return ContourRoundAt(kTolerance);
}

std::shared_ptr<CMachineOp> ContourRoundAtTheLeastTolerance()
{
    return ContourRoundAt(0.001);
}

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Calculates the toolpath in a set-up over the terrain, its block grown 8 mm
// round it for the contour's laps; aborts on a failure or a toolpath left
// out, which would make the times meaningless.
void Calculate(benchmark::State& state, std::shared_ptr<CMachineOp> (*make)())
{
    const std::shared_ptr<CAMGeometry>& part = Part();
    double cpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        cam_setup setup(L"Top");
        setup.SetStock(MakeRectStock(Point(-8, -8, 0), Point(kLength + 8, kWidth + 8, kBlockTop)));
        setup.SetMaxDepth(kBlockTop);
        const std::shared_ptr<CMachineOp> op = make();
        setup.AddOperation(op);
        std::shared_ptr<CAMGeometry> copy = part->Clone();
        state.ResumeTiming();
        const double start = ProcessSeconds();
        int code = -1;
        std::wstring message;
        const bool ok = setup.Calculate(copy, MakeProgress(), &code, &message);
        cpu += ProcessSeconds() - start;
        if (!ok || !setup.WhyLeftOut(*op).empty()) {
            std::fprintf(stderr, "the calculation failed or left its toolpath out\n");
            std::abort();
        }
        benchmark::DoNotOptimize(op->IsDirty());
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_FacingTheTop(benchmark::State& state)
{
    Calculate(state, Facing);
}

void BM_ContourRoundThePart(benchmark::State& state)
{
    Calculate(state, ContourRound);
}

void BM_ContourRoundThePartAtTheLeastTolerance(benchmark::State& state)
{
    Calculate(state, ContourRoundAtTheLeastTolerance);
}

BENCHMARK(BM_FacingTheTop)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ContourRoundThePart)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ContourRoundThePartAtTheLeastTolerance)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
