// The JSON form of the drilling operation.
#include "camlib/op_drilling.h"

#include "MachineOps/op_2d_json.h"
#include "rv/json_value.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using cam::ops::NumberForm;

namespace {

// A coordinate of a location: a finite number of any JSON kind.
bool ReadCoordinate(const json_value& location, const char* key, double& out)
{
    double value = 0.0;
    if (!cam::ops::ReadNumber(location.Get(key), NumberForm::AnyNumber, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The words of a location's "hole".
constexpr const char* kThrough = "through";
constexpr const char* kBlind = "blind";

// A location's "hole": missing gives Unknown; false for anything but the
// two words.
bool ReadHole(const json_value& location, DrilledHole& out)
{
    if (!location.HasMember("hole")) {
        out = DrilledHole::Unknown;
        return true;
    }
    std::string word;
    if (!location.Get("hole").GetString(word, false)) return false;
    if (word == kThrough) out = DrilledHole::Through;
    else if (word == kBlind) out = DrilledHole::Blind;
    else return false;
    return true;
}

// Every element of "locations", or nothing when one of them is not an object
// with three finite coordinates and a readable "hole" (or the member is not
// an array).
std::optional<std::vector<DrillLocation>> ReadLocations(const json_value& array)
{
    if (!array.IsArray()) return std::nullopt;
    std::vector<DrillLocation> locations(static_cast<std::size_t>(array.Size()));
    for (int i = 0; i < array.Size(); ++i) {
        const json_value& element = array.At(i);
        DrillLocation& at = locations[static_cast<std::size_t>(i)];
        if (!element.IsObject() || !ReadCoordinate(element, "x", at.p.x) || !ReadCoordinate(element, "y", at.p.y) ||
            !ReadCoordinate(element, "z", at.z) || !ReadHole(element, at.hole))
            return std::nullopt;
    }
    return locations;
}

}  // namespace

json_value rvOpDrilling::ToJSON() const
{
    json_value object;
    WriteCommonJSON(object, EnabledForm::Number);
    // The one rate goes out as "plungerate" only.
    object.RemoveMember("feedrate");
    object["spot"].SetBool(spot_);
    object[kBreakThroughKey].SetDouble(breakThrough_);
    json_value& locations = object["locations"];
    locations.SetArray();
    locations.Reserve(static_cast<int>(locations_.size()));
    for (const DrillLocation& at : locations_) {
        auto point = std::make_unique<json_value>();
        (*point)["x"].SetDouble(at.p.x);
        (*point)["y"].SetDouble(at.p.y);
        (*point)["z"].SetDouble(at.z);
        if (at.hole != DrilledHole::Unknown) (*point)["hole"].SetString(at.hole == DrilledHole::Through ? kThrough : kBlind);
        locations.Append(std::move(point));
    }
    return object;
}

bool rvOpDrilling::FromJSON(const json_value& object)
{
    json_value common = cam::ops::CommonKeys(object, NumberForm::Converted, NumberForm::Converted);
    common.RemoveMember("feedrate");
    ReadCommonJSON(common, EnabledRead::BoolOrNumber);

    const json_value& spot = object.Get("spot");
    bool on = false;
    if ((spot.IsBool() || spot.IsInt() || spot.IsUInt() || spot.IsDouble()) && spot.GetBool(on, true)) SetSpot(on);

    // A file from before the break-through was kept gets a new drilling's:
    // a drill that passes the block by more is left out and named.
    double breakThrough = kNewDrillingBreakThroughMM;
    if (object.HasMember(kBreakThroughKey) &&
        (!cam::ops::ReadNumber(object.Get(kBreakThroughKey), NumberForm::AnyNumber, breakThrough) ||
         !(breakThrough >= 0.0 && breakThrough <= kMaxBreakThroughMM)))
        return false;
    SetBreakThrough(breakThrough);

    if (!object.HasMember("locations")) return true;
    std::optional<std::vector<DrillLocation>> locations = ReadLocations(object.Get("locations"));
    if (!locations) return false;
    locations_ = std::move(*locations);
    MarkDirty();
    return true;
}
