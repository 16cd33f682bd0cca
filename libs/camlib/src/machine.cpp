#include "camlib/machine.h"

#include "camlib/gui_platform.h"
#include "camlib/unique_id.h"
#include "value_range.h"

#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/json_value.h"

#include <cmath>

namespace {

using cam::detail::CheckRange;
using cam::detail::RangeProblem;

template <typename T>
bool ReadExact(const json_value& json, const char* key, T& field)
{
    if constexpr (std::is_same_v<T, double>) {
        return json.Get(key).GetDouble(field, false);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return json.Get(key).GetInt(field, false);
    } else {
        return json.Get(key).GetString(field, false);
    }
}

}  // namespace

CMachine::CMachine(const std::string& idText)
    : uuid(idText.empty() ? MakeUniqueId("") : MakeIdFromText("", idText))
{
}

bool CMachine::FitsBox(const BoundingBox& box, int units) const
{
    if (!box.IsValid()) return false;
    // Compared in millimetres with a millionth of a millimetre to spare, so a
    // box of exactly the travel fits whichever units it is given in (406.4 mm
    // taken into inches is a hair below 16).
    constexpr double kSlackMM = 1e-6;
    const Point size = box.Size();
    return Dimension(units, size.x).GetMM() <= x + kSlackMM && Dimension(units, size.y).GetMM() <= y + kSlackMM &&
           Dimension(units, size.z).GetMM() <= z + kSlackMM;
}

CMachine& CMachine::SetTravel(double xMM, double yMM, double zMM)
{
    x = xMM;
    y = yMM;
    z = zMM;
    return *this;
}

CMachine& CMachine::SetTravelInches(double xInch, double yInch, double zInch)
{
    return SetTravel(xInch * 25.4, yInch * 25.4, zInch * 25.4);
}

CMachine& CMachine::SetTravelXY(double xMM, double yMM)
{
    x = xMM;
    y = yMM;
    return *this;
}

CMachine& CMachine::SetName(const std::string& name)
{
    machineName = name;
    return *this;
}

CMachine& CMachine::SetMaxRPM(std::int32_t rpm)
{
    maxRPM = rpm;
    return *this;
}

CMachine& CMachine::SetSpindlePower(double watts)
{
    spindlePowerWatts = watts;
    return *this;
}

CMachine& CMachine::SetMaxFeedrateInches(double inchesPerMinute)
{
    maxFeedrate = inchesPerMinute * 25.4;
    return *this;
}

CMachine CMachine::CloneAs(const std::string& suffix) const
{
    CMachine copy = *this;
    copy.uuid = MakeIdFromText("", uuid + suffix);
    return copy;
}

json_value CMachine::ToJSON() const
{
    json_value json = json_value::MakeObject();
    json["maxToolDiameter"].SetDouble(maxToolDiameter);
    json["maxFeedrate"].SetDouble(maxFeedrate);
    json["x"].SetDouble(x);
    json["y"].SetDouble(y);
    json["z"].SetDouble(z);
    json["spindlePowerWatts"].SetDouble(spindlePowerWatts);
    json["maxRPM"].SetInt(maxRPM);
    json["minRPM"].SetInt(minRPM);
    json["roundRPM"].SetInt(roundRPM);
    json["machineCompany"].SetString(machineCompany);
    json["machineName"].SetString(machineName);
    json["uuid"].SetString(uuid);
    return json;
}

bool CMachine::FromJSON(const json_value& json)
{
    return FromJSON(json, nullptr);
}

bool CMachine::FromJSON(const json_value& json, std::wstring* refusal)
{
    // Every member is tried, even after one has failed; nothing is taken
    // before the whole object has passed the range checks.
    CMachine read = *this;
    bool ok = ReadExact(json, "maxToolDiameter", read.maxToolDiameter);
    ok = ReadExact(json, "maxFeedrate", read.maxFeedrate) && ok;
    ok = ReadExact(json, "x", read.x) && ok;
    ok = ReadExact(json, "y", read.y) && ok;
    ok = ReadExact(json, "z", read.z) && ok;
    ok = ReadExact(json, "spindlePowerWatts", read.spindlePowerWatts) && ok;
    ok = ReadExact(json, "maxRPM", read.maxRPM) && ok;
    ok = ReadExact(json, "minRPM", read.minRPM) && ok;
    ok = ReadExact(json, "roundRPM", read.roundRPM) && ok;
    ok = ReadExact(json, "machineCompany", read.machineCompany) && ok;
    ok = ReadExact(json, "machineName", read.machineName) && ok;
    ok = ReadExact(json, "uuid", read.uuid) && ok;

    RangeProblem problem;
    CheckRange(problem, "x", read.x, 0.0, 1e5, false);
    CheckRange(problem, "y", read.y, 0.0, 1e5, false);
    CheckRange(problem, "z", read.z, 0.0, 1e5, false);
    CheckRange(problem, "maxFeedrate", read.maxFeedrate, 0.0, 1e6, false);
    CheckRange(problem, "maxToolDiameter", read.maxToolDiameter, 0.0, 1000.0, false);
    CheckRange(problem, "spindlePowerWatts", read.spindlePowerWatts, 0.0, 1e6, false);
    CheckRange(problem, "maxRPM", read.maxRPM, 1.0, 1e6, true);
    CheckRange(problem, "minRPM", read.minRPM, 0.0, 1e6, true);
    CheckRange(problem, "roundRPM", read.roundRPM, 1.0, 1e5, true);
    if (problem.key) {
        const std::wstring message =
            cam::detail::RangeMessage("The machine definition was not used:", read.machineName, problem);
        if (refusal) *refusal = message;
        else GetPlatform().ShowError(message);
        return false;
    }
    read.builtIn = builtIn;
    *this = std::move(read);
    return ok;
}
