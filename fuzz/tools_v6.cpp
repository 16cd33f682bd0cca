// The legacy binary tool library of any content: the import takes the valid
// tools of the records exactly when the file is complete (its count, that
// many 96-byte records and the CRC-32 of everything before it, as zlib
// computes it) and holds one; otherwise the library becomes the one default
// tool. The imported tools are some of the file's records, in order, each
// valid.
#include "camlib/tool.h"
#include "camlib/tool_library.h"

#include "rv/str.h"

#include "fuzz_input_file.h"
#include "fuzz_script.h"

namespace {

constexpr std::size_t kRecordBytes = 96;
constexpr std::size_t kDiameterOffset = 4;  // in a record, after the unit flag

// The record count when the file is complete, else -1.
long CompleteRecords(const std::string& data)
{
    if (data.size() < 4) return -1;
    const std::int32_t stored = FuzzValueAt<std::int32_t>(data, 0);
    const std::size_t count = stored > 0 ? static_cast<std::size_t>(stored) : 0;
    if (count > (data.size() - 8) / kRecordBytes) return -1;
    const std::size_t crcAt = 4 + count * kRecordBytes;
    if (data.size() < crcAt + 4) return -1;
    if (FuzzValueAt<std::uint32_t>(data, crcAt) != ZlibCrc(data, crcAt)) return -1;
    return static_cast<long>(count);
}

bool IsDefaultTool(const CTool& t)
{
    return t.GetUnits() == 0 && t.GetDiameter() == 0.125 && t.GetCornerRadius() == 0.0625 && t.GetRPM() == 5000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    CToolLibrary library;
    FuzzCheck(library.ImportLegacy(ToWide(FuzzInputFile(bytes, size))));
    FuzzCheck(library.Count() >= 1);

    const long records = CompleteRecords(data);
    const bool isDefault = library.Count() == 1 && IsDefaultTool(*library.GetTool(0));
    if (records <= 0) {
        FuzzCheck(isDefault);
        return 0;
    }
    // A complete file may still hold no valid tool: then the default one.
    if (isDefault) return 0;
    FuzzCheck(library.Count() <= records);
    // The tools are a subsequence of the records, in order.
    std::size_t record = 0;
    for (int i = 0; i < library.Count(); ++i) {
        const CTool& tool = *library.GetTool(i);
        FuzzCheck(tool.IsValid());
        const double diameter = tool.GetDiameter();
        while (record < static_cast<std::size_t>(records) &&
               FuzzValueAt<double>(data, 4 + record * kRecordBytes + kDiameterOffset) != diameter)
            ++record;
        FuzzCheck(record < static_cast<std::size_t>(records));
        ++record;
    }
    return 0;
}
