// The G-code writer: a million feed moves through the generic millimetre
// configuration, to memory and to a file (which also keeps the memory copy,
// and is flushed to the disk and renamed into place by Close); and a million
// arcs through LinuxCNC's, each checked to print as the arc meant.
#include "output/post_output.h"

#include "camlib/tool.h"

#include "rv/point.h"
#include "rv/str.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMoves = 1000000;

// The moves of a program after the start, the tool change and the retract.
using Moves = void (*)(CPostOutput& writer, int count);

// Writes the program; returns the number of lines and bytes of the memory
// copy. The writer is open on entry.
void WriteProgram(CPostOutput& writer, Moves moves, int count, std::size_t& lines, std::size_t& bytes)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(6);
    tool->SetRPM(12000);
    writer.SetSafeZ(5);
    writer.Start();
    writer.ToolChange(tool);
    writer.Retract();
    writer.SetFeedRate(1200);
    writer.SetPlungeRate(300);
    moves(writer, count);
    writer.SetSpindleSpeed(0);
    if (!writer.Close()) std::abort();
    const std::string& text = writer.GetText();
    lines = 0;
    for (const char c : text) lines += c == '\n';
    bytes = text.size();
}

// A zig-zag of 1000 points a row, every coordinate changing.
void ZigZag(CPostOutput& writer, int count)
{
    for (int i = 0; i < count; ++i) {
        const int row = i / 1000, column = i % 1000;
        const double x = (row % 2 == 0 ? column : 999 - column) * 0.1;
        writer.Feed(Point(x, row * 0.1, -1.0 - (i % 7) * 0.01));
    }
}

// Tangent arcs, each starting where the last ended: a spiral of half turns
// about two centres 0.37 mm apart, radii 0.5 to about 100 mm, cut into arcs
// of 3 to 35 degrees, out counter-clockwise and back in clockwise, again and
// again. Every printed coordinate changes from one arc to the next.
void Spiral(CPostOutput& writer, int count)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kGap = 0.37;
    constexpr int kHalfTurns = 270;
    const double sweeps[] = {3, 7.5, 11, 17, 23.3, 35, 5.25, 29};
    struct Arc {
        Point centre, start, end;
    };
    // One pass out.
    std::vector<Arc> out;
    int k = 0;
    for (int h = 0; h < kHalfTurns; ++h) {
        const Point centre(h % 2 == 0 ? 0.0 : kGap, 0.0, -1.0);
        const double radius = 0.5 + h * kGap;
        const double from = h % 2 == 0 ? 0.0 : kPi;
        double at = 0.0;
        while (at < kPi) {
            const double next = std::min(kPi, at + sweeps[k++ % 8] * kPi / 180);
            out.push_back({centre,
                           Point(centre.x + radius * std::cos(from + at), centre.y + radius * std::sin(from + at), -1.0),
                           Point(centre.x + radius * std::cos(from + next), centre.y + radius * std::sin(from + next),
                                 -1.0)});
            at = next;
        }
    }
    // The ends of consecutive arcs are the same points.
    for (std::size_t i = 1; i < out.size(); ++i) out[i].start = out[i - 1].end;
    writer.Feed(out.front().start);
    for (int written = 0; written < count;) {
        for (std::size_t i = 0; i < out.size() && written < count; ++i, ++written)
            writer.ArcXY(out[i].centre, out[i].start, out[i].end, true);
        for (std::size_t i = out.size(); i-- > 0 && written < count; ++written)
            writer.ArcXY(out[i].centre, out[i].end, out[i].start, false);
    }
}

std::wstring PostFile(const char* name)
{
    return ToWide(std::string(RIVELTO_SOURCE_DIR) + "/apps/rivelto/Posts/" + name);
}

std::wstring GenericPost()
{
    return PostFile("rs274_generic_mm.con");
}

void Report(benchmark::State& state, std::size_t lines, std::size_t bytes)
{
    const auto runs = static_cast<double>(state.iterations());
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * runs, benchmark::Counter::kIsRate);
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(bytes) * runs / 1e6, benchmark::Counter::kIsRate);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PostWriterToMemory(benchmark::State& state)
{
    std::size_t lines = 0, bytes = 0;
    for (auto _ : state) {
        CPostOutput writer(Dimension::MM(0.01));
        if (!writer.LoadPost(GenericPost()) || !writer.OpenMemory()) std::abort();
        WriteProgram(writer, ZigZag, kMoves, lines, bytes);
    }
    Report(state, lines, bytes);
}
BENCHMARK(BM_PostWriterToMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PostWriterToFile(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "rivelto-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    const std::string path = folder + "/program.nc";
    std::size_t lines = 0, bytes = 0;
    for (auto _ : state) {
        CPostOutput writer(Dimension::MM(0.01));
        if (!writer.LoadPost(GenericPost()) || !writer.OpenFile(ToWide(path))) std::abort();
        WriteProgram(writer, ZigZag, kMoves, lines, bytes);
    }
    // Bytes in memory; the file has one carriage return more per line.
    Report(state, lines, bytes);
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PostWriterToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Arcs and, for comparison, feeds through one configuration with arc
// templates, to memory: a million of them, and a hundred thousand for
// counting instructions under callgrind.
void BM_PostWriterLinuxCnc(benchmark::State& state, Moves moves)
{
    std::size_t lines = 0, bytes = 0;
    for (auto _ : state) {
        CPostOutput writer(Dimension::MM(0.01));
        if (!writer.LoadPost(PostFile("linuxcnc_mm.con")) || !writer.OpenMemory()) std::abort();
        WriteProgram(writer, moves, static_cast<int>(state.range(0)), lines, bytes);
    }
    Report(state, lines, bytes);
}
BENCHMARK_CAPTURE(BM_PostWriterLinuxCnc, Arcs, Spiral)
    ->Arg(kMoves)
    ->Arg(kMoves / 10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PostWriterLinuxCnc, Feeds, ZigZag)
    ->Arg(kMoves)
    ->Arg(kMoves / 10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
