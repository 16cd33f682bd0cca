// The JSON form of the pencil finish.
#include "camlib/op_pencil.h"

#include "camlib/tool.h"
#include "rv/json_value.h"

#include <climits>
#include <string>

namespace {

// The reads of one object; `complete` stays true while every counted key
// was read.
struct PencilReader {
    const json_value& object;
    bool complete = true;

    // A number of any convertible kind (a bool or a numeric text too) into
    // a millimetre length.
    void Length(const char* key, Dimension& field)
    {
        double value = 0.0;
        if (object.Get(key).GetDouble(value, true))
            field = Dimension::MM(value);
        else
            complete = false;
    }
    // An unsigned count of any convertible kind; one beyond the int range
    // counts as read but leaves the field.
    void Count(const char* key, int& field)
    {
        unsigned value = 0;
        if (!object.Get(key).GetUInt(value, true)) {
            complete = false;
            return;
        }
        if (value <= static_cast<unsigned>(INT_MAX)) field = static_cast<int>(value);
    }
    // A bool, or a number (non-zero is true).
    void Flag(const char* key, bool& field)
    {
        if (!object.Get(key).GetBool(field, true)) complete = false;
    }
};

}  // namespace

json_value rvOpPencil::ToJSON() const
{
    json_value object;
    object.SetObject();
    object["type"].SetString(GetTypeName());
    object["enabled"].SetBool(enabled_);
    object["tolerance"].SetDouble(tolerance_.GetMM());
    object["plungerate"].SetDouble(plungerate_.GetMM());
    object["feedrate"].SetDouble(feedrate_.GetMM());
    object["rpm"].SetUInt(rpm_ > 0 ? static_cast<unsigned>(rpm_) : 0u);
    if (tool_) object["tool"] = tool_->ToJSON();
    object["fullRetractsOnly"].SetBool(fullRetractsOnly_);
    object["enableArcFit"].SetBool(enableArcFit_);
    object["cutoutOnly"].SetBool(cutoutOnly_);
    object["arcFitTolerance"].SetDouble(arcFitTolerance_.GetMM());
    object["uuid"].SetString(GetId());
    object["description"].SetString(GetName());
    return object;
}

bool rvOpPencil::FromJSON(const json_value& object)
{
    PencilReader read{object};
    read.Flag("enabled", enabled_);
    // Raised to the minimum like every tolerance set: a damaged file must
    // not give a vanishing one.
    read.Length("tolerance", tolerance_);
    tolerance_ = RaiseToMinimumTolerance(tolerance_);
    read.Length("plungerate", plungerate_);
    read.Length("feedrate", feedrate_);
    read.Count("rpm", rpm_);

    // The tool is replaced whatever the object holds; the spindle speed
    // and the dirty flag stay.
    tool_ = std::make_shared<CTool>();
    tool_->FromJSON(object.Get("tool"));

    read.Flag("fullRetractsOnly", fullRetractsOnly_);
    read.Flag("enableArcFit", enableArcFit_);
    read.Flag("cutoutOnly", cutoutOnly_);
    double arcTolerance = 0.0;
    if (object.Get("arcFitTolerance").GetDouble(arcTolerance, false))
        arcFitTolerance_ = Dimension::MM(arcTolerance);
    else
        read.complete = false;

    std::string id;
    object.Get("uuid").GetString(id, false);
    SetId(std::move(id));
    std::wstring description;
    if (object.Get("description").GetString(description, false) && !description.empty())
        SetName(std::move(description));
    return read.complete;
}
