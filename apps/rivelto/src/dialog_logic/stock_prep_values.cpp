#include "dialog_logic/stock_prep_values.h"

#include "dialog_logic/facing_values.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "rv/translate.h"

double StockPrepStepoverPercent(const StockPrepParameters& block)
{
    return StepoverPercent(block.stepover, block.tool.get(), kFacingPercentWithoutTool);
}

void SetStockPrepStepoverPercent(StockPrepParameters& block, double percent)
{
    if (block.tool) block.stepover = StepoverFromPercent(*block.tool, percent);
}

void SetDistanceToRemove(StockPrepParameters& block, double mm)
{
    block.xMargin = mm;
    block.yMargin = mm;
}

std::optional<FieldProblem<StockPrepField>> CheckStockPrepValues(const StockPrepParameters& block,
                                                                 double stepoverPercent, bool displayMM)
{
    using Problem = FieldProblem<StockPrepField>;
    if (!block.tool) return Problem{StockPrepField::Tool, NoToolSelectedMessage()};
    if (auto message = CheckRPM(block.rpm)) return Problem{StockPrepField::RPM, *message};
    if (auto message = CheckStepoverPercent(stepoverPercent)) return Problem{StockPrepField::Stepover, *message};
    if (auto message = CheckStepDown(block.stepdown, displayMM)) return Problem{StockPrepField::StepDown, *message};
    if (auto message = CheckFeedrate(block.feedrate, displayMM)) return Problem{StockPrepField::Feedrate, *message};
    if (auto message = CheckPlungeRate(block.plungerate, displayMM))
        return Problem{StockPrepField::PlungeRate, *message};
    if (auto message = CheckLengthLimits(block.xMargin, displayMM, kDistanceToRemoveLimits,
                                         TranslateText("Distance to Remove")))
        return Problem{StockPrepField::DistanceToRemove, *message};
    if (auto message = CheckLengthLimits(block.maxDepth, displayMM, kMaxDepthLimits, TranslateText("Max Depth")))
        return Problem{StockPrepField::MaxDepth, *message};
    return std::nullopt;
}

void ApplyStockPrepToolChoice(StockPrepParameters& block, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    block.tool = std::move(tool);
    block.feedrate = cut.feedrate;
    block.plungerate = cut.plungerate;
    block.stepdown = cut.stepdown;
    block.rpm = TruncatedRPM(cut.rpm);
    block.stepover = cut.stepover;
}
