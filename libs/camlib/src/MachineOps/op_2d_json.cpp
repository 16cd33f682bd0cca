#include "MachineOps/op_2d_json.h"

#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"
#include "rv/json_value.h"

namespace cam::ops {

namespace {

constexpr const char* kPassedKeys[] = {"uuid", "description", "enabled", "tool", "toolBeforeEdit"};
constexpr const char* kRateKeys[] = {"tolerance", "feedrate", "plungerate"};

}  // namespace

bool IsNumber(const json_value& value)
{
    return value.IsInt() || value.IsUInt() || value.IsDouble();
}

bool ReadNumber(const json_value& value, NumberForm form, double& out)
{
    switch (form) {
    case NumberForm::DoubleOnly:
        return value.GetDouble(out, false);
    case NumberForm::AnyNumber:
        return (value.IsInt() || value.IsUInt() || value.IsDouble()) && value.GetDouble(out, true);
    case NumberForm::Converted:
        return value.GetDouble(out, true);
    }
    return false;
}

json_value CommonKeys(const json_value& object, NumberForm rates, NumberForm speed)
{
    json_value common;
    common.SetObject();
    for (const char* key : kPassedKeys) {
        if (object.HasMember(key)) common[key] = object.Get(key);
    }
    double value = 0.0;
    for (const char* key : kRateKeys) {
        if (ReadNumber(object.Get(key), rates, value)) common[key].SetDouble(value);
    }
    if (ReadNumber(object.Get("rpm"), speed, value)) common["rpm"].SetDouble(value);
    return common;
}

json_value ContoursToJSON(const std::vector<ContourSelection>& contours)
{
    json_value array;
    array.SetArray();
    for (const ContourSelection& contour : contours) array.Append(contour.ToJSON());
    return array;
}

void AppendContoursFromJSON(const json_value& object, CMachineOp2D& op)
{
    const json_value& contours = object.Get("contours");
    if (!contours.IsArray()) return;
    for (int i = 0; i < contours.Size(); ++i) {
        ContourSelection contour;
        contour.FromJSON(contours.At(i));
        op.AddContour(contour);
    }
}

}  // namespace cam::ops
