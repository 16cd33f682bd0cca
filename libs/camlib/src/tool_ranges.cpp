#include "camlib/tool_ranges.h"

#include <limits>

#include "value_range.h"

#include "rv/json_value.h"
#include "rv/str.h"

namespace {

// What a tool may measure, in the file's millimetres: a cutter's width, a
// length along it, a rate per minute, and the taper angle in degrees (the
// limit of CTool::IsValid).
constexpr double kMaxWidthMM = 1000.0;
constexpr double kMaxLengthMM = 10000.0;
constexpr double kMaxRateMM = 1e6;
constexpr double kMaxTaperDegrees = 80.0;

}  // namespace

std::optional<std::wstring> ToolNumbersOutOfRange(const json_value& json)
{
    const struct {
        const char* key;
        double high;
    } members[] = {
        {"diameter", kMaxWidthMM},        {"cornerRadius", kMaxWidthMM},  {"taperAngle", kMaxTaperDegrees},
        {"numFlutes", kMaxToolFlutes},    {"fluteLength", kMaxLengthMM},  {"shaftDiameter", kMaxWidthMM},
        {"overallLength", kMaxLengthMM},  {"feedrate", kMaxRateMM},       {"plungerate", kMaxRateMM},
        {"stepover", kMaxWidthMM},        {"depthPerPass", kMaxLengthMM},
    };
    cam::detail::RangeProblem problem;
    for (const auto& member : members) {
        double value = 0.0;
        if (!json.Get(member.key).GetDouble(value, true)) continue;
        cam::detail::CheckRange(problem, member.key, value, 0.0, member.high, true);
    }
    // The counts are whole and the flags 0 or 1 (or true or false): a
    // reader would otherwise cut 2.5 flutes to 2, and take 0.5 for true.
    double number = 0.0;
    if (json.Get("numFlutes").GetDouble(number, true))
        cam::detail::CheckWhole(problem, "numFlutes", number, 0.0, kMaxToolFlutes);
    if (json.Get("toolNumber").GetDouble(number, true))
        cam::detail::CheckWhole(problem, "toolNumber", number, 0.0, std::numeric_limits<unsigned>::max());
    for (const char* key : {"displayInch", "automaticParameters"}) {
        const json_value& flag = json.Get(key);
        if (!flag.IsBool() && flag.GetDouble(number, true)) cam::detail::CheckFlag(problem, key, number);
    }
    if (!problem.key) return std::nullopt;
    std::wstring name;
    json.Get("description").GetString(name, false);
    if (name.empty()) json.Get("uuid").GetString(name, false);
    return cam::detail::RangeMessage("The tool was not used:", WideToUtf8Copy(name), problem);
}
