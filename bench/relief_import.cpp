// Opening a large picture as a relief: a generated 8000 × 8000 grey PNG
// (smooth waves, a raised disc and fine noise, so that it does not compress
// to nothing), written once to a temporary file, then the three steps of the
// image command, each timed alone:
//
// BM_Decode: the file read and decoded into an RGB picture (stb_image).
// BM_Reduce: the nearest-pixel reduction to 2000 columns (2000 × 2000),
// rows shared out over the thread pool.
// BM_Heights: the 2000 × 2000 relief filled from the reduced picture (grey to
// height, two passes), 100 mm wide and 10 mm high.
// BM_Open: all three as the command runs them (decode, then
// BuildReliefFromImage at 20 pixels per mm over 100 mm).
// BM_ExportPng: the 2000 × 2000 relief written back as a PNG of its heights
// (the height image, then the file through a temporary beside it).
//
// Each runs once per repetition (the picture is 192 MB decoded); counters:
// seconds of the step and the process's peak resident memory (getrusage).
#include "commands/image_import.h"

#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kSide = 8000;
constexpr int kColumns = 2000;

double PeakResidentMB()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// The PNG file, written once and removed when the process ends.
class GeneratedPng {
public:
    GeneratedPng()
        : path_((std::filesystem::temp_directory_path() / ("rivelto_bench_" + std::to_string(getpid()) + ".png"))
                    .string())
    {
        std::vector<unsigned char> grey(static_cast<std::size_t>(kSide) * kSide);
        const double pi = std::numbers::pi;
        unsigned noise = 12345u;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double u = static_cast<double>(x) / (kSide - 1);
                const double v = static_cast<double>(y) / (kSide - 1);
                double g = 120 + 60 * std::sin(5 * pi * u) * std::cos(4 * pi * v);
                if ((u - 0.4) * (u - 0.4) + (v - 0.5) * (v - 0.5) < 0.04) g += 50;
                noise = noise * 1664525u + 1013904223u;
                g += static_cast<double>(noise >> 29);  // 0 to 7
                grey[static_cast<std::size_t>(y) * kSide + x] = static_cast<unsigned char>(std::clamp(g, 0.0, 255.0));
            }
        std::string png;
        stbi_write_png_compression_level = 1;
        stbi_write_png_to_func(Append, &png, kSide, kSide, 1, grey.data(), kSide);
        std::ofstream(path_, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    }
    ~GeneratedPng() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const std::string& PngPath()
{
    static const GeneratedPng png;
    return png.Path();
}

ReliefPicture Decoded()
{
    ReliefPicture picture;
    std::string error;
    if (!ReadReliefPicture(PngPath(), picture, error)) throw std::runtime_error(error);
    return picture;
}

void Finish(benchmark::State& state)
{
    state.counters["peak_MB"] = PeakResidentMB();
}

void BM_Decode(benchmark::State& state)
{
    PngPath();
    for (auto _ : state) {
        ReliefPicture picture = Decoded();
        benchmark::DoNotOptimize(picture.Bytes().data());
    }
    Finish(state);
}

void BM_Reduce(benchmark::State& state)
{
    const ReliefPicture picture = Decoded();
    for (auto _ : state) {
        ReliefPicture reduced = ReducePictureNearest(picture, kColumns, kColumns);
        benchmark::DoNotOptimize(reduced.Bytes().data());
    }
    Finish(state);
}

void BM_Heights(benchmark::State& state)
{
    const ReliefPicture reduced = ReducePictureNearest(Decoded(), kColumns, kColumns);
    for (auto _ : state) {
        rvReliefModel relief;
        benchmark::DoNotOptimize(relief.CreateFromImage(reduced, 100.0 / (kColumns - 1), 10.0, false, nullptr));
    }
    Finish(state);
}

void BM_Open(benchmark::State& state)
{
    PngPath();
    ImageImportSettings settings;
    settings.xSize = 100.0;
    settings.zSize = 10.0;
    settings.pixelsPerMM = kColumns / settings.xSize;
    for (auto _ : state) {
        rvReliefModel relief;
        benchmark::DoNotOptimize(BuildReliefFromImage(Decoded(), settings, relief, nullptr));
    }
    Finish(state);
}

void BM_ExportPng(benchmark::State& state)
{
    rvReliefModel relief;
    if (!relief.CreateFromImage(ReducePictureNearest(Decoded(), kColumns, kColumns), 100.0 / (kColumns - 1), 10.0,
                                false, nullptr))
        throw std::runtime_error("the relief was not made");
    const std::string path =
        (std::filesystem::temp_directory_path() / ("rivelto_bench_export_" + std::to_string(getpid()) + ".png"))
            .string();
    for (auto _ : state) {
        if (!relief.SaveAsPng(path)) throw std::runtime_error("the PNG was not written");
    }
    std::remove(path.c_str());
    Finish(state);
}

BENCHMARK(BM_Decode)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Reduce)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Heights)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Open)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportPng)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
