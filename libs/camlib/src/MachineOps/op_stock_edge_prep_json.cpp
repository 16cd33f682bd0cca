// The stock-edge preparation's own JSON keys.
#include "camlib/op_stock_edge_prep.h"

#include "MachineOps/op_2d_json.h"
#include "rv/json_value.h"

using cam::ops::NumberForm;

void rvOpStockEdgePrep::WriteOwnKeys(json_value& object) const
{
    object["xMargin"].SetDouble(parameters_.xMargin);
    object["yMargin"].SetDouble(parameters_.yMargin);
}

void rvOpStockEdgePrep::ReadOwnKeys(const json_value& object)
{
    cam::ops::ReadNumber(object.Get("xMargin"), NumberForm::DoubleOnly, parameters_.xMargin);
    cam::ops::ReadNumber(object.Get("yMargin"), NumberForm::DoubleOnly, parameters_.yMargin);
}
