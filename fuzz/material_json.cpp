// Materials of any JSON content, read through Archive as the job file does:
// reading never changes the document; whatever was read, the cutting data
// stay within their ranges; a refused material stays exactly as it was and
// the user is told.
#include "camlib/material.h"

#include "rv/json_value.h"

#include "fuzz_json.h"
#include "fuzz_quiet_platform.h"

namespace {

bool Limited(const CMaterial& m)
{
    return InRange(m.chipload, 0, 1, false) && InRange(m.sfm, 0, 1e5, false) && InRange(m.power, 0, 1e6, false) &&
           InRange(m.maxdoc, -100, 100, true) && InRange(m.finishAllowance, -1, 1, true) &&
           InRange(m.plungeConstant, 0, 1000, false);
}

bool Same(const CMaterial& a, const CMaterial& b)
{
    return FuzzCompact(a.ToJSON()) == FuzzCompact(b.ToJSON()) && a.desc == b.desc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    QuietPlatform& platform = QuietPlatformForInput();
    json_value json;
    if (!ParseFuzzJson(bytes, size, json)) return 0;
    const std::string document = FuzzCompact(json);

    CMaterial material("Wood", "Oak", 0.1, 600, 300, 2, 0.02, 3);
    const CMaterial before = material;
    const bool ok = material.Archive(json, json_archive_read);
    FuzzCheck(FuzzCompact(json) == document);
    FuzzCheck(Limited(material));
    if (platform.messages > 0) FuzzCheck(!ok && Same(material, before) && platform.messages == 1);
    return 0;
}
