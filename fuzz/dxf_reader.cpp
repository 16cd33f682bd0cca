// DXF text of any content: the reader reads it without crashing or running
// out of bounds, and hands back its layers.
#include "rv/dxf_reader.h"
#include "rv/str.h"

#include "fuzz_input_file.h"

#include <spdlog/spdlog.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spdlog::set_level(spdlog::level::warn);
    DxfReader reader(true);
    reader.ReadFile(ToWide(FuzzInputFile(data, size)));
    std::size_t points = 0;
    for (const DxfBlock& layer : reader.Layers())
        for (const CPolyline& p : layer.polylines) points += p.points_.size();
    if (points > (std::size_t{1} << 40)) std::abort();  // keeps the walk from being optimised away
    return 0;
}
