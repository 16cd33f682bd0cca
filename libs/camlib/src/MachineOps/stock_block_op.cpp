#include "camlib/stock_block_op.h"

#include "MachineOps/op_2d_json.h"
#include "camlib/feeds_speeds.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/translate.h"

#include <utility>

using cam::ops::NumberForm;

template <class Block>
StockBlockOp<Block>::StockBlockOp(const StockBlockKind& kind) : kind_(kind)
{
    parameters_.tool = MakeDefaultOperationTool();
}

template <class Block>
bool StockBlockOp<Block>::Output(COutput* out, std::shared_ptr<rv::progress> progress) const
{
    return ReplayMoves(moves_, out, progress, TranslateText(kind_.passTitle), kind_.passTitle);
}

template <class Block>
void StockBlockOp<Block>::EmitMoves(COutput& out) const
{
    EmitEach(moves_, out);
}

template <class Block>
std::wstring StockBlockOp<Block>::GetDefaultName() const
{
    return TranslateText(kind_.displayName);
}

template <class Block>
void StockBlockOp<Block>::ClearToolpath()
{
    moves_.clear();
}

template <class Block>
std::shared_ptr<CTool> StockBlockOp<Block>::CopyTool() const
{
    return parameters_.tool;
}

template <class Block>
void StockBlockOp<Block>::SetTool(std::shared_ptr<CTool> tool)
{
    if (tool) {
        parameters_.tool = std::move(tool);
        SetRPM(parameters_.tool->GetRPM());
    }
    MarkDirty();
}

template <class Block>
int StockBlockOp<Block>::GetRPM() const
{
    return parameters_.rpm;
}

template <class Block>
void StockBlockOp<Block>::SetRPM(int rpm)
{
    parameters_.rpm = rpm;
}

template <class Block>
Dimension StockBlockOp<Block>::GetFeedrate() const
{
    return Dimension::MM(parameters_.feedrate);
}

template <class Block>
void StockBlockOp<Block>::SetFeedrate(Dimension rate)
{
    parameters_.feedrate = rate.GetMM();
}

template <class Block>
Dimension StockBlockOp<Block>::GetPlungerate() const
{
    return Dimension::MM(parameters_.plungerate);
}

template <class Block>
void StockBlockOp<Block>::SetPlungerate(Dimension rate)
{
    parameters_.plungerate = rate.GetMM();
}

template <class Block>
Dimension StockBlockOp<Block>::GetTolerance() const
{
    return Dimension::MM(parameters_.tolerance);
}

template <class Block>
void StockBlockOp<Block>::SetTolerance(Dimension tolerance)
{
    parameters_.tolerance = RaiseToMinimumTolerance(tolerance).GetMM();
    MarkDirty();
}

template <class Block>
bool StockBlockOp<Block>::IsEnabled() const
{
    return enabled_;
}

template <class Block>
void StockBlockOp<Block>::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

template <class Block>
void StockBlockOp<Block>::SetVisible(bool visible)
{
    visible_ = visible;
}

template <class Block>
bool StockBlockOp<Block>::IsVisible() const
{
    return visible_;
}

template <class Block>
const char* StockBlockOp<Block>::GetDefaultsKey() const
{
    return kind_.defaultsKey;
}

template <class Block>
json_value StockBlockOp<Block>::ToJSON() const
{
    json_value object;
    WriteCommonJSON(object, kind_.enabledForm);
    object["stepdown"].SetDouble(parameters_.stepdown);
    object["stepover"].SetDouble(parameters_.stepover);
    object["entryAngle"].SetDouble(parameters_.entryAngle);
    WriteOwnKeys(object);
    object["maxDepth"].SetDouble(parameters_.maxDepth);
    object["contours"] = cam::ops::ContoursToJSON(contours_);
    return object;
}

template <class Block>
bool StockBlockOp<Block>::FromJSON(const json_value& object)
{
    ReadCommonJSON(cam::ops::CommonKeys(object, NumberForm::DoubleOnly, NumberForm::AnyNumber),
                   EnabledRead::BoolOrNumber);
    cam::ops::ReadNumber(object.Get("stepdown"), NumberForm::DoubleOnly, parameters_.stepdown);
    cam::ops::ReadNumber(object.Get("stepover"), NumberForm::DoubleOnly, parameters_.stepover);
    ReadOwnKeys(object);
    // Read back, so that a reopened operation keeps the depth it was saved
    // with rather than the default.
    cam::ops::ReadNumber(object.Get("maxDepth"), NumberForm::DoubleOnly, parameters_.maxDepth);
    cam::ops::ReadNumber(object.Get("entryAngle"), NumberForm::AnyNumber, parameters_.entryAngle);
    cam::ops::AppendContoursFromJSON(object, *this);
    return true;
}

template <class Block>
const char* StockBlockOp<Block>::GetTypeName() const
{
    return kind_.typeKey;
}

template <class Block>
void StockBlockOp<Block>::AddContour(const ContourSelection& contour)
{
    contours_.push_back(contour);
    MarkDirty();
}

template <class Block>
std::vector<ContourSelection>* StockBlockOp<Block>::GetContours()
{
    return &contours_;
}

template <class Block>
void StockBlockOp<Block>::ClearContours()
{
    contours_.clear();
    MarkDirty();
}

template <class Block>
void StockBlockOp<Block>::SetStepdown(Dimension depth)
{
    parameters_.stepdown = depth.GetMM();
    MarkDirty();
}

template <class Block>
Dimension StockBlockOp<Block>::GetStepdown() const
{
    return Dimension::MM(parameters_.stepdown);
}

template <class Block>
void StockBlockOp<Block>::SetStepover(Dimension step)
{
    parameters_.stepover = step.GetMM();
    MarkDirty();
}

template <class Block>
Dimension StockBlockOp<Block>::GetStepover() const
{
    return Dimension::MM(parameters_.stepover);
}

template <class Block>
void StockBlockOp<Block>::SetParameters(const Block& parameters)
{
    parameters_ = parameters;
    MarkDirty();
}

template <class Block>
Block StockBlockOp<Block>::GetParameters() const
{
    return parameters_;
}

template <class Block>
void StockBlockOp<Block>::ApplyCutParameters(const CMachine& machine, const CMaterial& material,
                                             std::shared_ptr<CTool> tool)
{
    if (!tool) return;
    const CutParameters cut = GetCutParametersHeavy(machine, material, tool, false);
    SetTool(tool);
    SetFeedrate(Dimension::MM(cut.feedrate));
    SetPlungerate(Dimension::MM(cut.plungerate));
    SetRPM(static_cast<int>(cut.rpm));
    SetStepoverMM(cut.stepover);
    SetStepdownMM(cut.stepdown);
}

template <class Block>
void StockBlockOp<Block>::ApplyCutParameters(const CMachine& machine, const CMaterial& material)
{
    ApplyCutParameters(machine, material, parameters_.tool);
}

template <class Block>
void StockBlockOp<Block>::SetMaxDepth(double mm)
{
    if (mm == parameters_.maxDepth) return;
    parameters_.maxDepth = mm;
    MarkDirty();
}

template <class Block>
void StockBlockOp<Block>::SetEntryAngle(double degrees)
{
    parameters_.entryAngle = degrees;
    MarkDirty();
}

template <class Block>
double StockBlockOp<Block>::GetEntryAngle() const
{
    return parameters_.entryAngle;
}

template class StockBlockOp<FacingParameters>;
template class StockBlockOp<StockPrepParameters>;
