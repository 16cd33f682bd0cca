// Machine files of any content, parsed and read as a machine definition:
// whatever was read, the machine's limits stay within their ranges; a
// refused definition leaves the machine exactly as it was and tells the
// user; a full read needs all twelve members, each of its exact type. Asked
// for the refusal instead, the read tells nobody and gives the same result,
// with the text it would have shown.
#include "camlib/machine.h"

#include "rv/json_value.h"

#include "fuzz_json.h"
#include "fuzz_quiet_platform.h"

namespace {

bool Limited(const CMachine& m)
{
    return InRange(m.x, 0, 1e5, false) && InRange(m.y, 0, 1e5, false) && InRange(m.z, 0, 1e5, false) &&
           InRange(m.maxFeedrate, 0, 1e6, false) && InRange(m.maxToolDiameter, 0, 1000, false) &&
           InRange(m.spindlePowerWatts, 0, 1e6, false) && InRange(m.maxRPM, 1, 1e6, true) &&
           InRange(m.minRPM, 0, 1e6, true) && InRange(m.roundRPM, 1, 1e5, true);
}

bool Same(const CMachine& a, const CMachine& b)
{
    return FuzzCompact(a.ToJSON()) == FuzzCompact(b.ToJSON()) && a.builtIn == b.builtIn;
}

bool HasExact(const json_value& json, const char* key, json_type type)
{
    return json.Get(key).GetType() == type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    QuietPlatform& platform = QuietPlatformForInput();
    json_value json;
    if (!ParseFuzzJson(bytes, size, json)) return 0;

    CMachine machine("fuzz");
    machine.builtIn = true;
    const CMachine before = machine;
    const bool ok = machine.FromJSON(json);
    FuzzCheck(Limited(machine));
    FuzzCheck(machine.builtIn);
    if (platform.messages > 0) FuzzCheck(!ok && Same(machine, before) && platform.messages == 1);

    CMachine quiet("fuzz");
    quiet.builtIn = true;
    std::wstring refusal;
    const int told = platform.messages;
    FuzzCheck(quiet.FromJSON(json, &refusal) == ok);
    FuzzCheck(platform.messages == told);
    FuzzCheck(Same(quiet, machine));
    FuzzCheck(refusal.empty() == (told == 0));
    if (told > 0) FuzzCheck(refusal == platform.last);
    if (ok) {
        for (const char* key : {"maxToolDiameter", "maxFeedrate", "x", "y", "z", "spindlePowerWatts"})
            FuzzCheck(HasExact(json, key, json_type::Double));
        for (const char* key : {"maxRPM", "minRPM", "roundRPM"}) FuzzCheck(HasExact(json, key, json_type::Int));
        for (const char* key : {"machineCompany", "machineName", "uuid"})
            FuzzCheck(HasExact(json, key, json_type::String));
    }
    return 0;
}
