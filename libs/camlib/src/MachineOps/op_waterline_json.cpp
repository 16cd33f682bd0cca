// The JSON form of the waterline finish.
#include "camlib/op_waterline.h"

#include "MachineOps/op_key_reader.h"
#include "camlib/tool.h"
#include "rv/json_value.h"

#include <string>

using cam::ops::NumberForm;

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
    WriteToolBeforeEdit(object);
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
    cam::ops::KeyReader read{object};
    read.Length("tolerance", tolerance_, NumberForm::Converted);
    read.Length("stepdown", stepdown_, NumberForm::Converted);
    read.Length("feedrate", feedrate_, NumberForm::Converted);
    read.Length("plungerate", plungerate_, NumberForm::Converted);
    read.Count("rpm", rpm_);
    read.Flag("enabled", enabled_, false);

    // The tool is replaced whatever the object holds; the spindle speed
    // and the dirty flag stay.
    tool_ = std::make_shared<CTool>();
    tool_->FromJSON(object.Get("tool"));
    ReadToolBeforeEdit(object);

    double angle = 0.0;
    if (object.Get("minAngle").GetDouble(angle, true)) {
        // NaN fails both comparisons and becomes 0.
        minAngle_ = angle > 90.0 ? 90.0 : (angle >= 0.0 ? angle : 0.0);
    } else {
        read.complete = false;
    }
    read.Flag("fullRetractsOnly", fullRetractsOnly_, false);
    read.Count("adaptiveStep", adaptiveStep_);
    read.Flag("enableArcFit", enableArcFit_, false);
    read.Length("arcFitTolerance", arcFitTolerance_, NumberForm::DoubleOnly);

    std::string id;
    object.Get("uuid").GetString(id, false);
    SetId(std::move(id));
    object.Get("depthFirst").GetBool(depthFirst_, false);
    object.Get("helixAngle").GetDouble(helixAngle_, false);
    std::wstring description;
    if (object.Get("description").GetString(description, false) && !description.empty())
        SetName(std::move(description));
    return read.complete;
}
