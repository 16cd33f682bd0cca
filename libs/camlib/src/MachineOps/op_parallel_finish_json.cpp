// The JSON form of the parallel finish.
#include "camlib/op_parallel_finish.h"

#include "rv/json_value.h"

#include <algorithm>

namespace {

// The common keys that the parallel finish takes converted from a bool or a
// numeric text as well as from any number.
constexpr const char* kConvertedCommonKeys[] = {"tolerance", "feedrate", "plungerate", "rpm"};

bool IsDirection(unsigned value)
{
    return value <= static_cast<unsigned>(RasterDirection::Both);
}

}  // namespace

json_value rvOpParallelFinish::ToJSON() const
{
    json_value object;
    WriteCommonJSON(object, EnabledForm::Bool);
    object["stepover"].SetDouble(stepover_.GetMM());
    object["maxAngle"].SetDouble(maxAngle_);
    object["dontMachineTop"].SetBool(dontMachineTop_);
    object["limitSurfaceAngle"].SetBool(limitSurfaceAngle_);
    object["direction"].SetUInt(direction_ >= 0 && IsDirection(static_cast<unsigned>(direction_))
                                    ? static_cast<unsigned>(direction_)
                                    : 0u);
    return object;
}

bool rvOpParallelFinish::FromJSON(const json_value& object)
{
    // The common reader takes numbers only; a bool or a text among these
    // keys is handed to it as the number it converts to.
    json_value common = object;
    for (const char* key : kConvertedCommonKeys) {
        const json_value& value = object.Get(key);
        double number = 0.0;
        if ((value.IsBool() || value.IsString()) && value.GetDouble(number, true)) common[key].SetDouble(number);
    }
    ReadCommonJSON(common, EnabledRead::BoolOrNumber);

    double value = 0.0;
    if (object.Get("stepover").GetDouble(value, true)) SetStepover(Dimension::MM(value));
    // Only an angle read is clamped: a missing one keeps the angle, so the
    // default -1 (no limit) survives an object written without it, and -1
    // read is no limit as written.
    if (object.Get("maxAngle").GetDouble(value, true)) SetMaxAngle(value == -1.0 ? value : std::clamp(value, 0.0, 90.0));
    bool flag = false;
    if (object.Get("dontMachineTop").GetBool(flag, true)) SetDontMachineTop(flag);
    if (object.Get("limitSurfaceAngle").GetBool(flag, true)) SetLimitSurfaceAngle(flag);
    unsigned direction = 0;
    if (object.Get("direction").GetUInt(direction, true))
        SetDirection(IsDirection(direction) ? static_cast<int>(direction) : 0);
    return true;
}
