#pragma once
// Every kind of toolpath that cuts with a tool of the library, for the
// tests that open a new toolpath of each kind: the command that makes one,
// a new operation of the kind and the cutting-value function of its new
// operations.
#include "commands/toolpath_pattern.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_contour.h"
#include "camlib/op_cutout.h"
#include "camlib/op_face.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_pocket.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/op_waterline.h"
#include "camlib/rough_op.h"

#include <functional>
#include <memory>
#include <vector>

namespace rivelto::test {

struct ToolpathKind {
    const char* command;                                 // makes a new toolpath of the kind
    std::function<std::shared_ptr<CMachineOp>()> make;  // a new operation of the kind
    CutValuesFunction cut;                               // the cutting values of a new toolpath's tool
};

template <class Op>
std::function<std::shared_ptr<CMachineOp>()> MakerOf()
{
    return [] { return std::make_shared<Op>(); };
}

inline const std::vector<ToolpathKind>& ToolpathKinds()
{
    static const std::vector<ToolpathKind> kinds = {
        {"roughing_toolpath", MakerOf<rvOpRough>(), &GetCutParametersHeavy},
        {"finishing3d_toolpath", MakerOf<rvOpFinish>(), &GetCutParametersLight},
        {"parallel_finish_toolpath", MakerOf<rvOpParallelFinish>(), &GetCutParametersHeavy},
        {"waterline_finish_toolpath", MakerOf<rvOpWaterline>(), &GetCutParametersHeavy},
        {"pencil_finish_toolpath", MakerOf<rvOpPencil>(), &GetCutParametersLight},
        {"cutout_toolpath", MakerOf<rvOp2D>(), &GetCutParametersCutout},
        {"facing_toolpath", MakerOf<rvOpFace>(), &GetCutParametersHeavy},
        {"StockPrepToolpath", MakerOf<rvOpStockEdgePrep>(), &GetCutParametersHeavy},
        {"toolpath_contour", MakerOf<rvOpContour>(), &GetCutParametersHeavy},
        {"toolpath_pocket", MakerOf<rvOpPocket>(), &GetCutParametersHeavy},
    };
    return kinds;
}

}  // namespace rivelto::test
