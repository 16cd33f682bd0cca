// Joining a drawing's open pieces into outlines (ChainPolylines at the
// metric join tolerance 0.0254 mm, ends bridged up to 8 tol, as the DXF
// import calls it), with inputs of the size real drawings reach:
//
// BM_Holes: a 1000 × 1000 mm plate of four LINEs with holes of Ø10 mm, each
// drawn as 40 LINEs (20,004 segments for 500 holes). With far = 1, one short
// LINE lies at (100000, 100000), as a stray entity or a title block far from
// the part: the time must stay within 1.2× of the drawing without it.
// Argument 5000 gives 200,004 segments.
// BM_LongLine: the plate of 500 holes with one stray LINE 10^n mm long
// (n = 8, 9, 20): time and memory as without it (BM_Holes/500/0).
// BM_FineCircle: a circle of radius 20 mm drawn as n LINEs (62,831 of
// 0.002 mm, 125,663 of 0.001 mm): the time grows with the pieces.
// BM_Hatch: 8,000 parallel LINEs 0.1 mm apart, 800 mm long, across a
// rectangle of four LINEs whose sides they end on.
// BM_SmallDrawing: a 100 × 60 plate of LINEs with a bore and a slot of
// ARCs flattened as the DXF reader does, an axis through them and a
// leader: a typical part drawing of 770 segments.
// BM_PerforatedPlate: a perforated panel as a DXF file, opened and made
// into a plate as the extrusion command does (ReadDrawingContours, then
// MakeExtrudedModel 2 mm thick): a square plate of four LINEs with n
// CIRCLEs of Ø0.6 mm at a pitch of 1 mm (10,000 and 99,856 = 316²). The
// time must grow about linearly with the holes; run one size alone under
// /usr/bin/time -v for its peak memory. Counters: the seconds of reading
// and of extrusion, the outlines read and the faces made.
// BM_SvgParts: SVG drawings in millimetres read as the extrusion command
// reads them (ReadDrawingContours): n parts 60 × 40 mm at a pitch of 80 mm,
// each a rect with corners of radius 3, a circle Ø8 and a slot 20 × 8 of a
// path with arcs; one part alone (a drawing less than 139 mm across) and
// 16² parts on a sheet. BM_SvgPerforated: the perforated panel as SVG, a
// square of n circles Ø0.6 at a pitch of 1 mm (10,000: a drawing 101 mm
// across). Counters: the seconds of reading per run and the points read.
// BM_FeatureChains: a nested sheet of n parts 10 × 10 mm of four LINEs at a
// pitch of 20 mm (16², 32², 64²), each with a lug on its right side (a LINE
// out 4, an ARC r 1 flattened as the DXF reader does it, a LINE back that
// stops 1 mm short of the side: a gap told by the feature rule's search out
// to 128 tol) and the letters F, H and T 2.5 high standing on its top side
// in LINEs (their stems held by the side, their tops 2.5 out: searched and
// found no gap). The time per part must not grow with the parts.
// BM_LibraryDrawings: the first 100 drawings (by path) of LibreCAD's part
// library (Debian librecad-data), read once and joined as the DXF import
// joins them, each run joining them all (skipped when it is not
// installed); the time per drawing is the run's time / 100.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rv/dxf_reader.h"
#include "rv/polyline.h"
#include "rv/polyline_chain.h"
#include "rv/str.h"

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

// An arc about (cx, cy) from a0 to a1 (degrees, counter-clockwise), in as
// many chords as the DXF reader flattens it into at 0.001 mm.
CPolyline Arc(double cx, double cy, double r, double a0, double a1)
{
    const double sweep = (a1 - a0) * std::numbers::pi / 180;
    const int chords = static_cast<int>(std::ceil(sweep / std::acos(1 - 0.001 / r)));
    CPolyline arc;
    for (int k = 0; k <= chords; ++k) {
        const double a = a0 * std::numbers::pi / 180 + sweep * k / chords;
        arc.Add(Point(cx + r * std::cos(a), cy + r * std::sin(a), 0));
    }
    return arc;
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

void BM_LongLine(benchmark::State& state)
{
    std::vector<CPolyline> pieces = Plate(500, false);
    pieces.push_back(Line(-10, 500, std::pow(10.0, static_cast<double>(state.range(0))), 510));
    state.counters["outlines"] = static_cast<double>(ChainEveryRun(state, pieces));
}
BENCHMARK(BM_LongLine)->Arg(8)->Arg(9)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_FineCircle(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<CPolyline> pieces;
    for (int k = 0; k < n; ++k) {
        const double a0 = 2 * std::numbers::pi * k / n, a1 = 2 * std::numbers::pi * (k + 1) / n;
        pieces.push_back(Line(20 * std::cos(a0), 20 * std::sin(a0), 20 * std::cos(a1), 20 * std::sin(a1)));
    }
    state.counters["outlines"] = static_cast<double>(ChainEveryRun(state, pieces));
}
BENCHMARK(BM_FineCircle)->Arg(62831)->Arg(125663)->Unit(benchmark::kMillisecond);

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

void BM_SmallDrawing(benchmark::State& state)
{
    std::vector<CPolyline> pieces = {Line(0, 0, 100, 0),     Line(100, 0, 100, 60),  Line(100, 60, 0, 60),
                                     Line(0, 60, 0, 0),      Arc(25, 30, 10, 0, 180), Arc(25, 30, 10, 180, 360),
                                     Line(55, 25, 80, 25),   Arc(80, 30, 5, -90, 90), Line(80, 35, 55, 35),
                                     Arc(55, 30, 5, 90, 270), Line(-5, 30, 105, 30),  Line(25, 45, 40, 70)};
    std::size_t segments = 0;
    for (const CPolyline& p : pieces) segments += static_cast<std::size_t>(p.Size() - 1);
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["outlines"] = static_cast<double>(ChainEveryRun(state, pieces));
}
BENCHMARK(BM_SmallDrawing)->Unit(benchmark::kMillisecond);

void BM_FeatureChains(benchmark::State& state)
{
    const int perRow = static_cast<int>(state.range(0));
    std::vector<CPolyline> pieces;
    for (int i = 0; i < perRow * perRow; ++i) {
        const double x = 20.0 * (i % perRow), y = 20.0 * (i / perRow);
        for (const CPolyline& side : {Line(x, y, x + 10, y), Line(x + 10, y, x + 10, y + 10),
                                      Line(x + 10, y + 10, x, y + 10), Line(x, y + 10, x, y)})
            pieces.push_back(side);
        pieces.push_back(Line(x + 10, y + 4, x + 14, y + 4));
        pieces.push_back(Arc(x + 14, y + 5, 1, -90, 90));
        pieces.push_back(Line(x + 14, y + 6, x + 11, y + 6));
        // F, H and T 2.5 high on the top side, from x + 1.
        const auto stroke = [&](double x0, double y0, double x1, double y1) {
            const double h = 2.5, left = x + 1, base = y + 10;
            pieces.push_back(Line(left + x0 * h, base + y0 * h, left + x1 * h, base + y1 * h));
        };
        stroke(0, 0, 0, 1);
        stroke(0.12, 1, 0.72, 1);
        stroke(0.12, 0.52, 0.56, 0.52);
        stroke(1.2, 0, 1.2, 1);
        stroke(1.8, 0, 1.8, 1);
        stroke(1.2, 0.52, 1.68, 0.52);
        stroke(2.2, 1, 3, 1);
        stroke(2.6, 0, 2.6, 0.9);
    }
    std::size_t segments = 0;
    for (const CPolyline& p : pieces) segments += static_cast<std::size_t>(p.Size() - 1);
    int nearPieces = 0;
    for (auto _ : state) {
        std::vector<CPolyline> open = pieces, closed;
        ChainReport report;
        ChainPolylines(open, closed, kTol, kWidenings, &report);
        nearPieces = report.nearPieces;
        benchmark::DoNotOptimize(closed.data());
    }
    state.counters["parts"] = perRow * perRow;
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["near"] = nearPieces;
    state.counters["per_part"] = benchmark::Counter(static_cast<double>(perRow * perRow),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_FeatureChains)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// The perforated panel's DXF file (metric), written once per size into the
// temporary directory; its path.
std::string PerforatedPlateFile(int holes)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("rivelto_perforated_" + std::to_string(holes) + ".dxf");
    const int perRow = static_cast<int>(std::ceil(std::sqrt(holes)));
    const double size = perRow + 1.0;
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n";
    const auto line = [&text](double x0, double y0, double x1, double y1) {
        text += fmt::format("0\nLINE\n8\n0\n10\n{}\n20\n{}\n11\n{}\n21\n{}\n", x0, y0, x1, y1);
    };
    line(0, 0, size, 0);
    line(size, 0, size, size);
    line(size, size, 0, size);
    line(0, size, 0, 0);
    for (int h = 0; h < holes; ++h)
        text += fmt::format("0\nCIRCLE\n8\n0\n10\n{}\n20\n{}\n30\n0\n40\n0.3\n", 1 + h % perRow, 1 + h / perRow);
    text += "0\nENDSEC\n0\nEOF\n";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

void BM_PerforatedPlate(benchmark::State& state)
{
    const std::string path = PerforatedPlateFile(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double readSeconds = 0, extrudeSeconds = 0;
    std::size_t outlines = 0, faces = 0;
    spdlog::set_level(spdlog::level::warn);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DrawingContours drawing;
        const std::string failure = ReadDrawingContours(path, drawing);
        const Clock::time_point read = Clock::now();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        const std::shared_ptr<CPolygonModel2> model = MakeExtrudedModel(drawing.closed, 2.0);
        benchmark::DoNotOptimize(model.get());
        readSeconds += std::chrono::duration<double>(read - start).count();
        extrudeSeconds += std::chrono::duration<double>(Clock::now() - read).count();
        outlines = drawing.closed.size();
        faces = model ? model->TriangleCount() : 0;
    }
    spdlog::set_level(spdlog::level::info);
    std::filesystem::remove(path);
    state.counters["read_s"] = benchmark::Counter(readSeconds, benchmark::Counter::kAvgIterations);
    state.counters["extrude_s"] = benchmark::Counter(extrudeSeconds, benchmark::Counter::kAvgIterations);
    state.counters["outlines"] = static_cast<double>(outlines);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_PerforatedPlate)->Arg(10000)->Arg(99856)->Iterations(1)->Unit(benchmark::kSecond);

// Writes an SVG drawing in millimetres (its body) into the temporary
// directory; its path.
std::string SvgFile(const std::string& name, double width, double height, const std::string& body)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("rivelto_" + name + ".svg");
    std::ofstream(path, std::ios::binary) << fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}mm\" height=\"{1}mm\" viewBox=\"0 0 {0} {1}\">{2}</svg>",
        width, height, body);
    return path.string();
}

// Reads the file as the extrusion command does, every run.
void ReadSvgEveryRun(benchmark::State& state, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    std::size_t points = 0;
    spdlog::set_level(spdlog::level::warn);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DrawingContours drawing;
        const std::string failure = ReadDrawingContours(path, drawing);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        points = 0;
        for (const CPolyline& outline : drawing.closed) points += static_cast<std::size_t>(outline.Size());
    }
    spdlog::set_level(spdlog::level::info);
    std::filesystem::remove(path);
    state.counters["read_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
    state.counters["points"] = static_cast<double>(points);
}

void BM_SvgParts(benchmark::State& state)
{
    const int perRow = static_cast<int>(state.range(0));
    std::string body;
    for (int i = 0; i < perRow * perRow; ++i) {
        const double x = 10 + 80 * (i % perRow), y = 10 + 80 * (i / perRow);
        body += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"60\" height=\"40\" rx=\"3\"/>", x, y);
        body += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"4\"/>", x + 15, y + 20);
        body += fmt::format("<path d=\"M{} {}h12a4 4 0 0 1 0 8h-12a4 4 0 0 1 0-8z\"/>", x + 30, y + 16);
    }
    ReadSvgEveryRun(state, SvgFile("svg_parts", 80.0 * perRow, 80.0 * perRow, body));
}
BENCHMARK(BM_SvgParts)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SvgPerforated(benchmark::State& state)
{
    const int holes = static_cast<int>(state.range(0));
    const int perRow = static_cast<int>(std::ceil(std::sqrt(holes)));
    const double size = perRow + 1.0;
    std::string body = fmt::format("<rect width=\"{0}\" height=\"{0}\"/>", size);
    for (int h = 0; h < holes; ++h)
        body += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"0.3\"/>", 1 + h % perRow, 1 + h / perRow);
    ReadSvgEveryRun(state, SvgFile("svg_perforated", size, size, body));
}
BENCHMARK(BM_SvgPerforated)->Arg(10000)->Unit(benchmark::kMillisecond);

// A drawing's pieces as the DXF import hands them to ChainPolylines: the
// polylines of every layer reduced at tol / 5, the open ones apart from
// those whose ends meet.
struct Drawing {
    std::vector<CPolyline> open, closed;
    double tol = 0.001;
};

std::vector<Drawing> LibraryDrawings(std::size_t count)
{
    std::vector<std::string> paths;
    const std::filesystem::path library = "/usr/share/librecad/library";
    if (!std::filesystem::is_directory(library)) return {};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library))
        if (entry.path().extension() == ".dxf") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    paths.resize(std::min(paths.size(), count));
    std::vector<Drawing> drawings;
    spdlog::set_level(spdlog::level::warn);  // the reader logs its sections
    for (const std::string& path : paths) {
        DxfReader reader(true);
        if (!reader.ReadFile(ToWide(path))) continue;
        Drawing d;
        d.tol = reader.UnitsKnown() && reader.IsMetric() ? 0.0254 : 0.001;
        for (const DxfBlock& layer : reader.Layers())
            for (CPolyline polyline : layer.polylines) {
                polyline.Reduce(d.tol / 5);
                const bool meet = polyline.Size() > 0 && polyline.First().Distance(polyline.Last()) <= 1e-5;
                (meet ? d.closed : d.open).push_back(std::move(polyline));
            }
        drawings.push_back(std::move(d));
    }
    spdlog::set_level(spdlog::level::info);
    return drawings;
}

void BM_LibraryDrawings(benchmark::State& state)
{
    const std::vector<Drawing> drawings = LibraryDrawings(100);
    if (drawings.empty()) {
        state.SkipWithError("LibreCAD's part library is not installed");
        return;
    }
    for (auto _ : state)
        for (const Drawing& d : drawings) {
            std::vector<CPolyline> open = d.open, closed = d.closed;
            ChainPolylines(open, closed, d.tol, kWidenings);
            benchmark::DoNotOptimize(closed.data());
        }
    state.counters["drawings"] = static_cast<double>(drawings.size());
}
BENCHMARK(BM_LibraryDrawings)->Unit(benchmark::kMillisecond);

}  // namespace
