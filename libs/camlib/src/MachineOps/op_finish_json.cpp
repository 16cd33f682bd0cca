// The JSON form of the composite finish.
#include "camlib/op_finish.h"

#include "camlib/tool.h"
#include "rv/json_value.h"

#include <climits>
#include <string>

namespace {

// The angle within [0, 90]; not a number reads as 0.
double ClampAngle(double degrees)
{
    return degrees > 90.0 ? 90.0 : (degrees >= 0.0 ? degrees : 0.0);
}

bool IsFinishDirection(int direction)
{
    return direction >= 0 && direction <= 2;
}

}  // namespace

json_value rvOpFinish::ToJSON() const
{
    json_value object;
    object.SetObject();
    object["type"].SetString(GetTypeName());
    object["tolerance"].SetDouble(tolerance_.GetMM());
    object["stepover"].SetDouble(stepover_.GetMM());
    object["stepdown"].SetDouble(stepdown_.GetMM());
    object["feedrate"].SetDouble(feedrate_.GetMM());
    object["plungerate"].SetDouble(plungerate_.GetMM());
    object["finishType"].SetInt(finishType_);
    object["maxAngle"].SetDouble(maxAngle_);
    object["enabled"].SetBool(enabled_);
    object["rpm"].SetUInt(rpm_ > 0 ? static_cast<unsigned>(rpm_) : 0u);
    object["dontMachineTop"].SetBool(dontMachineTop_);
    object["uuid"].SetString(GetId());
    object["description"].SetString(GetName());
    if (tool_) object["tool"] = tool_->ToJSON();
    WriteToolBeforeEdit(object);
    object["direction"].SetUInt(IsFinishDirection(direction_) ? static_cast<unsigned>(direction_) : 0u);
    return object;
}

bool rvOpFinish::FromJSON(const json_value& object)
{
    double value = 0.0;
    if (object.Get("tolerance").GetDouble(value, true)) SetTolerance(Dimension::MM(value));
    if (object.Get("stepover").GetDouble(value, true)) SetStepover(Dimension::MM(value));
    if (object.Get("stepdown").GetDouble(value, true)) SetStepdown(Dimension::MM(value));
    if (object.Get("feedrate").GetDouble(value, true)) SetFeedrate(Dimension::MM(value));
    if (object.Get("plungerate").GetDouble(value, true)) SetPlungerate(Dimension::MM(value));
    double angle = maxAngle_;
    object.Get("maxAngle").GetDouble(angle, true);
    SetMaxAngle(ClampAngle(angle));
    bool flag = false;
    if (object.Get("enabled").GetBool(flag, true)) SetEnabled(flag);
    if (object.Get("dontMachineTop").GetBool(flag, true)) SetDontMachineTop(flag);

    std::string id;
    object.Get("uuid").GetString(id, false);
    SetId(std::move(id));
    std::wstring description;
    if (object.Get("description").GetString(description, false) && !description.empty())
        SetName(std::move(description));

    // A new tool whatever the object holds (the default tool, of no
    // diameter, without "tool"), given to every part; the spindle speed is
    // read after it, so that the operation's own wins.
    auto tool = std::make_shared<CTool>();
    tool->FromJSON(object.Get("tool"));
    SetTool(tool);
    ReadToolBeforeEdit(object);
    unsigned rpm = 0;
    if (object.Get("rpm").GetUInt(rpm, true) && rpm <= static_cast<unsigned>(INT_MAX)) SetRPM(static_cast<int>(rpm));

    unsigned direction = 0;
    object.Get("direction").GetUInt(direction, true);
    SetDirection(direction == 1u || direction == 2u ? static_cast<int>(direction) : 0);
    int type = 0;
    if (object.Get("finishType").GetInt(type, true)) SetFinishType(type);
    return true;
}
