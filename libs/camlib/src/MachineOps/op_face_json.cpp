// The JSON form of the facing operation.
#include "camlib/op_face.h"

#include "MachineOps/op_2d_json.h"
#include "rv/json_value.h"

using cam::ops::NumberForm;

json_value rvOpFace::ToJSON() const
{
    json_value object;
    WriteCommonJSON(object, EnabledForm::Bool);
    object["stepdown"].SetDouble(parameters_.stepdown);
    object["stepover"].SetDouble(parameters_.stepover);
    object["entryAngle"].SetDouble(parameters_.entryAngle);
    object["extraDistance"].SetDouble(parameters_.extraDistance);
    object["maxDepth"].SetDouble(parameters_.maxDepth);
    object["contours"] = cam::ops::ContoursToJSON(contours_);
    return object;
}

bool rvOpFace::FromJSON(const json_value& object)
{
    // The rates and the tolerance are taken only as JSON doubles, the
    // spindle speed as any number.
    ReadCommonJSON(cam::ops::CommonKeys(object, NumberForm::DoubleOnly, NumberForm::AnyNumber),
                   EnabledRead::BoolOrNumber);
    cam::ops::ReadNumber(object.Get("stepdown"), NumberForm::DoubleOnly, parameters_.stepdown);
    cam::ops::ReadNumber(object.Get("stepover"), NumberForm::DoubleOnly, parameters_.stepover);
    cam::ops::ReadNumber(object.Get("extraDistance"), NumberForm::DoubleOnly, parameters_.extraDistance);
    cam::ops::ReadNumber(object.Get("maxDepth"), NumberForm::DoubleOnly, parameters_.maxDepth);
    cam::ops::ReadNumber(object.Get("entryAngle"), NumberForm::AnyNumber, parameters_.entryAngle);
    cam::ops::AppendContoursFromJSON(object, *this);
    return true;
}
