// The roughing operation's parameters, JSON form and output; the
// calculation is in rough_calculate.cpp.
#include "camlib/rough_op.h"

#include "MachineOps/op_key_reader.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/translate.h"

#include <algorithm>
#include <string>
#include <utility>

using cam::ops::NumberForm;

rvOpRough::rvOpRough() : tool_(MakeDefaultOperationTool()) {}

bool rvOpRough::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText("Roughing Pass"), "Parallel Rough");
}

void rvOpRough::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

std::wstring rvOpRough::GetDefaultName() const
{
    return TranslateText("Rough Operation");
}

void rvOpRough::ClearToolpath()
{
    moves_.clear();
    MarkDirty();
}

void rvOpRough::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        tool_ = std::move(tool);
        SetRPM(tool_->GetRPM());
    }
    MarkDirty();
}

void rvOpRough::SetTolerance(Dimension tolerance)
{
    tolerance_ = RaiseToMinimumTolerance(tolerance);
    MarkDirty();
}

bool rvOpRough::SetMachineRegion(const MachineRegion::Polylines& region)
{
    region_ = region;
    MarkDirty();
    return true;
}

void rvOpRough::ClearMachineRegion()
{
    region_.Clear();
    MarkDirty();
}

void rvOpRough::SetStepover(Dimension stepover)
{
    stepover_ = stepover;
    MarkDirty();
}

void rvOpRough::SetStepdown(Dimension stepdown)
{
    stepdown_ = stepdown;
    MarkDirty();
}

void rvOpRough::SetStockToLeave(Dimension stock)
{
    stockToLeave_ = stock;
    MarkDirty();
}

void rvOpRough::SetMillType(int type)
{
    millType_ = type;
    MarkDirty();
}

void rvOpRough::SetConformal(bool on)
{
    conformal_ = on;
    MarkDirty();
}

void rvOpRough::SetContourPath(bool on)
{
    contourPath_ = on;
    MarkDirty();
}

void rvOpRough::SetEntryAngle(double degrees)
{
    const double clamped = std::max(1.0, std::min(89.0, degrees));
    if (clamped == entryAngle_) return;
    entryAngle_ = clamped;
    MarkDirty();
}

void rvOpRough::SetEnableRamping(bool on)
{
    if (on == ramping_) return;
    ramping_ = on;
    MarkDirty();
}

json_value rvOpRough::ToJSON() const
{
    json_value object;
    WriteCommonJSON(object, EnabledForm::Bool);
    object["stepover"].SetDouble(stepover_.GetMM());
    object["stockToLeave"].SetDouble(stockToLeave_.GetMM());
    object["stepdown"].SetDouble(stepdown_.GetMM());
    object["entryAngle"].SetDouble(entryAngle_);
    object["enableRamping"].SetBool(ramping_);
    object["conformal"].SetBool(conformal_);
    object["contourPath"].SetBool(contourPath_);
    object["millType"].SetUInt(millType_ != 0 ? 1u : 0u);
    return object;
}

bool rvOpRough::FromJSON(const json_value& object)
{
    if (!object.IsObject()) return false;
    // Every key is read whatever became of the others: a failed read still
    // takes what it can.
    cam::ops::KeyReader read{object};
    read.Length("tolerance", tolerance_, NumberForm::Converted);
    read.Length("stepover", stepover_, NumberForm::Converted);
    read.Length("feedrate", feedrate_, NumberForm::Converted);
    read.Length("plungerate", plungerate_, NumberForm::Converted);
    read.Length("stockToLeave", stockToLeave_, NumberForm::Converted);
    read.Length("stepdown", stepdown_, NumberForm::Converted);

    entryAngle_ = 3.0;
    object.Get("entryAngle").GetDouble(entryAngle_, true);
    ramping_ = false;
    object.Get("enableRamping").GetBool(ramping_, true);

    unsigned rpm = 0;
    if (object.Get("rpm").GetUInt(rpm, true)) {
        rpm_ = static_cast<int>(rpm);
    } else {
        read.complete = false;
    }
    read.Flag("enabled", enabled_, false);

    std::string id;
    object.Get("uuid").GetString(id, false);
    SetId(std::move(id));
    std::wstring description;
    if (object.Get("description").GetString(description, false) && !description.empty()) SetName(description);

    // The tool replaces the operation's whatever the object holds; its own
    // spindle speed is not taken.
    auto tool = std::make_shared<CTool>();
    tool->FromJSON(object.Get("tool"));
    tool_ = std::move(tool);
    ReadToolBeforeEdit(object);

    read.Flag("conformal", conformal_, false);
    read.Flag("contourPath", contourPath_, false);
    unsigned millType = 0;
    if (!object.Get("millType").GetUInt(millType, true)) read.complete = false;
    millType_ = millType != 0 ? 1 : 0;
    return read.complete;
}
