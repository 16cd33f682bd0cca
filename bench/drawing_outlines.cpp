// Joining a drawing's open pieces into outlines (ChainPolylines at the
// metric join tolerance 0.0254 mm, ends bridged up to 8 tol, as the DXF
// import calls it), with inputs of the size real drawings reach:
//
// BM_Holes: a 1000 × 1000 mm plate of four LINEs with holes of Ø10 mm, each
// drawn as 40 LINEs (20,004 segments for 500 holes). With far = 1, one short
// LINE lies at (100000, 100000), as a stray entity or a title block far from
// the part: the time must stay within 1.2× of the drawing without it.
// Argument 5000 gives 200,004 segments.
// BM_Hatch: 8,000 parallel LINEs 0.1 mm apart, 800 mm long, across a
// rectangle of four LINEs whose sides they end on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "rv/polyline.h"
#include "rv/polyline_chain.h"

namespace {

constexpr double kTol = 0.0254;
constexpr int kWidenings = 3;

CPolyline Line(double x0, double y0, double x1, double y1)
{
    CPolyline line;
    line.Add(Point(x0, y0, 0));
    line.Add(Point(x1, y1, 0));
    return line;
}

std::vector<CPolyline> Plate(int holes, bool far)
{
    const double size = 1000;
    std::vector<CPolyline> pieces = {Line(0, 0, size, 0), Line(size, 0, size, size), Line(size, size, 0, size),
                                     Line(0, size, 0, 0)};
    const int perRow = static_cast<int>(std::ceil(std::sqrt(holes)));
    const double pitch = size / (perRow + 1);
    for (int h = 0; h < holes; ++h) {
        const double cx = pitch * (1 + h % perRow), cy = pitch * (1 + h / perRow);
        for (int k = 0; k < 40; ++k) {
            const double a0 = 2 * std::numbers::pi * k / 40, a1 = 2 * std::numbers::pi * (k + 1) / 40;
            pieces.push_back(Line(cx + 5 * std::cos(a0), cy + 5 * std::sin(a0), cx + 5 * std::cos(a1),
                                  cy + 5 * std::sin(a1)));
        }
    }
    if (far) pieces.push_back(Line(100000, 100000, 100001, 100000));
    return pieces;
}

// Joins a copy of the pieces once a run; the number of outlines joined.
std::size_t ChainEveryRun(benchmark::State& state, const std::vector<CPolyline>& pieces)
{
    std::size_t outlines = 0;
    for (auto _ : state) {
        std::vector<CPolyline> open = pieces, closed;
        ChainPolylines(open, closed, kTol, kWidenings);
        outlines = closed.size();
        benchmark::DoNotOptimize(closed.data());
    }
    return outlines;
}

void BM_Holes(benchmark::State& state)
{
    const std::vector<CPolyline> pieces = Plate(static_cast<int>(state.range(0)), state.range(1) != 0);
    const std::size_t outlines = ChainEveryRun(state, pieces);
    state.counters["segments"] = static_cast<double>(pieces.size());
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_Holes)->Args({500, 0})->Args({500, 1})->Args({5000, 0})->Unit(benchmark::kMillisecond);

void BM_Hatch(benchmark::State& state)
{
    const int lines = 8000;
    const double pitch = 0.1, width = 800, height = pitch * (lines + 1);
    std::vector<CPolyline> pieces = {Line(0, 0, width, 0), Line(width, 0, width, height),
                                     Line(width, height, 0, height), Line(0, height, 0, 0)};
    for (int k = 1; k <= lines; ++k) pieces.push_back(Line(0, pitch * k, width, pitch * k));
    const std::size_t outlines = ChainEveryRun(state, pieces);
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_Hatch)->Unit(benchmark::kMillisecond);

}  // namespace
