// The 2-D cut-out of a large plate full of holes: 1000 × 600 × 10 mm on
// the floor with 400 through holes of Ø8 (32-gon walls) in a grid of 25 by
// 16, cut out with a flat end mill (tolerance 0.025 mm, stepdown 2.5 mm,
// plunged), the stock flush with the plate and 5 mm machined round it, as a
// user's set-up calculates it: the cutter-location net, the contours traced
// on it, the paths round the openings and the passes. The Ø3.175 cutter's
// net traces every hole; the Ø7.5 cutter's passes over them (1/4 mm of
// room each side), so that the paths round them come from the openings
// alone.
//
// BM_CutoutOpenings/<cutter, µm>/<threads>: seconds per calculation.
// Counters: the process's CPU seconds per calculation (all threads),
// whether the cut-out left an opening uncut (noticed) and the FNV-1a hash
// of the moves (moves_fnv: the same before and after a change that must
// leave the toolpath as it was).
//
// BM_CutoutFineHole/<sides>/<threads>/<whole stock>: a Ø3.6 hole of 1,024
// to 8,192 sides in a 40 × 30 × 10 plate, cut out with 1/8 inch as above,
// the whole stock machined (1) or 5 mm round the part (0, where the set-up
// first traces the part's outline for its region): the cut-out takes about
// as long whatever the sides.
//
// BM_CutoutMeshedHole/<sides>/<threads>/<mesher>: a Ø3.6 hole of 1,024 to
// 16,384 sides in the middle of a 30 × 30 × 10 plate meshed as another
// program would (0: the top and bottom faces a Delaunay triangulation with
// points inside, the hole's wall too, rolled out flat; 1: 10 mm tiles
// fanned from their corners, the hole in a strip; 2: the Delaunay faces,
// the wall in quads, written as floats 500 mm from the origin; 3: the
// faces the Delaunay triangulation of their borders alone, the plate's
// sides split in eight, the wall in quads: 32,896 triangles at 8,192
// sides), cut out with 1/8 inch as above, the whole stock machined: the
// time grows no faster than the sides.
//
// BM_CutoutDensePlate/<triangles, thousands>/<threads>: a 200 × 120 × 10
// plate with four Ø20 through holes whose walls have as many sides as make
// up the triangles (24 a side of a hole: its wall and the fans of its top
// and bottom tiles), cut out with 1/8 inch as above; from 100,000 to
// 1,000,000 triangles, to show how the time grows. Counters as above and
// the process's peak resident memory (MB, so far: run one size a process,
// `--benchmark_filter=BM_CutoutDensePlate/300/`, for its own peak).
// BM_CutoutTiledPlate/<triangles, thousands>/<threads>: the same plate
// meshed another way: 20 mm tiles each fanned from a corner over points
// along its sides, the holes (each with a 54th as many sides as the plate
// has triangles) in strips from their polygons to the 40 mm blocks of
// tiles round them.
//
// BM_CutoutOpenedHole/<sides>/<threads>/<mesher>: a Ø3.6 hole of 1,024 to
// 16,384 sides in the middle of a 30 × 30 × 10 plate meshed as other
// programs mesh it (0: the faces the conforming Delaunay triangulation of
// their borders, the plate's sides split in eight, the wall in quads:
// 32,896 triangles at 8,192 sides; 1: the faces fanned from the plate's
// corners), opened as the STL command opens a file of those triangles
// (floats, welded on its 2.5 µm grid, every triangle two of whose corners
// fall together dropped, which leaves a finely meshed curve with cracks
// and gaps), cut out with 1/8 inch as above, the whole stock machined:
// about as long as the bench's own meshes of the same size, whatever the
// mesher.
// BM_CutoutOpenedTiles/<triangles, thousands>/<threads>: the 100 × 60 × 10
// plate of hole_plate.h with its four Ø8 through holes, its 20 mm tiles
// each fanned from the same number of points round its square (the holes'
// tiles in strips to their polygons of as many sides: 54 triangles a
// point), opened as above, cut out as BM_CutoutDensePlate cuts its plate;
// 100,000 to 1,000,000 triangles, to show how the time grows. Counters as above, the triangles kept after welding and
// the peak memory (run one size a process for its own peak).
//
// BM_CutoutSlivers/<triangles, thousands>/<threads>/<mesher>: the 30 × 30
// × 10 plate with a Ø3.6 hole of 32,768 sides in its middle, cut out with
// 1/8 inch as BM_CutoutOpenings does (stock flush, 5 mm round the part),
// its faces meshed three ways to about that many triangles: 0, a Delaunay
// triangulation with points inside about as far apart as make up the
// count (well shaped but for the short fans onto the hole's sides); 1, fanned
// from the plate's corners (the count fixed by the sides: 131,080); 2, that
// fan split at random inner points, every split keeping the slivers as
// long as the fan's. The same shape costs about alike whatever the
// mesher, and the time and memory grow about as the triangles do.
// BM_FinishSlivers/<triangles, thousands>/<threads>/<mesher>: the same
// plates finished along X with a Ø3 ball, 0.5 mm apart at 0.025 mm, as a
// set-up calculates it: a 3-D toolpath dropping its cutter on the
// cutter-location grid of the slivers; its counters as above.
// Run one a process for its own peak memory, for example under
// `/usr/bin/time -v bench_cutout_openings --benchmark_filter='BM_CutoutSlivers/1500/4/2$'`.
//
// Pin it, for example `taskset -c 2-7 bench_cutout_openings`.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/op_cutout.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/point2d.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "support/plate_meshes.h"
#include "support/recording_output.h"

namespace {

constexpr double kSizeX = 1000.0, kSizeY = 600.0, kThickness = 10.0;
constexpr int kColumns = 25, kRows = 16;  // 400 holes, 40 × 37.5 apart
constexpr double kHoleDiameter = 8.0;
constexpr int kSides = 32;
// Each hole sits in a square tile of this half width in the top and the
// bottom faces.
constexpr double kTileHalf = 10.0;

struct Faces {
    std::vector<CFace> faces;

    // The triangle a, b, c facing `facing`.
    void Add(const Point& a, const Point& b, const Point& c, const Point& facing)
    {
        CFace face(a, b, c, facing);
        face.FixOrder();
        face.RecomputeNormal();
        faces.push_back(face);
    }
    void Quad(const Point& a, const Point& b, const Point& c, const Point& d, const Point& facing)
    {
        Add(a, b, c, facing);
        Add(a, c, d, facing);
    }
    // The plate's top (at thickness) and bottom between its tiles, cell by
    // cell of the tiles' lines xs × ys, those cells left out whose centre
    // inTile(x, y) places in a tile.
    template <class InTile>
    void BetweenTiles(std::vector<double> xs, std::vector<double> ys, double thickness, InTile inTile)
    {
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
                if (!(xs[i + 1] > xs[i]) || !(ys[j + 1] > ys[j])) continue;
                if (inTile(0.5 * (xs[i] + xs[i + 1]), 0.5 * (ys[j] + ys[j + 1]))) continue;
                for (const double z : {0.0, thickness})
                    Quad(Point(xs[i], ys[j], z), Point(xs[i + 1], ys[j], z), Point(xs[i + 1], ys[j + 1], z),
                         Point(xs[i], ys[j + 1], z), Point(0, 0, z > 0 ? 1 : -1));
            }
    }
};

Point OnCircle(double cx, double cy, int k, double z)
{
    const double a = 2.0 * std::numbers::pi * k / kSides;
    return Point(cx + 0.5 * kHoleDiameter * std::cos(a), cy + 0.5 * kHoleDiameter * std::sin(a), z);
}

// Where the ray from the hole's centre through corner k leaves its tile.
Point OnTile(double cx, double cy, int k, double z)
{
    const double a = 2.0 * std::numbers::pi * k / kSides;
    const double c = std::cos(a), s = std::sin(a);
    const double reach = kTileHalf / std::max(std::fabs(c), std::fabs(s));
    return Point(cx + reach * c, cy + reach * s, z);
}

std::shared_ptr<polygon_geometry> HoledPlate()
{
    Faces f;
    const Point up(0, 0, 1), down(0, 0, -1);
    // The outer walls.
    const Point corners[4] = {Point(0, 0, 0), Point(kSizeX, 0, 0), Point(kSizeX, kSizeY, 0), Point(0, kSizeY, 0)};
    for (int i = 0; i < 4; ++i) {
        const Point a = corners[i], b = corners[(i + 1) % 4];
        Point out(b.y - a.y, a.x - b.x, 0);
        out.TryMakeUnit();
        f.Quad(a, b, Point(b.x, b.y, kThickness), Point(a.x, a.y, kThickness), out);
    }
    // The holes: walls, and their tiles fanned between square and polygon.
    std::vector<double> xs = {0.0, kSizeX}, ys = {0.0, kSizeY};
    const double dx = kSizeX / kColumns, dy = kSizeY / kRows;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            const double cx = dx * (i + 0.5), cy = dy * (j + 0.5);
            for (int k = 0; k < kSides; ++k) {
                const Point a = OnCircle(cx, cy, k, 0), b = OnCircle(cx, cy, k + 1, 0);
                const Point centre(cx, cy, 0);
                Point inward = centre - (a + b) * 0.5;
                inward.TryMakeUnit();
                f.Quad(a, b, Point(b.x, b.y, kThickness), Point(a.x, a.y, kThickness), inward);
                for (const double z : {0.0, kThickness})
                    f.Quad(OnCircle(cx, cy, k, z), OnTile(cx, cy, k, z), OnTile(cx, cy, k + 1, z),
                           OnCircle(cx, cy, k + 1, z), z > 0 ? up : down);
            }
            xs.insert(xs.end(), {cx - kTileHalf, cx + kTileHalf});
            ys.insert(ys.end(), {cy - kTileHalf, cy + kTileHalf});
        }
    f.BetweenTiles(xs, ys, kThickness, [&](double cx, double cy) {
        const double fx = std::fmod(cx, dx) - 0.5 * dx, fy = std::fmod(cy, dy) - 0.5 * dy;
        return std::fabs(fx) < kTileHalf && std::fabs(fy) < kTileHalf;
    });
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(f.faces, MeshKind::Part)));
    return part;
}

// A plate sizeX × sizeY × kThickness with round through holes of the given
// radius and number of sides (a multiple of 8), each in a square tile of half width `tile`
// fanned between the square and the hole's polygon; the top and bottom
// between the tiles in rectangles of the tiles' lines.
struct RoundHoles {
    double sizeX, sizeY;
    std::vector<Point2d> centres;
    double radius, tile;
    int sides;
};

std::shared_ptr<polygon_geometry> RoundHolesPlate(const RoundHoles& p)
{
    Faces f;
    const Point up(0, 0, 1), down(0, 0, -1);
    const auto onCircle = [&](const Point2d& c, int k, double z) {
        const double a = 2.0 * std::numbers::pi * k / p.sides;
        return Point(c.x + p.radius * std::cos(a), c.y + p.radius * std::sin(a), z);
    };
    const auto onTile = [&](const Point2d& c, int k, double z) {
        const double a = 2.0 * std::numbers::pi * k / p.sides;
        const double cs = std::cos(a), sn = std::sin(a);
        const double reach = p.tile / std::max(std::fabs(cs), std::fabs(sn));
        return Point(c.x + reach * cs, c.y + reach * sn, z);
    };
    const Point corners[4] = {Point(0, 0, 0), Point(p.sizeX, 0, 0), Point(p.sizeX, p.sizeY, 0), Point(0, p.sizeY, 0)};
    for (int i = 0; i < 4; ++i) {
        const Point a = corners[i], b = corners[(i + 1) % 4];
        Point out(b.y - a.y, a.x - b.x, 0);
        out.TryMakeUnit();
        f.Quad(a, b, Point(b.x, b.y, kThickness), Point(a.x, a.y, kThickness), out);
    }
    std::vector<double> xs = {0.0, p.sizeX}, ys = {0.0, p.sizeY};
    for (const Point2d& c : p.centres) {
        for (int k = 0; k < p.sides; ++k) {
            const Point a = onCircle(c, k, 0), b = onCircle(c, k + 1, 0);
            Point inward = Point(c.x, c.y, 0) - (a + b) * 0.5;
            inward.TryMakeUnit();
            f.Quad(a, b, Point(b.x, b.y, kThickness), Point(a.x, a.y, kThickness), inward);
            for (const double z : {0.0, kThickness})
                f.Quad(onCircle(c, k, z), onTile(c, k, z), onTile(c, k + 1, z), onCircle(c, k + 1, z),
                       z > 0 ? up : down);
        }
        xs.insert(xs.end(), {c.x - p.tile, c.x + p.tile});
        ys.insert(ys.end(), {c.y - p.tile, c.y + p.tile});
    }
    f.BetweenTiles(xs, ys, kThickness, [&](double cx, double cy) {
        return std::any_of(p.centres.begin(), p.centres.end(), [&](const Point2d& c) {
            return std::fabs(cx - c.x) < p.tile && std::fabs(cy - c.y) < p.tile;
        });
    });
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(f.faces, MeshKind::Part)));
    return part;
}

// The dense plate: 200 × 120 with Ø20 holes centred 50 from its left and
// right sides and 30 from its front and back, in tiles 40 wide.
RoundHoles DensePlate(int sides)
{
    return {200.0, 120.0, {{50, 30}, {150, 30}, {50, 90}, {150, 90}}, 10.0, 20.0, sides};
}

// The fine hole: a Ø3.6 hole in the middle of a 40 × 30 plate.
RoundHoles FineHole(int sides)
{
    return {40.0, 30.0, {{20, 15}}, 1.8, 10.0, sides};
}

// The triangles as one part.
std::shared_ptr<polygon_geometry> PartOf(const std::vector<camlib::test::Triangle>& triangles)
{
    std::vector<CFace> faces;
    faces.reserve(triangles.size());
    for (const camlib::test::Triangle& t : triangles) {
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        n.TryMakeUnit();
        faces.emplace_back(t[0], t[1], t[2], n);
    }
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, MeshKind::Part)));
    return part;
}

// Peak resident memory of the process so far (ru_maxrss, kilobytes).
double PeakResidentMB()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// CPU seconds of the whole process so far, user and system.
double ProcessCpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One calculation of the plate's cut-out with a flat cutter (mm), the
// stock flush with the plate and 5 mm machined round it, or the whole
// stock machined (the set-up then traces no outline of the part for its
// region); false when the set-up fails. `noticed` tells whether it left
// something uncut.
// The 32-bit FNV-1a hash of the moves an operation outputs, every field
// of every call: the same number before and after a change shows the change
// left the toolpath as it was, bit for bit.
double MovesHash(CMachineOp& op)
{
    camlib::test::RecordingOutput out;
    if (!op.Output(&out, MakeProgress())) return -1.0;
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < size; ++k) hash = (hash ^ bytes[k]) * 16777619u;
    };
    for (const camlib::test::OutputCall& call : out.calls) {
        const int kind = static_cast<int>(call.kind);
        const double numbers[] = {call.a.x, call.a.y, call.a.z, call.b.x, call.b.y, call.b.z,
                                  call.c.x, call.c.y, call.c.z, call.value, call.flag ? 1.0 : 0.0};
        mix(&kind, sizeof kind);
        mix(numbers, sizeof numbers);
        mix(call.text.data(), call.text.size());
    }
    return static_cast<double>(hash);
}

// With `moves`, the hash of the moves (MovesHash) goes there, and the CPU
// seconds it took are added to `hashing`.
struct MovesOut {
    double hash = 0.0;
    double hashing = 0.0;
};

bool CutOut(const polygon_geometry& plate, double sizeX, double sizeY, double cutter, bool& noticed,
            MovesOut* moves = nullptr, bool entireStock = false)
{
    cam_setup setup(L"Plate");
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(sizeX, sizeY, kThickness)));
    setup.SetMaxDepth(kThickness);
    setup.SetMachineEntireStock(entireStock);
    setup.SetMachineMargin(5.0);
    auto op = std::make_shared<rvOp2D>();
    std::shared_ptr<CTool> tool = MakeFlatTool(1, cutter, 20.0, cutter, 50.0, 2);
    tool->SetUnits(1);
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(0.025));
    op->SetStepdown(Dimension::MM(2.5));
    setup.AddOperation(op);
    int code = cam_setup::kFailed;
    std::wstring message;
    auto part = std::make_shared<polygon_geometry>(plate);
    if (!setup.Calculate(part, MakeProgress(), &code, &message)) return false;
    noticed = !op->GetNotice().empty();
    if (moves) {
        const double before = ProcessCpuSeconds();
        moves->hash = MovesHash(*op);
        moves->hashing += ProcessCpuSeconds() - before;
    }
    return true;
}

// The benchmark's runs of the plate's cut-out (CutOut) on state.range(1)
// threads, with the counters: CPU seconds a run, whether an opening was
// left uncut (1) and the process's peak memory so far.
void TimeCutOut(benchmark::State& state, const polygon_geometry& plate, double sizeX, double sizeY, double cutter,
                bool entireStock = false)
{
    rv::ThreadPool pool(static_cast<int>(state.range(1)));
    const rv::ThreadPoolScope use(pool);
    bool noticed = false;
    MovesOut moves;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        if (!CutOut(plate, sizeX, sizeY, cutter, noticed, &moves, entireStock)) {
            state.SkipWithError("the set-up failed");
            return;
        }
    }
    state.counters["cpu_s"] =
        (ProcessCpuSeconds() - cpuBefore - moves.hashing) / static_cast<double>(state.iterations());
    state.counters["noticed"] = noticed ? 1.0 : 0.0;
    state.counters["moves_fnv"] = moves.hash;
    state.counters["peak_MB"] = PeakResidentMB();
}

void BM_CutoutOpenings(benchmark::State& state)
{
    static const std::shared_ptr<polygon_geometry> plate = HoledPlate();
    TimeCutOut(state, *plate, kSizeX, kSizeY, static_cast<double>(state.range(0)) / 1000.0);
}
BENCHMARK(BM_CutoutOpenings)
    ->Args({3175, 1})
    ->Args({3175, 6})
    ->Args({7500, 6})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CutoutFineHole(benchmark::State& state)
{
    const RoundHoles holes = FineHole(static_cast<int>(state.range(0)));
    const std::shared_ptr<polygon_geometry> plate = RoundHolesPlate(holes);
    TimeCutOut(state, *plate, holes.sizeX, holes.sizeY, 3.175, state.range(2) != 0);
}
BENCHMARK(BM_CutoutFineHole)
    ->Args({1024, 6, 1})
    ->Args({2048, 6, 1})
    ->Args({4096, 6, 1})
    ->Args({8192, 6, 1})
    ->Args({1024, 6, 0})
    ->Args({8192, 6, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The plate meshed as BM_CutoutMeshedHole's mesher says.
std::vector<camlib::test::Triangle> Meshed(const camlib::test::HolePlate& plate, std::int64_t mesher)
{
    using namespace camlib::test;
    switch (mesher) {
    case 0: return DelaunayPlateTriangles(plate, 2.5, 0.1);
    case 1: return TileFanPlateTriangles(plate, 10.0, 1.0);
    case 2: return WrittenAsFloats(DelaunayPlateTriangles(plate, 2.5), 500.0);
    default: return DelaunayPlateTriangles(plate, plate.sizeX / 8.0, 0.0, false);
    }
}

// The 30 × 30 × 10 plate with a Ø3.6 hole of `sides` sides in its middle.
camlib::test::HolePlate MiddleHolePlate(std::int64_t sides)
{
    camlib::test::HolePlate plate;
    plate.sizeX = plate.sizeY = 30.0;
    plate.thickness = kThickness;
    plate.sides = static_cast<int>(sides);
    plate.holes = {{15.0, 15.0, 3.6, kThickness}};
    return plate;
}

void BM_CutoutMeshedHole(benchmark::State& state)
{
    const camlib::test::HolePlate plate = MiddleHolePlate(state.range(0));
    const std::shared_ptr<polygon_geometry> part = PartOf(Meshed(plate, state.range(2)));
    state.counters["triangles"] = part->TotalTriangleCount();
    TimeCutOut(state, *part, plate.sizeX, plate.sizeY, 3.175, true);
}
BENCHMARK(BM_CutoutMeshedHole)
    ->ArgsProduct({{1024, 2048, 4096, 8192, 16384}, {6}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CutoutDensePlate(benchmark::State& state)
{
    // A multiple of 8, so that the fans meet their tiles' corners.
    const RoundHoles holes = DensePlate(static_cast<int>(state.range(0) * 1000 / 24 / 8 * 8));
    const std::shared_ptr<polygon_geometry> plate = RoundHolesPlate(holes);
    TimeCutOut(state, *plate, holes.sizeX, holes.sizeY, 3.175);
}
BENCHMARK(BM_CutoutDensePlate)
    ->Args({100, 6})
    ->Args({300, 6})
    ->Args({1000, 6})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CutoutTiledPlate(benchmark::State& state)
{
    const double wanted = static_cast<double>(state.range(0)) * 1000.0;
    const RoundHoles dense = DensePlate(0);
    camlib::test::HolePlate plate;
    plate.sizeX = dense.sizeX;
    plate.sizeY = dense.sizeY;
    plate.thickness = kThickness;
    plate.sides = static_cast<int>(wanted / 54.0 / 8.0) * 8;
    plate.holes.clear();
    for (const Point2d& c : dense.centres) plate.holes.push_back({c.x, c.y, 2.0 * dense.radius, kThickness});
    // The triangles of the faces' tiles go as one over the spacing: one
    // trial gives the spacing that makes up the rest.
    constexpr double kTrial = 1.0;
    const std::size_t holes = 4 * static_cast<std::size_t>(plate.sides) * plate.holes.size();
    const double trial = static_cast<double>(camlib::test::TileFanPlateTriangles(plate, 20.0, kTrial).size() - holes);
    const double spacing = kTrial * trial / std::max(1.0, wanted - static_cast<double>(holes));
    const std::shared_ptr<polygon_geometry> part = PartOf(camlib::test::TileFanPlateTriangles(plate, 20.0, spacing));
    state.counters["triangles"] = part->TotalTriangleCount();
    TimeCutOut(state, *part, plate.sizeX, plate.sizeY, 3.175);
}
BENCHMARK(BM_CutoutTiledPlate)
    ->Args({100, 6})
    ->Args({300, 6})
    ->Args({1000, 6})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The plate of BM_CutoutSlivers meshed by `mesher` to about `thousands`
// thousand triangles.
std::vector<camlib::test::Triangle> SliverPlate(std::int64_t thousands, std::int64_t mesher)
{
    constexpr int kSliverSides = 32768;
    const camlib::test::HolePlate plate = MiddleHolePlate(kSliverSides);
    const auto wanted = static_cast<std::size_t>(thousands) * 1000;
    if (mesher == 1) return camlib::test::CornerFanPlateTriangles(plate);
    if (mesher == 2) return camlib::test::SplitCornerFanPlateTriangles(plate, wanted);
    // The walls in quads, a fan of one triangle onto each side of the hole
    // in each face, and about two triangles a point of the grid inside.
    const double walls = 2.0 * kSliverSides + 8.0;
    const double grid = std::max(1000.0, (static_cast<double>(wanted) - walls) / 2.0 - kSliverSides);
    return camlib::test::DelaunayPlateTriangles(plate, std::sqrt(2.0 * plate.sizeX * plate.sizeY / grid));
}

void BM_CutoutSlivers(benchmark::State& state)
{
    const std::shared_ptr<polygon_geometry> part = PartOf(SliverPlate(state.range(0), state.range(2)));
    state.counters["triangles"] = part->TotalTriangleCount();
    TimeCutOut(state, *part, 30.0, 30.0, 3.175);
}
BENCHMARK(BM_CutoutSlivers)
    ->ArgsProduct({{150, 450, 1500}, {4}, {0, 2}})
    ->Args({131, 4, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FinishSlivers(benchmark::State& state)
{
    const std::shared_ptr<polygon_geometry> part = PartOf(SliverPlate(state.range(0), state.range(2)));
    state.counters["triangles"] = part->TotalTriangleCount();
    rv::ThreadPool pool(static_cast<int>(state.range(1)));
    const rv::ThreadPoolScope use(pool);
    MovesOut moves;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        cam_setup setup(L"Plate");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(30.0, 30.0, kThickness)));
        setup.SetMaxDepth(kThickness);
        setup.SetMachineMargin(5.0);
        auto op = std::make_shared<rvOpParallelFinish>();
        std::shared_ptr<CTool> tool = MakeBallTool(1, 3.0, 20.0, 3.0, 50.0, 2);
        tool->SetUnits(1);
        op->SetTool(tool);
        op->SetStepover(Dimension::MM(0.5));
        op->SetTolerance(Dimension::MM(0.025));
        setup.AddOperation(op);
        int code = cam_setup::kFailed;
        std::wstring message;
        if (!setup.Calculate(std::make_shared<polygon_geometry>(*part), MakeProgress(), &code, &message)) {
            state.SkipWithError("the set-up failed");
            return;
        }
        const double before = ProcessCpuSeconds();
        moves.hash = MovesHash(*op);
        moves.hashing += ProcessCpuSeconds() - before;
    }
    state.counters["cpu_s"] =
        (ProcessCpuSeconds() - cpuBefore - moves.hashing) / static_cast<double>(state.iterations());
    state.counters["moves_fnv"] = moves.hash;
    state.counters["peak_MB"] = PeakResidentMB();
}
BENCHMARK(BM_FinishSlivers)
    ->ArgsProduct({{150, 450, 1500}, {4}, {0, 2}})
    ->Args({131, 4, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The triangles written as an STL file holds them and opened as the STL
// command opens it (MakePolygonObject welds them), as the set-up gets the
// part.
std::shared_ptr<polygon_geometry> OpenedFromStl(const std::vector<camlib::test::Triangle>& triangles,
                                                benchmark::State& state)
{
    std::vector<CFace> faces;
    faces.reserve(triangles.size());
    for (const camlib::test::Triangle& t : camlib::test::WrittenAsFloats(triangles, 0.0)) {
        Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
        n.TryMakeUnit();
        faces.emplace_back(t[0], t[1], t[2], n);
    }
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, std::move(faces)));
    state.counters["triangles"] = static_cast<double>(triangles.size());
    state.counters["kept"] = model.TriangleCount();
    return std::dynamic_pointer_cast<polygon_geometry>(model.MakeCAMGeometry());
}

void BM_CutoutOpenedHole(benchmark::State& state)
{
    const camlib::test::HolePlate plate = MiddleHolePlate(state.range(0));
    const std::vector<camlib::test::Triangle> triangles =
        state.range(2) == 0 ? camlib::test::DelaunayPlateTriangles(plate, plate.sizeX / 8.0, 0.0, false)
                            : camlib::test::CornerFanPlateTriangles(plate);
    const std::shared_ptr<polygon_geometry> part = OpenedFromStl(triangles, state);
    TimeCutOut(state, *part, plate.sizeX, plate.sizeY, 3.175, true);
}
BENCHMARK(BM_CutoutOpenedHole)
    ->ArgsProduct({{1024, 2048, 4096, 8192, 16384}, {6}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CutoutOpenedTiles(benchmark::State& state)
{
    camlib::test::HolePlate plate;
    plate.holes.pop_back();  // the blind hole
    // 54 triangles a point, a multiple of 8 points.
    plate.sides = static_cast<int>(std::lround(static_cast<double>(state.range(0)) * 1000.0 / 54.0 / 8.0)) * 8;
    const std::shared_ptr<polygon_geometry> part =
        OpenedFromStl(camlib::test::RadialTilePlateTriangles(plate, 20.0), state);
    TimeCutOut(state, *part, plate.sizeX, plate.sizeY, 3.175);
}
BENCHMARK(BM_CutoutOpenedTiles)
    ->Args({100, 6})
    ->Args({300, 6})
    ->Args({1000, 6})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
