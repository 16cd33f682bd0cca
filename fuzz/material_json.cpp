// Materials of any JSON content, read through Archive as the job file does:
// reading never changes the document; whatever was read, the cutting data
// stay within their ranges; a refused material stays exactly as it was and
// the user is told.
#include "camlib/material.h"

#include "rv/json_value.h"

#include "fuzz_quiet_platform.h"
#include "fuzz_script.h"

namespace {

bool InRange(double v, double low, double high, bool lowIncluded)
{
    return (lowIncluded ? v >= low : v > low) && v <= high;
}

bool Limited(const CMaterial& m)
{
    return InRange(m.chipload, 0, 1, false) && InRange(m.sfm, 0, 1e5, false) && InRange(m.power, 0, 1e6, false) &&
           InRange(m.maxdoc, -100, 100, true) && InRange(m.finishAllowance, -1, 1, true) &&
           InRange(m.plungeConstant, 0, 1000, false);
}

std::string Compact(const json_value& v)
{
    std::string out;
    v.ToCompactString(out);
    return out;
}

bool Same(const CMaterial& a, const CMaterial& b)
{
    return Compact(a.ToJSON()) == Compact(b.ToJSON()) && a.desc == b.desc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    QuietPlatform& platform = InstallQuietPlatform();
    platform.messages = 0;
    json_value json;
    if (!json.Parse(std::string(reinterpret_cast<const char*>(bytes), size))) return 0;
    const std::string document = Compact(json);

    CMaterial material("Wood", "Oak", 0.1, 600, 300, 2, 0.02, 3);
    const CMaterial before = material;
    const bool ok = material.Archive(json, json_archive_read);
    FuzzCheck(Compact(json) == document);
    FuzzCheck(Limited(material));
    if (platform.messages > 0) FuzzCheck(!ok && Same(material, before) && platform.messages == 1);
    return 0;
}
