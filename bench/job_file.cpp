// The job file: saving and reopening a job whose part is a surface of
// 1,000,000 triangles (a 500 x 1000 cell height field, 0.1 mm apart, with a
// two-sided job and an operation), in seconds and in memory: each save or
// open reports the peak resident memory it added above what the process
// held before it (the part itself, for the save). The file's text runs to
// some 280 MB.
//
// Two ways each: as the program does it now (the mesh streamed straight
// into the compressor, and the text read as it is inflated), and through a
// json_value tree of the whole document as the program did before
// (SerializeJob, ToString and Compress; Decompress, Parse and SerializeJob).
// Saving compresses, and opening finds the part's edges, on as many threads
// as the process may run on: run under `taskset -c 2` for one thread,
// `taskset -c 2-7` for six. The CPU column is the processor time of all
// the process's threads (a save or an open), which a loaded machine leaves
// as it is while it stretches the wall time.
//   bench_job_file --benchmark_filter=Stream   (the program)
//   bench_job_file --benchmark_filter=Tree     (before; minutes, gigabytes)
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"

#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "rv/compress.h"
#include "rv/deflate_writer.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "support/bench_job.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rivelto::bench;

const char* const kPath = "/tmp/rivelto_bench_job_file.rvf";

// A height field of nx x ny cells, two triangles a cell, 0.1 mm apart.
std::vector<CFace> Surface(int nx, int ny)
{
    return HeightField(nx, ny, 0.1 * nx, 0.1 * ny,
                       [](double x, double y) { return 5.0 + 2.0 * std::sin(0.1 * x) * std::cos(0.07 * y); });
}

std::shared_ptr<CRiveltoDoc> Document()
{
    auto doc = std::make_shared<CRiveltoDoc>();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, Surface(500, 1000)));
    doc->SetGeometry(model);
    auto job = doc->GetJob();
    job->CreateTwoSidedSetups();
    CRiveltoDoc::ResetJobForGeometry(doc, Dimension::MM(2.54));
    job->AddOperation(std::make_shared<rvOpFace>());
    return doc;
}

double FileBytes()
{
    struct stat info {};
    return ::stat(kPath, &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
}

bool SaveByTree(CRiveltoDoc* doc)
{
    json_value json;
    if (!SerializeJob(json, json_archive_write, doc)) return false;
    std::string text;
    json.ToString(text);
    std::string bytes;
    if (!Compress(text, bytes)) return false;
    std::FILE* file = std::fopen(kPath, "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool LoadByTree(CRiveltoDoc* doc)
{
    std::ifstream in(kPath, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string text;
    if (!Decompress(bytes, text)) return false;
    json_value json;
    return json.Parse(text) && SerializeJob(json, json_archive_read, doc);
}

void Save(benchmark::State& state, bool stream)
{
    const std::shared_ptr<CRiveltoDoc> doc = Document();
    double above = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        const bool ok = stream ? SaveJobFile(doc.get(), ToWide(kPath)) : SaveByTree(doc.get());
        if (!ok) state.SkipWithError("the job could not be saved");
        above = std::max(above, StatusMegabytes("VmHWM") - before);
    }
    state.counters["file_MB"] = FileBytes() / 1e6;
    state.counters["peak_above_part_MB"] = above;
    state.counters["threads"] = rv::DeflateWriter::UsableCpuCount();
}

void Load(benchmark::State& state, bool stream)
{
    if (FileBytes() == 0.0) SaveJobFile(Document().get(), ToWide(kPath));
    double above = 0.0;
    for (auto _ : state) {
        auto doc = std::make_shared<CRiveltoDoc>();
        state.PauseTiming();
        const double before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        std::wstring error;
        const bool ok = stream ? LoadJobFile(doc.get(), ToWide(kPath), error) : LoadByTree(doc.get());
        if (!ok) state.SkipWithError(ToNarrow(error).c_str());
        above = std::max(above, StatusMegabytes("VmHWM") - before);
        benchmark::DoNotOptimize(doc->GetGeometry());
    }
    state.counters["file_MB"] = FileBytes() / 1e6;
    state.counters["peak_above_start_MB"] = above;
}

void BM_SaveJobFileStream(benchmark::State& state)
{
    Save(state, true);
}
void BM_LoadJobFileStream(benchmark::State& state)
{
    Load(state, true);
}
void BM_SaveJobFileTree(benchmark::State& state)
{
    Save(state, false);
}
void BM_LoadJobFileTree(benchmark::State& state)
{
    Load(state, false);
}
BENCHMARK(BM_SaveJobFileStream)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->Iterations(2)->UseRealTime();
BENCHMARK(BM_LoadJobFileStream)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->Iterations(2)->UseRealTime();
BENCHMARK(BM_SaveJobFileTree)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->Iterations(1)->UseRealTime();
BENCHMARK(BM_LoadJobFileTree)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->Iterations(1)->UseRealTime();

}  // namespace
