// DXF text of any content, read both ways the program reads drawings (curves
// tessellated, and curves kept as records): the reader never crashes or runs
// out of bounds, refuses a file it could open only with a reason, never
// delivers more points than its limit, and, unless one way stopped at that
// limit, both ways come to the same answer and see the same layers, blocks,
// points, errors and block references. The limit here is a tenth of
// the program's, so that it is met often and two readers at their limit stay
// well within the fuzzer's memory. Every entity left out is named at a line
// of the text.
#include "rv/dxf_reader.h"
#include "rv/str.h"

#include "fuzz_input_file.h"
#include "fuzz_script.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cwchar>

namespace {

constexpr std::size_t kPointLimit = DxfReader::kDefaultPointLimit / 10;

std::size_t Delivered(const std::vector<DxfBlock>& blocks)
{
    std::size_t n = 0;
    for (const DxfBlock& b : blocks) {
        n += b.points.size() + b.circles.size() + b.arcs.size() + b.ellipses.size();
        for (const CPolyline& p : b.polylines) n += p.points_.size();
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spdlog::set_level(spdlog::level::warn);
    const std::wstring path = ToWide(FuzzInputFile(data, size));
    DxfReader tessellated(true);
    tessellated.SetPointLimit(kPointLimit);
    const bool tessellatedRead = tessellated.ReadFile(path);
    FuzzCheck(tessellatedRead || !tessellated.Errors().empty());
    DxfReader records(false);
    records.SetPointLimit(kPointLimit);
    const bool recordsRead = records.ReadFile(path);
    FuzzCheck(recordsRead || !records.Errors().empty());

    for (const DxfReader* reader : {&tessellated, &records})
        FuzzCheck(Delivered(reader->Layers()) + Delivered(reader->Blocks()) <= kPointLimit);
    // Lines end at CR, LF or CR LF: no more lines than line ends and one.
    const auto* text = reinterpret_cast<const char*>(data);
    const long long lines = std::count(text, text + size, '\n') + std::count(text, text + size, '\r') + 1;
    for (const DxfReader* reader : {&tessellated, &records})
        for (const std::wstring& named : reader->LeftOut()) {
            FuzzCheck(named.starts_with(L"LINE "));
            const long long line = std::wcstoll(named.c_str() + 5, nullptr, 10);
            FuzzCheck(line >= 1 && line <= lines);
        }
    if (tessellated.PointLimitReached() || records.PointLimitReached()) return 0;

    FuzzCheck(tessellatedRead == recordsRead);
    FuzzCheck(tessellated.InsertsLeftOut() == records.InsertsLeftOut());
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
