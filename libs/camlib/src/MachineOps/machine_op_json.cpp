// The JSON keys that every operation shares.
#include "camlib/machine_op.h"

#include "MachineOps/op_2d_json.h"
#include "camlib/tool.h"
#include "rv/json_value.h"

#include <climits>
#include <string>

using cam::ops::IsNumber;

namespace {

// A number of any JSON kind; false, leaving out, for anything else.
bool ReadNumber(const json_value& value, double& out)
{
    return IsNumber(value) && value.GetDouble(out, true);
}

}  // namespace

void CMachineOp::WriteCommonJSON(json_value& object, EnabledForm form) const
{
    if (!object.IsObject()) object.SetObject();
    object["type"].SetString(GetTypeName());
    object["uuid"].SetString(id_);
    object["description"].SetString(GetName());
    if (form == EnabledForm::Number)
        object["enabled"].SetInt(IsEnabled() ? 1 : 0);
    else
        object["enabled"].SetBool(IsEnabled());
    object["tolerance"].SetDouble(GetTolerance().GetMM());
    object["feedrate"].SetDouble(GetFeedrate().GetMM());
    object["plungerate"].SetDouble(GetPlungerate().GetMM());
    const int rpm = GetRPM();
    object["rpm"].SetUInt(rpm > 0 ? static_cast<unsigned>(rpm) : 0u);
    if (const std::shared_ptr<CTool> tool = CopyTool()) object["tool"] = tool->ToJSON();
    WriteToolBeforeEdit(object);
}

void CMachineOp::WriteToolBeforeEdit(json_value& object) const
{
    if (toolBeforeEdit_) object["toolBeforeEdit"] = toolBeforeEdit_->ToJSON();
}

void CMachineOp::ReadToolBeforeEdit(const json_value& object)
{
    toolBeforeEdit_.reset();
    if (!object.Get("toolBeforeEdit").IsObject()) return;
    auto before = std::make_shared<CTool>();
    if (before->FromJSON(object.Get("toolBeforeEdit")) && before->IsValid()) toolBeforeEdit_ = std::move(before);
}

void CMachineOp::ReadCommonJSON(const json_value& object, EnabledRead enabled)
{
    std::string id;
    object.Get("uuid").GetString(id, false);
    SetId(std::move(id));

    std::wstring description;
    if (object.Get("description").GetString(description, false) && !description.empty())
        SetName(std::move(description));

    const json_value& enabledValue = object.Get("enabled");
    bool on = false;
    if (enabledValue.IsBool() || (enabled == EnabledRead::BoolOrNumber && IsNumber(enabledValue))) {
        if (enabledValue.GetBool(on, true)) SetEnabled(on);
    }

    double value = 0.0;
    // Through SetTolerance on purpose, so raised to the minimum: a damaged file must not give a vanishing tolerance.
    if (ReadNumber(object.Get("tolerance"), value)) SetTolerance(Dimension::MM(value));
    if (ReadNumber(object.Get("feedrate"), value)) SetFeedrateMM(value);
    if (ReadNumber(object.Get("plungerate"), value)) SetPlungerateMM(value);

    // The tool before the spindle speed: SetTool copies the tool's speed into
    // the operation, and the operation's own speed must come out on top.
    auto tool = std::make_shared<CTool>();
    tool->FromJSON(object.Get("tool"));
    SetTool(tool);

    if (ReadNumber(object.Get("rpm"), value) && value >= 0.0 && value <= static_cast<double>(INT_MAX))
        SetRPM(static_cast<int>(value));
    ReadToolBeforeEdit(object);
}
