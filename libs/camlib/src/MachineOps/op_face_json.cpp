// The facing operation's own JSON key.
#include "camlib/op_face.h"

#include "MachineOps/op_2d_json.h"
#include "rv/json_value.h"

void rvOpFace::WriteOwnKeys(json_value& object) const
{
    object["extraDistance"].SetDouble(parameters_.extraDistance);
}

void rvOpFace::ReadOwnKeys(const json_value& object)
{
    cam::ops::ReadNumber(object.Get("extraDistance"), cam::ops::NumberForm::DoubleOnly, parameters_.extraDistance);
}
