// Mesh input: welding a soup of 10^6 triangles into an indexed mesh, and
// reading a 50 MB ASCII STL file, beside admesh reading the same file (the
// whole process, "admesh -c", which reads and reports without checks).
#include "rv/ascii_stl.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/str.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A height field of n × n cells, two triangles a cell, 0.5 mm apart: every
// inner vertex is shared by six triangles, as in a real part.
std::vector<CFace> Surface(int n)
{
    std::vector<CFace> faces;
    faces.reserve(2 * static_cast<std::size_t>(n) * n);
    const auto at = [](int i, int j) {
        const double x = 0.5 * i, y = 0.5 * j;
        return Point(x, y, 5.0 * std::sin(0.05 * x) * std::cos(0.03 * y));
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            CFace a(at(i, j), at(i + 1, j), at(i + 1, j + 1), Point());
            CFace b(at(i, j), at(i + 1, j + 1), at(i, j + 1), Point());
            a.RecomputeNormal();
            b.RecomputeNormal();
            faces.push_back(a);
            faces.push_back(b);
        }
    return faces;
}

void BM_BuildIndexedMesh(benchmark::State& state)
{
    static const std::vector<CFace> faces = Surface(708);  // 1,002,528 triangles
    for (auto _ : state) {
        auto mesh = rvIndexedPolygonObject::Build(faces, MeshKind::Part);
        benchmark::DoNotOptimize(mesh->VertexCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(faces.size()));
}
BENCHMARK(BM_BuildIndexedMesh)->Unit(benchmark::kMillisecond);

const char* const kStlPath = "/tmp/rivelto_bench_mesh_io.stl";
constexpr long kStlBytes = 50L * 1000 * 1000;

// Writes the ASCII STL file once, in the layout CAD programs use, until it
// reaches 50 MB; returns its size.
long StlFile()
{
    struct stat info;
    if (::stat(kStlPath, &info) == 0 && info.st_size >= kStlBytes) return static_cast<long>(info.st_size);
    const std::vector<CFace> faces = Surface(300);
    std::FILE* out = std::fopen(kStlPath, "w");
    if (!out) return 0;
    std::fputs("solid bench\n", out);
    long size = 0;
    for (std::size_t k = 0; size < kStlBytes; ++k) {
        const CFace& f = faces[k % faces.size()];
        const float dz = static_cast<float>(k / faces.size());
        size += std::fprintf(out,
                             "  facet normal %e %e %e\n    outer loop\n      vertex %e %e %e\n"
                             "      vertex %e %e %e\n      vertex %e %e %e\n    endloop\n  endfacet\n",
                             f.normal.x, f.normal.y, f.normal.z, f.p1.x, f.p1.y, f.p1.z + dz, f.p2.x, f.p2.y,
                             f.p2.z + dz, f.p3.x, f.p3.y, f.p3.z + dz);
    }
    std::fputs("endsolid bench\n", out);
    std::fclose(out);
    return ::stat(kStlPath, &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

void BM_ReadAsciiStl(benchmark::State& state)
{
    const long bytes = StlFile();
    const std::wstring path = ToWide(kStlPath);
    std::vector<CFace> faces;
    std::wstring error;
    for (auto _ : state) {
        faces.clear();
        if (!ReadAsciiStl(path.c_str(), faces, error)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(faces.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["facets"] = static_cast<double>(faces.size());
}
BENCHMARK(BM_ReadAsciiStl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdmeshReadAsciiStl(benchmark::State& state)
{
    const long bytes = StlFile();
    const std::string command = std::string("admesh -c ") + kStlPath + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("admesh failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_AdmeshReadAsciiStl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
