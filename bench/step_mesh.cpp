// Meshing the solids of a STEP file at the fixed deflection of 0.0025 mm and
// turning them into polygon objects (StepMeshShapes), on one thread and on
// Open CASCADE's threads (one per processor the process may use), for the
// largest sample part that Debian's occt-misc ships. The file is read and
// transferred once; every iteration removes the triangulations and meshes
// again. The counters give the triangles made and the threads.
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "step/step_mesh.h"
#include "step/step_reader.h"

#include <BRepTools.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spdlog/spdlog.h>

#include <filesystem>

namespace {

const char* const kPart = "/usr/share/opencascade/data/step/linkrods.step";

const Handle(TopTools_HSequenceOfShape) & Shapes()
{
    static const Handle(TopTools_HSequenceOfShape) shapes = [] {
        Handle(TopTools_HSequenceOfShape) read = new TopTools_HSequenceOfShape();
        if (std::filesystem::exists(kPart)) StepTransferRoots(kPart, read);
        return read;
    }();
    return shapes;
}

void MeshOnce(benchmark::State& state, bool inParallel)
{
    spdlog::set_level(spdlog::level::warn);
    const Handle(TopTools_HSequenceOfShape)& shapes = Shapes();
    if (shapes->IsEmpty()) {
        state.SkipWithError("no sample part: scripts/setup installs occt-misc");
        return;
    }
    std::size_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Standard_Integer i = 1; i <= shapes->Length(); ++i) BRepTools::Clean(shapes->Value(i));
        CPolygonModel2 model;
        state.ResumeTiming();
        StepMeshShapes(shapes, model, inParallel);
        state.PauseTiming();
        triangles = 0;
        for (const auto& object : model.GetObjectList()) triangles += object->TriangleCount();
        state.ResumeTiming();
    }
    cpu_set_t cpus;
    const int threads = inParallel && sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["threads"] = threads;
}

void BM_StepMeshOneThread(benchmark::State& state)
{
    MeshOnce(state, false);
}
BENCHMARK(BM_StepMeshOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepMeshAllThreads(benchmark::State& state)
{
    MeshOnce(state, true);
}
BENCHMARK(BM_StepMeshAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
