// The JSON form of the waterline finish.
#include "camlib/op_waterline.h"

#include "camlib/tool.h"
#include "rv/json_value.h"

#include <climits>
#include <string>

namespace {

// The reads of one object; `complete` stays true while every required key
// was read.
struct WaterlineReader {
    const json_value& object;
    bool complete = true;

    // A number of any convertible kind into a millimetre length.
    void Length(const char* key, Dimension& field)
    {
        double value = 0.0;
        if (object.Get(key).GetDouble(value, true))
            field = Dimension::MM(value);
        else
            complete = false;
    }
    // A count of any convertible kind; one that does not fit an int counts
    // as read but leaves the field.
    void Count(const char* key, int& field)
    {
        unsigned value = 0;
        if (!object.Get(key).GetUInt(value, true)) {
            complete = false;
            return;
        }
        if (value <= static_cast<unsigned>(INT_MAX)) field = static_cast<int>(value);
    }
    // A bool only; required or optional.
    void Flag(const char* key, bool& field, bool required)
    {
        if (!object.Get(key).GetBool(field, false) && required) complete = false;
    }
};

}  // namespace

json_value rvOpWaterline::ToJSON() const
{
    json_value object;
    object.SetObject();
    object["type"].SetString(GetTypeName());
    object["tolerance"].SetDouble(tolerance_.GetMM());
    object["stepdown"].SetDouble(stepdown_.GetMM());
    object["feedrate"].SetDouble(feedrate_.GetMM());
    object["plungerate"].SetDouble(plungerate_.GetMM());
    object["rpm"].SetUInt(rpm_ > 0 ? static_cast<unsigned>(rpm_) : 0u);
    object["enabled"].SetBool(enabled_);
    if (tool_) object["tool"] = tool_->ToJSON();
    object["minAngle"].SetDouble(minAngle_);
    object["fullRetractsOnly"].SetBool(fullRetractsOnly_);
    object["adaptiveStep"].SetUInt(adaptiveStep_ > 0 ? static_cast<unsigned>(adaptiveStep_) : 0u);
    object["enableArcFit"].SetBool(enableArcFit_);
    object["arcFitTolerance"].SetDouble(arcFitTolerance_.GetMM());
    object["uuid"].SetString(GetId());
    object["depthFirst"].SetBool(depthFirst_);
    object["helixAngle"].SetDouble(helixAngle_);
    object["description"].SetString(GetName());
    return object;
}

bool rvOpWaterline::FromJSON(const json_value& object)
{
    WaterlineReader read{object};
    read.Length("tolerance", tolerance_);
    read.Length("stepdown", stepdown_);
    read.Length("feedrate", feedrate_);
    read.Length("plungerate", plungerate_);
    read.Count("rpm", rpm_);
    read.Flag("enabled", enabled_, true);

    // The tool is replaced whatever the object holds; the spindle speed
    // and the dirty flag stay.
    tool_ = std::make_shared<CTool>();
    tool_->FromJSON(object.Get("tool"));

    double angle = 0.0;
    if (object.Get("minAngle").GetDouble(angle, true)) {
        // NaN fails both comparisons and becomes 0.
        minAngle_ = angle > 90.0 ? 90.0 : (angle >= 0.0 ? angle : 0.0);
    } else {
        read.complete = false;
    }
    read.Flag("fullRetractsOnly", fullRetractsOnly_, true);
    read.Count("adaptiveStep", adaptiveStep_);
    read.Flag("enableArcFit", enableArcFit_, true);
    double arcTolerance = 0.0;
    if (object.Get("arcFitTolerance").GetDouble(arcTolerance, false))
        arcFitTolerance_ = Dimension::MM(arcTolerance);
    else
        read.complete = false;

    std::string id;
    object.Get("uuid").GetString(id, false);
    SetId(std::move(id));
    read.Flag("depthFirst", depthFirst_, false);
    object.Get("helixAngle").GetDouble(helixAngle_, false);
    std::wstring description;
    if (object.Get("description").GetString(description, false) && !description.empty())
        SetName(std::move(description));
    return read.complete;
}
