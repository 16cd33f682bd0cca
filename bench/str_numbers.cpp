// Numbers as text: what the G-code writer and the job reader do per value.
#include "rv/dimension.h"
#include "rv/str.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FormatNumber(benchmark::State& state)
{
    double value = -1234.56789;
    for (auto _ : state) {
        std::string text = formatNumber(value, 4);
        benchmark::DoNotOptimize(text);
        value += 0.001;
    }
}
BENCHMARK(BM_FormatNumber);

void BM_ParseNumber(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ParseNumber("  -1234.5678e-1"));
}
BENCHMARK(BM_ParseNumber);

void BM_DimensionToString(benchmark::State& state)
{
    const Dimension d = Dimension::Inch(1.25);
    for (auto _ : state) {
        std::string text = d.ToString(4, true);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DimensionToString);

void BM_DimensionFromString(benchmark::State& state)
{
    const std::string text = "1.2500 in";
    Dimension d = Dimension::MM(0.0);
    for (auto _ : state) benchmark::DoNotOptimize(d.FromString(text, false));
}
BENCHMARK(BM_DimensionFromString);

void BM_WideToUtf8(benchmark::State& state)
{
    const std::wstring text = L"C:/Jobs/Fr\u00E4sen/Tasche \u00D8 6 mm.json";
    std::string out;
    for (auto _ : state) {
        WideToUtf8(out, text);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WideToUtf8);

}  // namespace
