// DXF text of any content, read both ways the program reads drawings (curves
// tessellated, and curves kept as records): the reader never crashes, runs
// out of bounds or fails on a file it could open, and both ways see the same
// layers, blocks, points and errors.
#include "rv/dxf_reader.h"
#include "rv/str.h"

#include "fuzz_input_file.h"
#include "fuzz_script.h"

#include <spdlog/spdlog.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spdlog::set_level(spdlog::level::warn);
    const std::wstring path = ToWide(FuzzInputFile(data, size));
    DxfReader tessellated(true);
    FuzzCheck(tessellated.ReadFile(path));
    DxfReader records(false);
    FuzzCheck(records.ReadFile(path));

    FuzzCheck(tessellated.Layers().size() == records.Layers().size());
    FuzzCheck(tessellated.Blocks().size() == records.Blocks().size());
    FuzzCheck(tessellated.Errors() == records.Errors());
    for (std::size_t i = 0; i < records.Layers().size(); ++i) {
        const DxfBlock& a = tessellated.Layers()[i];
        const DxfBlock& b = records.Layers()[i];
        FuzzCheck(a.layer == b.layer && a.points.size() == b.points.size());
    }
    return 0;
}
