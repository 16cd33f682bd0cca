// The JSON form of the pencil finish.
#include "camlib/op_pencil.h"

#include "MachineOps/op_key_reader.h"
#include "camlib/tool.h"
#include "rv/json_value.h"

#include <string>

using cam::ops::NumberForm;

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
    WriteToolBeforeEdit(object);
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
    cam::ops::KeyReader read{object};
    read.Flag("enabled", enabled_, true);
    // Raised to the minimum like every tolerance set: a damaged file must
    // not give a vanishing one.
    read.Length("tolerance", tolerance_, NumberForm::Converted);
    tolerance_ = RaiseToMinimumTolerance(tolerance_);
    read.Length("plungerate", plungerate_, NumberForm::Converted);
    read.Length("feedrate", feedrate_, NumberForm::Converted);
    read.Count("rpm", rpm_);

    // The tool is replaced whatever the object holds; the spindle speed
    // and the dirty flag stay.
    tool_ = std::make_shared<CTool>();
    tool_->FromJSON(object.Get("tool"));
    ReadToolBeforeEdit(object);

    read.Flag("fullRetractsOnly", fullRetractsOnly_, true);
    read.Flag("enableArcFit", enableArcFit_, true);
    read.Flag("cutoutOnly", cutoutOnly_, true);
    read.Length("arcFitTolerance", arcFitTolerance_, NumberForm::DoubleOnly);

    std::string id;
    object.Get("uuid").GetString(id, false);
    SetId(std::move(id));
    std::wstring description;
    if (object.Get("description").GetString(description, false) && !description.empty())
        SetName(std::move(description));
    return read.complete;
}
