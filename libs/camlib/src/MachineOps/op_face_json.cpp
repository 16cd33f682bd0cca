// The JSON form of the facing operation.
#include "camlib/op_face.h"

#include "MachineOps/op_2d_json.h"
#include "rv/json_value.h"

using cam::ops::IsNumber;

namespace {

// The common keys that facing reads as they come.
constexpr const char* kCommonKeys[] = {"uuid", "description", "enabled", "rpm", "tool"};
// The common keys that facing takes only as JSON doubles.
constexpr const char* kCommonLengthKeys[] = {"tolerance", "feedrate", "plungerate"};

// A JSON double into field; any other kind (an integer too) leaves it.
void ReadDouble(const json_value& object, const char* key, double& field)
{
    object.Get(key).GetDouble(field, false);
}

}  // namespace

json_value rvOpFace::ToJSON() const
{
    json_value object;
    WriteCommonJSON(object, EnabledForm::Bool);
    object["stepdown"].SetDouble(parameters_.stepdown);
    object["stepover"].SetDouble(parameters_.stepover);
    object["entryAngle"].SetDouble(parameters_.entryAngle);
    object["extraDistance"].SetDouble(parameters_.extraDistance);
    object["maxDepth"].SetDouble(parameters_.maxDepth);
    json_value& contours = object["contours"];
    contours.SetArray();
    for (const ContourSelection& contour : contours_) contours.Append(contour.ToJSON());
    return object;
}

bool rvOpFace::FromJSON(const json_value& object)
{
    // The common reader takes a rate or tolerance of any numeric kind;
    // facing hands it only the ones that are doubles.
    json_value common;
    common.SetObject();
    for (const char* key : kCommonKeys) {
        if (object.HasMember(key)) common[key] = object.Get(key);
    }
    for (const char* key : kCommonLengthKeys) {
        if (object.Get(key).IsDouble()) common[key] = object.Get(key);
    }
    ReadCommonJSON(common, EnabledRead::BoolOrNumber);

    ReadDouble(object, "stepdown", parameters_.stepdown);
    ReadDouble(object, "stepover", parameters_.stepover);
    ReadDouble(object, "extraDistance", parameters_.extraDistance);
    ReadDouble(object, "maxDepth", parameters_.maxDepth);
    const json_value& entryAngle = object.Get("entryAngle");
    if (IsNumber(entryAngle)) entryAngle.GetDouble(parameters_.entryAngle, true);

    const json_value& contours = object.Get("contours");
    if (contours.IsArray()) {
        for (int i = 0; i < contours.Size(); ++i) {
            ContourSelection contour;
            contour.FromJSON(contours.At(i));
            AddContour(contour);
        }
    }
    return true;
}
