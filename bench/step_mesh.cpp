// Meshing the solids of a STEP file at the fixed deflection of 0.0025 mm and
// turning them into polygon objects (StepMeshShapes), on one thread and on
// the shared thread pool (one worker per processor the process may use), for
// the sample parts that Debian's occt-misc ships. The largest by meshing
// work is the screw (20,652 triangles, about twice the linkrods' time on one
// thread), though its one torus face holds some half of the work, and no
// face is split over threads; the linkrods (9,618 triangles over 37 faces,
// the largest face some 12 %) show how faces of like cost spread. Each file
// is read and transferred once; every iteration removes the triangulations
// and meshes again. The processor time is the whole process's (all
// threads): above the one-thread time, it is time the threads lost to each
// other. The counters give the triangles made and the threads.
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/thread_pool.h"
#include "step/step_mesh.h"
#include "step/step_reader.h"

#include <BRepTools.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

const char* const kStepMeshSamples = "/usr/share/opencascade/data/step/";

const Handle(TopTools_HSequenceOfShape) & StepMeshBenchShapes(const std::string& name)
{
    static std::map<std::string, Handle(TopTools_HSequenceOfShape)> read;
    Handle(TopTools_HSequenceOfShape)& shapes = read[name];
    if (shapes.IsNull()) {
        shapes = new TopTools_HSequenceOfShape();
        const std::string path = kStepMeshSamples + name;
        if (std::filesystem::exists(path)) StepTransferRoots(path, shapes);
    }
    return shapes;
}

void StepMeshBenchOnce(benchmark::State& state, const std::string& name, bool inParallel)
{
    spdlog::set_level(spdlog::level::warn);
    const Handle(TopTools_HSequenceOfShape)& shapes = StepMeshBenchShapes(name);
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
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["threads"] = inParallel ? rv::CurrentThreadPool().WorkerCount() : 1;
}

// The runs, named as the parts' benchmarks are ("BM_StepMeshOneThread/screw"):
// each part on one thread, then each on the pool.
[[maybe_unused]] const bool kStepMeshRegistered = [] {
    for (const bool inParallel : {false, true}) {
        for (const std::string part : {"screw", "linkrods"}) {
            const std::string name = (inParallel ? "BM_StepMeshAllThreads/" : "BM_StepMeshOneThread/") + part;
            benchmark::RegisterBenchmark(name.c_str(), StepMeshBenchOnce, part + ".step", inParallel)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
