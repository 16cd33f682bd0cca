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
#include "rv/bounding_box.h"
#include "rv/polylinef.h"
#include "support/bench_job.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

using namespace rivelto::bench;

constexpr double kLength = 150.0, kWidth = 100.0, kBlockTop = 30.0;
constexpr int kCellsX = 1001, kCellsY = 500;
constexpr double kTolerance = 0.02;

double Height(double x, double y)
{
    return 12.5 + 6.0 * std::sin(x / 17.0) * std::cos(y / 11.0) + 2.0 * std::sin(0.45 * x + 0.3 * y);
}

const std::shared_ptr<CAMGeometry>& Part()
{
    static const std::shared_ptr<CAMGeometry> part = PartOf(HeightField(kCellsX, kCellsY, kLength, kWidth, Height));
    return part;
}

std::shared_ptr<CMachineOp> Facing()
{
    return FacingTheTop(kTolerance);
}

std::shared_ptr<CMachineOp> ContourRoundAt(double tolerance)
{
    auto op = std::make_shared<rvOpContour>();
    op->SetTool(EndMill(6.0, false));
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
        const std::shared_ptr<CMachineOp> op = make();
        FillSetup(setup, BoundingBox(Point(-8, -8, 0), Point(kLength + 8, kWidth + 8, kBlockTop)), {op});
        std::shared_ptr<CAMGeometry> copy = part->Clone();
        state.ResumeTiming();
        const double start = ProcessCpuSeconds();
        CalculateOrAbort(setup, std::move(copy));
        cpu += ProcessCpuSeconds() - start;
        if (!setup.WhyLeftOut(*op).empty()) {
            std::fprintf(stderr, "the calculation left its toolpath out\n");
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
